// pipepuzzle-tools daily reward --now "YYYY-MM-DD HH:MM:SS" [--store FILE]
//   [--set int|float|string:KEY=VALUE]... [--seed N] [--culture C] [--script "TOKENS"]
// The daily reward cycle in a fresh world on a manual clock at local time --now: the store
// (temporary unless given; the --set entries first), the box kinds drawn with seed N, then the
// tokens `kickoff`, `receive` (today), `receive:D` (D in -1..7) and `next` (one day on). One JSON
// line before the tokens and one after each; the store is saved at the end.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/cli.h"
#include "app/tools/script_args.h"
#include "app/tools/tools.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_reward.h"

namespace tools {

namespace {

using nlohmann::ordered_json;
using foundation::DateTime;

// Returns the exit code as well as printing, so a caller can leave with `return Bad(...)`. Code 2
// means bad input or a store that does not open; a failed save gives 1 instead.
int Bad(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle-tools daily reward: %s\n", why.c_str());
  return 2;
}

// The number must fill the whole text: for "3x" parsing stops at the x, before the end, and gives
// none. Empty text, a leading blank or plus sign, and a value beyond 64 bits give none too.
std::optional<int64_t> Whole(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Reads the current world's store and the DailyReward state, so a world must be alive. The ordered
// JSON type prints the keys in the order they are set here.
ordered_json Line(const std::string& token) {
  auto& prefs = engine::World::Current().prefs();
  ordered_json out;
  out["token"] = token;
  out["now"] = foundation::FormatInvariant(DateTime::Now(), foundation::kDateTimeFormat);
  // A missing key prints as null, which keeps it apart from a stored empty string. The same holds
  // for "datasrewards" below.
  out["stored"] = prefs.HasKey(DailyReward::StartDateKey) ? ordered_json(prefs.GetString(DailyReward::StartDateKey))
                                                          : ordered_json(nullptr);
  out["startDate"] = foundation::FormatInvariant(DailyReward::StartDate(), foundation::kDateTimeFormat);
  out["rewardDay"] = DailyReward::GetRewardDay();
  out["available"] = DailyReward::IsAvailableReceiveToday();
  out["expired"] = DailyReward::IsExpired();
  ordered_json passed = ordered_json::array(), received = ordered_json::array();
  // Entry d of both arrays belongs to day d, counted from 0.
  for (int d = 0; d < DailyReward::kDays; ++d) {
    passed.push_back(DailyReward::PassDay(d));
    received.push_back(DailyReward::Received(d));
  }
  out["passed"] = passed;
  out["received"] = received;
  out["receiveCount"] = DailyReward::GetReceiveCount();
  out["receiveDates"] = DailyReward::GetReceiveDates();
  out["kinds"] = DailyReward::rewardCoinCountIdx();
  out["amounts"] = DailyReward::rewardHintCount();
  out["datasrewards"] = prefs.HasKey(DailyReward::RewardsKey) ? ordered_json(prefs.GetString(DailyReward::RewardsKey))
                                                              : ordered_json(nullptr);
  return out;
}

}  // namespace

struct RewardOptions {
  std::string now, store, culture, script;
  int64_t seed = -1;  // none
  std::vector<std::string> sets;
};

// Checks the clock time and the tokens first, then opens the store, builds the world and plays the
// tokens, printing Line's state after each one.
int RunDailyReward(const RewardOptions& o) {
  // The parser leaves an option that was not given as an empty string; here that becomes "no
  // value".
  const std::optional<std::string> now = o.now, store = o.store.empty() ? std::nullopt : std::optional(o.store),
                                   culture = o.culture.empty() ? std::nullopt : std::optional(o.culture);
  const std::vector<std::string>& sets = o.sets;
  std::vector<std::string> tokens;
  // Splits at white space, so an empty or blank script gives no tokens and just the "start" line
  // is printed.
  std::istringstream in(o.script);
  for (std::string t; in >> t;) tokens.push_back(t);
  const auto at = ClockTime(*now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
  if (!at) return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + *now + "'");
  // The parser accepts seeds from 0 to UINT32_MAX, so the default -1 cannot be typed and the later
  // cast to 32 bits loses nothing.
  const std::optional<int64_t> seedValue = o.seed >= 0 ? std::optional(o.seed) : std::nullopt;
  // Every token is checked before anything runs.
  for (const auto& t : tokens) {
    if (t == "kickoff" || t == "receive" || t == "next") continue;
    // "receive:7" leaves "7" after the eight-character prefix and passes; "receive:8" and
    // "receive:" are refused. The play loop relies on this when it dereferences Whole's result
    // unchecked.
    const auto d = t.rfind("receive:", 0) == 0 ? Whole(t.substr(8)) : std::nullopt;
    if (!d || *d < -1 || *d > 7) return Bad("bad token '" + t + "' (kickoff, receive, receive:D with D in -1..7, next)");
  }

  std::filesystem::path path = store.value_or("");
  std::filesystem::path temp;
  if (path.empty()) {
    // mkdtemp writes the folder's real name over the X characters, so the buffer must be
    // modifiable and is read again afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "daily-reward-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Bad("no temporary folder");
    temp = pattern;
    path = temp / "prefs.db";
  }
  // Declared outside the world's block, so the folder is removed after the world is gone, and on
  // early returns too. With a given store `temp` is empty and nothing is deleted.
  struct Cleanup {
    std::filesystem::path temp;
    ~Cleanup() {
      std::error_code ec;
      if (!temp.empty()) std::filesystem::remove_all(temp, ec);
    }
  } cleanup{temp};
  int code = 0;
  {
    engine::World::Options options;
    options.prefsPath = path;
    engine::World world(options);
    if (!world.prefs().IsOpen()) return Bad(path.string() + ": " + world.prefs().error());
    // Local time is --now: the zone offset stays 0.
    world.clock().SetUtcNow(at->ToWallTime());
    if (culture) engine::Application::Settings().cultureName = *culture;
    if (seedValue) engine::Random::InitState(static_cast<uint32_t>(*seedValue));
    // Entries are applied in order before the first line is printed, so "start" shows their
    // effect. A malformed one returns before Save is reached.
    for (const auto& s : sets)
      if (!ApplySet(world.prefs(), s)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'");
    std::printf("%s\n", Line("start").dump().c_str());
    for (const auto& t : tokens) {
      // Plain "receive" passes -1, so it does the same as "receive:-1". "next" adds a day to the
      // world's present time, so two in a row move it two days.
      if (t == "kickoff") DailyReward::KickOff();
      else if (t == "receive") DailyReward::Receive(-1);
      else if (t == "next") world.clock().SetUtcNow(DateTime::UtcNow().AddDays(1).ToWallTime());
      else DailyReward::Receive(static_cast<int>(*Whole(t.substr(8))));
      std::printf("%s\n", Line(t).dump().c_str());
    }
    // The lines are already printed by now; a failed save changes just the exit code.
    if (!world.prefs().Save()) {
      std::fprintf(stderr, "daily reward: the store cannot be saved: %s\n", world.prefs().error().c_str());
      code = 1;
    }
  }
  return code;
}

// The parser writes into the fields of `o` after this function has returned. The returned callable
// shares ownership, so it must be kept until parsing is done and is to be called after that.
std::function<int()> DeclareDailyReward(CLI::App& daily) {
  auto* reward = daily.add_subcommand("reward", "the seven-day daily reward cycle at a local time on a store");
  auto o = std::make_shared<RewardOptions>();
  reward->add_option("--now", o->now, "the local time")->required()->check(cli::LocalTime);
  reward->add_option("--store", o->store, "the preference store (else a temporary one)")->check(cli::OutputFile);
  reward->add_option("--set", o->sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  reward->add_option("--seed", o->seed, "the box kinds' seed")->check(cli::Between(0, UINT32_MAX));
  reward->add_option("--culture", o->culture, "the culture's name");
  reward->add_option("--script", o->script, "tokens kickoff receive receive:D (D in -1..7) next");
  return [o] { return RunDailyReward(*o); };
}

}  // namespace tools
