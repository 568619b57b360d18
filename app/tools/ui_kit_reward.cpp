// pipepuzzle-tools ui reward query|mark --store FILE --now "yyyy-MM-dd HH:mm:ss" [--progressive]
// [--repeat] [--day1] [--limit N]: the kit's reward calendar on a store at local time --now.
// query prints {"isRewardDay", "rewardDay", "keys", "stamp"}, mark {"marked", "keys", "stamp"}:
// the day keys 1..limit and the time stamp (null when absent) after the call; the store is
// saved. Log lines go to stderr. Bad input exits 2 with a one-line reason.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tools/script_args.h"
#include "app/tools/tools.h"
#include "app/tools/ui_kit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"
#include "presentation/legacy_kit/daily_reward.h"

namespace tools {

namespace {

int Run(const kit::Options& o) {
  const bool query = o.positional[0] == "query";
  const std::string& store = o.Need("--store");
  const std::string& now = o.Need("--now");
  const int limit = o.WholeOr("--limit", 7);
  if (limit < 1 || limit > 10000) throw kit::BadInput("--limit: must be 1 to 10000");
  const auto at = ClockTime(now, foundation::kDateTimeFormat);
  if (!at) throw kit::BadInput("--now: '" + now + "' is not yyyy-MM-dd HH:mm:ss");

  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  // Lines of the store's opening wait: a failed open is said once, below.
  std::vector<std::string> opening;
  engine::Log::SetSink([&opening](engine::LogType, const std::string& text) { opening.push_back(text); });
  // A file that is no preference store is not this tool's to move aside: refused as it is.
  if (std::error_code ec; std::filesystem::exists(store, ec)) {
    engine::PrefsStore probe(store, engine::PrefsStore::Mode::ReadOnly);
    if (probe.problem() == engine::PrefsStore::Problem::NotAStore) throw kit::BadInput(store + ": " + probe.error());
  }
  engine::World::Options options;
  options.prefsPath = store;
  engine::World world(options);
  // A file that is not a store stays as it is; the calendar would run in memory and save nothing.
  if (!world.prefs().IsOpen()) throw kit::BadInput(store + ": " + world.prefs().error());
  for (const auto& line : opening) std::fprintf(stderr, "%s\n", line.c_str());
  // Local time is --now: the zone offset stays 0.
  world.clock().SetUtcNow(at->ToWallTime());
  using Ombrix::DailyReward;
  DailyReward::isProgressive() = o.Has("--progressive");
  DailyReward::isRepeatDailyReward() = o.Has("--repeat");
  DailyReward::timeType() = o.Has("--day1") ? DailyReward::TIME_TYPE::DAY_1 : DailyReward::TIME_TYPE::HOUR_24;
  DailyReward::limit() = limit;

  nlohmann::ordered_json out;
  if (query) {
    out["isRewardDay"] = DailyReward::IsRewardDay();
    out["rewardDay"] = DailyReward::GetRewardDay();
  } else {
    out["marked"] = DailyReward::MarkTodayReward();
  }
  auto& prefs = world.prefs();
  nlohmann::ordered_json keys = nlohmann::ordered_json::object();
  for (int d = 1; d <= limit; ++d) keys[DailyReward::DayKey(d)] = prefs.GetInt(DailyReward::DayKey(d), 0);
  out["keys"] = keys;
  if (prefs.HasKey(DailyReward::kDateTimeKey)) out["stamp"] = prefs.GetString(DailyReward::kDateTimeKey);
  else out["stamp"] = nullptr;
  if (!prefs.Save()) {
    std::fprintf(stderr, "ui reward: the store cannot be saved: %s\n", prefs.error().c_str());
    return 1;
  }
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace

kit::Command UiRewardCommand() {
  using W = kit::Word;
  return {"reward", "The kit's reward calendar on a store at a local time",
          {{"ACTION", W::kPositional, "query or mark", true, {"query", "mark"}},
           {"--store", W::kValue, "preference store FILE", true},
           {"--now", W::kValue, "local time \"yyyy-MM-dd HH:mm:ss\"", true},
           {"--limit", W::kValue, "number of reward days"},
           {"--progressive", W::kFlag, "progressive rewards"},
           {"--repeat", W::kFlag, "repeat after the last day"},
           {"--day1", W::kFlag, "days turn at midnight, not after 24 hours"}},
          &Run};
}

}  // namespace tools
