#pragma once
// The cloud SDK's remote configuration and analytics events. Remote values are published by
// tools and tests; a fetch takes them (answering on the next frame) unless the last fetch is
// younger than the cache expiration, and activation makes the fetched texts the active ones.
// Events are recorded per world.
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/world.h"
#include "engine/task/task.h"

namespace sdk::cloud {

class RemoteConfig {
 public:
  // The active values (those fetched by an earlier run).
  static std::map<std::string, int64_t>& Values() { return S().values; }
  // 0 for a key without a value.
  static int64_t GetLong(const std::string& key) {
    auto& v = Values();
    auto it = v.find(key);
    return it == v.end() ? 0 : it->second;
  }

  // The maker's side: texts published now, and whether a fetch fails.
  static std::map<std::string, std::string>& Published() { return S().published; }
  static bool& FetchFails() { return S().fetchFails; }
  static int FetchCount() { return S().fetches; }

  // How the service answers the next fetches: an error or throttling fails them, pending ends
  // them without values. FetchFails() set counts as an error.
  enum class Outcome { Success, Error, Throttled, Pending };
  static Outcome& NextOutcome() { return S().outcome; }
  // The end of a throttling, as the service reports it.
  static std::string& ThrottleEnd() { return S().throttleEnd; }
  enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
  enum class FetchFailureReason { Unknown, Error, Throttled };
  struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Unknown;
    std::string throttledEndTime;  // as the service writes it
    std::string fetchTime;         // of the last successful fetch, written the same way
  };
  static const FetchInfo& Info() { return S().info; }

  // Texts for keys that have no active value; completes on the next frame.
  static engine::Task<> SetDefaultsAsync(std::map<std::string, std::string> defaults) {
    for (auto& [k, v] : defaults) S().defaults[k] = v;
    co_await engine::NextFrame();
  }

  // Completes on the next frame; fails when scripted to. Game-time seconds.
  static engine::Task<> FetchAsync(double cacheExpirationSeconds) {
    auto& s = S();
    const double now = engine::World::Current().clock().timeAsDouble();
    const bool fresh = s.fetchedAt && now - *s.fetchedAt < cacheExpirationSeconds;
    const Outcome outcome = s.fetchFails ? Outcome::Error : s.outcome;
    const bool fails = outcome == Outcome::Error || outcome == Outcome::Throttled;
    if (!fresh && outcome == Outcome::Success) {
      ++s.fetches;
      s.fetched = s.published;
      s.fetchedAt = now;
      s.info.fetchTime = ServiceTime(engine::World::Current().clock().UtcNow());
    }
    if (!fresh) {
      s.info.lastFetchStatus = fails                          ? LastFetchStatus::Failure
                               : outcome == Outcome::Pending ? LastFetchStatus::Pending
                                                             : LastFetchStatus::Success;
      s.info.lastFetchFailureReason = outcome == Outcome::Throttled ? FetchFailureReason::Throttled
                                      : fails                       ? FetchFailureReason::Error
                                                                    : FetchFailureReason::Unknown;
      s.info.throttledEndTime = outcome == Outcome::Throttled ? s.throttleEnd : "";
    }
    co_await engine::NextFrame();
    if (!fresh && fails) throw std::runtime_error("remote config fetch failed");
  }
  // True when fetched values were made active.
  static engine::Task<bool> ActivateAsync() {
    auto& s = S();
    const bool changed = s.fetched.has_value();
    if (changed) s.active = *std::exchange(s.fetched, std::nullopt);
    co_await engine::NextFrame();
    co_return changed;
  }
  // The active text, else the default; "" for a key without either.
  static std::string GetString(const std::string& key) {
    auto& a = S().active;
    auto it = a.find(key);
    if (it != a.end()) return it->second;
    auto d = S().defaults.find(key);
    return d == S().defaults.end() ? "" : d->second;
  }
  // GetString read as a whole number (an optional sign, then digits); none for any other text.
  static std::optional<int64_t> GetLongValue(const std::string& key) {
    const std::string text = GetString(key);
    size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c < '0' || c > '9' || value > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return text[0] == '-' ? -value : value;
  }

 private:
  // "M/d/yyyy h:mm:ss AM", the service's way of writing a time.
  static std::string ServiceTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char out[40];
    std::snprintf(out, sizeof out, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour,
                  tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return out;
  }
  struct Store {
    std::map<std::string, int64_t> values;
    std::map<std::string, std::string> published, active, defaults;
    Outcome outcome = Outcome::Success;
    std::string throttleEnd = "1/1/2026 1:00:00 AM";
    FetchInfo info;
    std::optional<std::map<std::string, std::string>> fetched;
    std::optional<double> fetchedAt;
    bool fetchFails = false;
    int fetches = 0;
  };
  static Store& S() { return engine::World::Current().Service<Store>(); }
};

class Analytics {
 public:
  // A parameter is a text or a number.
  struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
  };
  struct Event {
    std::string name;
    std::vector<Parameter> parameters;
  };
  // An event without parameters.
  static void LogEvent(const std::string& name) { LogEvent(name, {}); }
  static void LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    auto& log = S();
    log.events.push_back(name);
    log.records.push_back({name, std::move(parameters)});
  }
  // The names of the events logged, in order.
  static std::vector<std::string>& Events() { return S().events; }
  // The events with their parameters, in order.
  static std::vector<Event>& Records() { return S().records; }

 private:
  struct Log {
    std::vector<std::string> events;
    std::vector<Event> records;
  };
  static Log& S() { return engine::World::Current().Service<Log>(); }
};

// The crash-report service: user id, custom keys, log lines and non-fatal reports, recorded
// in call order.
class Crashlytics {
 public:
  enum class Kind { UserId, Key, Line, NonFatal };
  struct Record {
    Kind kind;
    std::string first, second;  // the id, key and value, line or message
  };
  static void SetUserId(const std::string& id) { Records().push_back({Kind::UserId, id, {}}); }
  static void SetCustomKey(const std::string& key, const std::string& value) {
    Records().push_back({Kind::Key, key, value});
  }
  static void Log(const std::string& line) { Records().push_back({Kind::Line, line, {}}); }
  static void LogException(const std::string& message) { Records().push_back({Kind::NonFatal, message, {}}); }
  static std::vector<Record>& Records() { return engine::World::Current().Service<Store>().records; }

 private:
  struct Store {
    std::vector<Record> records;
  };
};

}  // namespace sdk::cloud
