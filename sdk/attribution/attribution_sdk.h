#pragma once
// Stand-in of the attribution SDK: the attribution id and the device's advertising id, debug
// mode, initialisation (developer key, app id, conversion receiver), start, stop, the uninstall
// token, in-app events, its log and the parse of a callback text. Every operation is recorded
// in call order; the developer key is kept apart and never appears in a record. The service
// side's conversion callbacks are scripted and reach the receiver object as its named messages
// ("onConversionDataSuccess", "onConversionDataFail", "onAppOpenAttribution",
// "onAppOpenAttributionFailure"), each with its text.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace sdk::attribution {

struct AttributionSdk {
  // Script.
  std::string attributionId = "1700000000000-4201880000000000000";
  std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";

  // Records.
  struct Call {
    std::string name;
    std::vector<std::string> args;
  };
  struct InAppEvent {
    std::string name;
    std::map<std::string, std::string> values;
  };
  std::vector<Call> calls;
  std::vector<InAppEvent> events;
  bool isDebug = false;
  bool initialized = false;
  bool started = false;
  bool stopped = false;
  std::string appId;
  std::optional<std::string> uninstallToken;
  // Observer of every recorded call as it is made.
  std::function<void(const Call&)> onCall;

  // The SDK's operations. Reads are not recorded.
  const std::string& getAppsFlyerId() const { return attributionId; }
  const std::string& getAdvertisingId() const { return advertisingId; }
  void setIsDebug(bool debug);                                            // "debug" [true|false]
  void initSDK(const std::string& devKey, const std::string& appID,
               engine::GameObject* conversionReceiver);                   // "init" [app id, true|false]
  void startSDK();                                                        // "start"
  void stopSDK(bool isSDKStopped);                                        // "stop" [true|false]
  void updateServerUninstallToken(const std::string& token);              // "uninstallToken" [token]
  void sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);  // "event" [name, k, v...]
  void AFLog(const std::string& methodName, const std::string& args);     // "log" [method + ": " + args]
  // Whether initSDK was given a developer key (the key itself stays inside).
  bool hasDevKey() const { return !devKey_.empty(); }

  // A callback's JSON object as key and text pairs: texts as they stand, null as none, other
  // values in their JSON form. Anything but a JSON object gives an empty map.
  static std::map<std::string, std::optional<std::string>> CallbackStringToDictionary(const std::string& text);

  // The service side: each callback goes to the conversion receiver given at initialisation;
  // false when there is none (nothing is delivered).
  bool DeliverConversionData(const std::string& text) { return Deliver("onConversionDataSuccess", text); }
  bool DeliverConversionDataFail(const std::string& error) { return Deliver("onConversionDataFail", error); }
  bool DeliverAppOpenAttribution(const std::string& text) { return Deliver("onAppOpenAttribution", text); }
  bool DeliverAppOpenAttributionFailure(const std::string& error) {
    return Deliver("onAppOpenAttributionFailure", error);
  }

  static AttributionSdk& Current();

 private:
  std::string devKey_;
  engine::Ref<engine::GameObject> receiver_;
  void Record(std::string name, std::vector<std::string> args = {});
  bool Deliver(const std::string& message, const std::string& text);
};

}  // namespace sdk::attribution
