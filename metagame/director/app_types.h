#pragma once
// Small app-wide types of the start-up: the player's notification and cheat flags, the hook of
// named analytics events, and the wallet's cloud document.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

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

// The wallet's cloud document: item id -> count, in key order.
struct WalletStruct {
  std::map<std::string, int> itemStatus;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(WalletStruct, itemStatus)
