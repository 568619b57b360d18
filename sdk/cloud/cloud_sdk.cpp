/*
 * Records each SDK operation in a counter, list or field and then reports it to onCall, so the
 * observer already sees the updated record. The two asynchronous requests copy their scripted
 * answer at the call and give it a frame later. Tokens and messages travel the other way, from the
 * Deliver methods to the subscribers.
 */
#include "sdk/cloud/cloud_sdk.h"

#include "engine/core/world.h"

namespace sdk::cloud {

CloudSdk& CloudSdk::Current() { return engine::World::Current().Service<CloudSdk>(); }

engine::Task<DependencyStatus> CloudSdk::CheckAndFixDependenciesAsync() {
  // This throws out of the call itself, before anything is counted or reported; the other faults
  // surface through the returned task.
  if (check == Check::ThrowOnStart) throw std::runtime_error("the dependency check cannot start");
  ++checksStarted;
  Called("CheckAndFixDependenciesAsync");
  // Changing check after the call does not alter an answer already under way.
  const Check scripted = check;
  return [](Check c) -> engine::Task<DependencyStatus> {
    auto frame = engine::NextFrame();
    co_await frame;
    if (c == Check::Fault) throw std::runtime_error("the dependency check failed");
    if (c == Check::InvalidOperationFault) throw InvalidOperation("the dependency check is already running");
    // Only Available and Unavailable get this far, and the latter becomes UnavailableOther.
    co_return c == Check::Available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
  }(scripted);
}

engine::Task<std::string> CloudSdk::GetTokenAsync() {
  ++tokenRequests;
  Called("GetTokenAsync");
  return [](std::optional<std::string> t, std::string why) -> engine::Task<std::string> {
    auto frame = engine::NextFrame();
    co_await frame;
    // An empty optional means failure; an empty string is still a valid token.
    if (!t) throw std::runtime_error(why);
    co_return *t;
  }(token, tokenError);
}

void CloudSdk::DefaultInstance() {
  ++defaultAppRequests;
  Called("DefaultInstance");
}

void CloudSdk::DisposeDefaultInstance() {
  ++defaultAppDisposals;
  Called("DisposeDefaultInstance");
}

void CloudSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  collectionSwitches.push_back(enabled);
  Called("SetAnalyticsCollectionEnabled", {enabled ? "true" : "false"});
}

void CloudSdk::SetUserId(const std::string& id) {
  userId = id;
  Called("SetUserId", {id});
}

void CloudSdk::SetUserProperty(const std::string& key, const std::string& value) {
  // Setting a key twice keeps both entries, whereas SetUserId keeps just the latest id.
  userProperties.emplace_back(key, value);
  Called("SetUserProperty", {key, value});
}

void CloudSdk::SetTokenRegistrationOnInitEnabled(bool enabled) {
  tokenRegistrationOnInitEnabled = enabled;
  Called("SetTokenRegistrationOnInitEnabled", {enabled ? "true" : "false"});
}

void CloudSdk::DeliverToken(const std::string& t) {
  // Iterating over a copy lets a subscriber add or remove subscribers while it runs; such changes
  // count from the next delivery.
  const auto subscribers = tokenReceived;
  for (auto& s : subscribers) s(t);
}

void CloudSdk::DeliverMessage(const PushMessage& m) {
  const auto subscribers = messageReceived;
  for (auto& s : subscribers) s(m);
}

}  // namespace sdk::cloud
