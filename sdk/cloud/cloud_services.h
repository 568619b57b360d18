#pragma once
// The cloud SDK's remote configuration and analytics events, as the game's start-up uses them.
// Least form: values are set by tools and tests, events are recorded per world.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace sdk::cloud {

class RemoteConfig {
 public:
  // The active values (those fetched by an earlier run).
  static std::map<std::string, int64_t>& Values() { return engine::World::Current().Service<Store>().values; }
  // 0 for a key without a value.
  static int64_t GetLong(const std::string& key) {
    auto& v = Values();
    auto it = v.find(key);
    return it == v.end() ? 0 : it->second;
  }

 private:
  struct Store {
    std::map<std::string, int64_t> values;
  };
};

class Analytics {
 public:
  // An event without parameters.
  static void LogEvent(const std::string& name) { Events().push_back(name); }
  static std::vector<std::string>& Events() { return engine::World::Current().Service<Log>().events; }

 private:
  struct Log {
    std::vector<std::string> events;
  };
};

}  // namespace sdk::cloud
