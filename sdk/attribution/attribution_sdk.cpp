/*
 * Records attribution operations in the per-world service and passes scripted callbacks to a game
 * object. Each operation updates its state first and then goes through Record, so an onCall
 * observer sees the new state. Deliver needs the receiver given to initSDK.
 */
#include "sdk/attribution/attribution_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace sdk::attribution {

AttributionSdk& AttributionSdk::Current() { return engine::World::Current().Service<AttributionSdk>(); }

void AttributionSdk::Record(std::string name, std::vector<std::string> args) {
  calls.push_back({std::move(name), std::move(args)});
  if (onCall) onCall(calls.back());
}

void AttributionSdk::setIsDebug(bool debug) {
  isDebug = debug;
  Record("debug", {debug ? "true" : "false"});
}

void AttributionSdk::initSDK(const std::string& devKey, const std::string& appID, engine::GameObject* conversionReceiver) {
  devKey_ = devKey;
  appId = appID;
  receiver_ = conversionReceiver;
  initialized = true;
  Record("init", {appID, conversionReceiver ? "true" : "false"});
}

void AttributionSdk::startSDK() {
  started = true;
  stopped = false;
  Record("start");
}

void AttributionSdk::stopSDK(bool isSDKStopped) {
  stopped = isSDKStopped;
  Record("stop", {isSDKStopped ? "true" : "false"});
}

void AttributionSdk::updateServerUninstallToken(const std::string& token) {
  uninstallToken = token;
  Record("uninstallToken", {token});
}

void AttributionSdk::sendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) {
  events.push_back({eventName, eventValues});
  std::vector<std::string> args{eventName};
  // The map iterates in key order, so values b=2 and a=1 are recorded as name, a, 1, b, 2.
  for (const auto& [k, v] : eventValues) {
    args.push_back(k);
    args.push_back(v);
  }
  Record("event", std::move(args));
}

void AttributionSdk::AFLog(const std::string& methodName, const std::string& args) {
  Record("log", {methodName + ": " + args});
}

std::map<std::string, std::optional<std::string>> AttributionSdk::CallbackStringToDictionary(const std::string& text) {
  std::map<std::string, std::optional<std::string>> out;
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // test below and gives an empty map.
  const auto root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object()) return out;
  for (const auto& [key, value] : root.items()) {
    if (value.is_null()) out[key] = std::nullopt;
    else if (value.is_string()) out[key] = value.get<std::string>();
    else out[key] = value.dump();
  }
  return out;
}

bool AttributionSdk::Deliver(const std::string& message, const std::string& text) {
  engine::GameObject* receiver = receiver_.Get();
  if (!receiver) return false;
  // The payload is a std::string inside std::any, so a receiver has to cast it to exactly that
  // type.
  receiver->SendMessage(message, std::any(text));
  return true;
}

}  // namespace sdk::attribution
