/*
 * Records help desk calls in order so that they can be read back or taken later. State is read and
 * written under mutex_, and the getters return copies, so a caller never holds a reference into
 * data another thread may change. Methods that also store a key or token do so first and then add
 * the call through Record.
 */
#include "sdk/helpdesk/help_desk_sdk.h"

#include "engine/core/world.h"

namespace sdk::helpdesk {

HelpDeskSdk& HelpDeskSdk::Current() { return engine::World::Current().Service<HelpDeskSdk>(); }

HelpDeskSdk* HelpDeskSdk::getInstance() {
  auto& sdk = Current();
  // Null signals that the SDK is unavailable; Current still reaches the service in that case.
  return sdk.available ? &sdk : nullptr;
}

void HelpDeskSdk::Record(Call call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void HelpDeskSdk::install(const std::string& apiKey, const std::string& domainName, const std::string& appId,
                          const std::map<std::string, std::string>& config) {
  // The recorded call carries the domain and app id but not the API key, which shows only through
  // hasApiKey.
  Call call{"install", {domainName, appId}, config, {}};
  {
    // The inner scope releases mutex_ before Record locks it again. Between the two, another
    // thread can see installed() true before the call is listed.
    std::lock_guard lock(mutex_);
    apiKey_ = apiKey;
    installed_ = true;
  }
  Record(std::move(call));
}

void HelpDeskSdk::registerPushToken(const std::string& token) {
  {
    std::lock_guard lock(mutex_);
    tokens_.push_back(token);
  }
  // The record notes only that a token arrived; its text is found through tokens().
  Record({"token", {}, {}, {}});
}

void HelpDeskSdk::updateMetaData(const std::vector<std::pair<std::string, std::string>>& metadata) {
  Record({"metadata", {}, {}, metadata});
}

void HelpDeskSdk::showFAQs() { Record({"faq", {}, {}, {}}); }
void HelpDeskSdk::showConversation() { Record({"conversation", {}, {}, {}}); }

std::vector<HelpDeskSdk::Call> HelpDeskSdk::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<HelpDeskSdk::Call> HelpDeskSdk::TakeCalls() {
  std::lock_guard lock(mutex_);
  // Reading and emptying happen under one lock, so no call is lost or handed out twice.
  return std::exchange(calls_, {});
}

bool HelpDeskSdk::installed() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

bool HelpDeskSdk::hasApiKey() const {
  std::lock_guard lock(mutex_);
  return !apiKey_.empty();
}

std::vector<std::string> HelpDeskSdk::tokens() const {
  std::lock_guard lock(mutex_);
  return tokens_;
}

}  // namespace sdk::helpdesk
