// pipepuzzle-tools ui reward query|mark --store FILE --now "yyyy-MM-dd HH:mm:ss" [--progressive]
// [--repeat] [--day1] [--limit N]: the kit's reward calendar on a store at local time --now.
// query prints {"isRewardDay", "rewardDay", "keys", "stamp"}, mark {"marked", "keys", "stamp"}:
// the day keys 1..limit and the time stamp (null when absent) after the call; the store is
// saved. Log lines go to stderr. Bad input exits 2 with a one-line reason.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"
#include "presentation/legacy_kit/daily_reward.h"

namespace tools {

namespace {

constexpr const char* kUsage =
    "usage: ui reward query|mark --store FILE --now \"yyyy-MM-dd HH:mm:ss\" [--progressive] [--repeat] [--day1] "
    "[--limit N]\n";

int Bad(const std::string& why) {
  std::fprintf(stderr, "ui reward: %s\n", why.c_str());
  return 2;
}

std::optional<int> Limit(const std::string& text) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != text.size() || v < 1 || v > 10000) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

int RunUiReward(const Args& args) {
  if (args.empty() || (args[0] != "query" && args[0] != "mark")) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  std::string store, now;
  bool progressive = false, repeat = false, day1 = false;
  int limit = 7;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool value = i + 1 < args.size();
    if (a == "--store" && value) {
      store = args[++i];
    } else if (a == "--now" && value) {
      now = args[++i];
    } else if (a == "--limit" && value) {
      const auto n = Limit(args[++i]);
      if (!n) return Bad("--limit: '" + args[i] + "' is not a whole number from 1 to 10000");
      limit = *n;
    } else if (a == "--progressive") {
      progressive = true;
    } else if (a == "--repeat") {
      repeat = true;
    } else if (a == "--day1") {
      day1 = true;
    } else {
      return Bad("unknown or incomplete argument " + a);
    }
  }
  if (store.empty()) return Bad("--store is required");
  if (now.empty()) return Bad("--now is required");
  const auto at = foundation::ParseExactInvariant(now, foundation::kDateTimeFormat);
  if (!at) return Bad("--now: '" + now + "' is not yyyy-MM-dd HH:mm:ss");

  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  // Lines of the store's opening wait: a failed open is said once, below.
  std::vector<std::string> opening;
  engine::Log::SetSink([&opening](engine::LogType, const std::string& text) { opening.push_back(text); });
  engine::World::Options options;
  options.prefsPath = store;
  engine::World world(options);
  // A file that is not a store stays as it is; the calendar would run in memory and save nothing.
  if (!world.prefs().IsOpen()) return Bad(store + ": " + world.prefs().error());
  engine::Log::SetSink([](engine::LogType, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  for (const auto& line : opening) std::fprintf(stderr, "%s\n", line.c_str());
  // Local time is --now: the zone offset stays 0.
  world.clock().SetUtcNow(at->ToWallTime());
  using Ombrix::DailyReward;
  DailyReward::isProgressive() = progressive;
  DailyReward::isRepeatDailyReward() = repeat;
  DailyReward::timeType() = day1 ? DailyReward::TIME_TYPE::DAY_1 : DailyReward::TIME_TYPE::HOUR_24;
  DailyReward::limit() = limit;

  nlohmann::ordered_json out;
  if (args[0] == "query") {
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

}  // namespace tools
