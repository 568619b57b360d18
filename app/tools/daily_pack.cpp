// pipepuzzle-tools daily pack FILE --date YYYY-MM-DD: the daily puzzle's pack of that date from
// the level data FILE, as the calendar builds it. One JSON line {"date", "weekday" (0 Sunday),
// "position", "count", "levels": [{"key", "pack", "num", "width", "size"}]}; "count" is the day's
// number of levels, "levels" what the pack holds. Exit 2 for a bad or missing date or a file that
// is not level data.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/tools/cli.h"
#include "app/tools/script_args.h"
#include "app/tools/level_root.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace tools {

namespace {

int Bad(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle-tools daily pack: %s\n", why.c_str());
  return 2;
}

// The data pack index holding the level, -1 when none does.
int PackOf(const Data::Root& root, const std::shared_ptr<Data::Level>& level) {
  for (size_t p = 0; p < root.packs.size(); ++p)
    for (const auto& l : root.packs[p]->levels)
      if (l == level) return static_cast<int>(p);
  return -1;
}

}  // namespace

int RunDailyPack(const std::string& file, const std::string& dateText) {
  const auto date = ClockTime(dateText, foundation::kDateFormat);
  if (!date) return Bad("--date takes a valid date YYYY-MM-DD, not '" + dateText + "'");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Bad(file + ": no such level data file");
  LevelRoot root;
  if (int code = root.Stage("daily pack", file)) return code;

  engine::World::Options options;
  options.resourcesRoot = root.dir();
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  const auto data = DataContainer<Data::Root>::Data();
  if (!data) return Bad(file + ": not level data");

  DailyPuzzle::year() = date->Year();
  DailyPuzzle::month() = date->Month();
  DailyPuzzle::day() = date->Day();
  DailyPuzzle::RefreshPack();
  const auto pack = DailyPuzzle::Pack();
  using M = DailyPuzzleLevelManager;
  nlohmann::json levels = nlohmann::json::array();
  for (size_t i = 0; i < pack->levels.size(); ++i) {
    const auto& level = pack->levels[i];
    levels.push_back({{"key", level->key.value_or("")},
                      {"pack", PackOf(*data, level)},
                      {"num", level->num},
                      {"width", level->width},
                      {"size", M::ToString(M::GetLevelSize(*date, static_cast<int>(i)))}});
  }
  const nlohmann::json out = {{"date", dateText},
                              {"weekday", date->DayOfWeek()},
                              {"position", M::GetDayOfWeekNumber(*date)},
                              {"count", M::GetLevelNumByDayOfWeek(date->DayOfWeek())},
                              {"levels", levels}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

std::function<int()> DeclareDailyPack(CLI::App& daily) {
  auto* pack = daily.add_subcommand("pack", "the daily puzzle's pack of a date, as the calendar builds it");
  auto file = std::make_shared<std::string>(), date = std::make_shared<std::string>();
  pack->add_option("FILE", *file, "a level data file")->required()->check(cli::RegularFile);
  pack->add_option("--date", *date, "the day")->required()->check(cli::Day);
  return [file, date] { return RunDailyPack(*file, *date); };
}

}  // namespace tools
