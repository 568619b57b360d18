#pragma once
// Small app-wide types of the start-up: the player's notification and cheat flags, the hook of
// named analytics events, and the cloud documents of the sync.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"

class Player {
 public:
  // The profile's developer-cheat flag or the switch set here.
  static bool EnableCheat();
  static void SetEnableCheat(bool value) { S().enableCheat = value; }
  // Stored int "enableNoti" (default 1) equals 1; the setter does not flush.
  static bool EnableNoti();
  static void SetEnableNoti(bool value);

 private:
  struct Statics {
    bool enableCheat = false;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

class FirebaseEvent {
 public:
  static std::function<void(const std::string&)>& OnLogEvent() { return S().onLogEvent; }
  // Invokes the hook when one is set.
  static void FireOnLogEvent(const std::string& eventName) {
    if (S().onLogEvent) S().onLogEvent(eventName);
  }

 private:
  struct Statics {
    std::function<void(const std::string&)> onLogEvent;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

// The cloud documents of the sync (all written with their members in this order). The wallet:
// item id -> count, in the wallet's inventory order.
struct WalletStruct {
  std::vector<std::pair<std::string, int>> itemStatus;
};
inline void to_json(nlohmann::ordered_json& j, const WalletStruct& w) {
  j = nlohmann::ordered_json::object();
  auto& items = j["itemStatus"] = nlohmann::ordered_json::object();
  for (const auto& [id, count] : w.itemStatus) items[id] = count;
}
// Members that are not counts are skipped.
inline void from_json(const nlohmann::ordered_json& j, WalletStruct& w) {
  w.itemStatus.clear();
  if (!j.contains("itemStatus") || !j["itemStatus"].is_object()) return;
  for (const auto& [id, count] : j["itemStatus"].items())
    if (count.is_number_integer()) w.itemStatus.emplace_back(id, count.get<int>());
}

// The daily puzzle and daily reward keys: eight values joined by "#".
struct DailyPuzzleStruct {
  std::string data;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DailyPuzzleStruct, data)

// Pack and level records (JSON texts), the day of writing and the daily reward's keys.
struct DataRootStruct {
  std::string packs;
  std::string records;
  std::string lastSyncTime;
  std::string lastRewardDateInfo;
  std::vector<std::string> receiveDatas;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DataRootStruct, packs, records, lastSyncTime, lastRewardDateInfo,
                                                receiveDatas)
