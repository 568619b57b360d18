/*
 * Connects the Help facade and push-token events to the help desk SDK. Construction only binds
 * handlers; Initialize publishes the instance, installs the SDK on a mobile device and stores its
 * pointer, which the screen calls and token registration then use. Tokens may come before or after
 * that point, so the pointer and the kept token share one lock. Without an SDK, metadata and
 * screen requests have no effect beyond setting the recover point.
 */
#include "analytics/help/help_shift_manager.h"

#include <algorithm>
#include <cctype>

#include "analytics/help/help.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "sdk/helpdesk/help_desk_sdk.h"

namespace {

struct HelpShiftState {
  HelpShiftManager* instance = nullptr;
};

HelpShiftState& S() { return engine::World::Current().Service<HelpShiftState>(); }

using Debugger = ZarnPlatform::Diagnostics::Debugger;
constexpr const char* kTag = "zarnplatform.helpshift :: ";
constexpr const char* kFixedKeys[] = {"vid", "agreed_ad_targeting_time"};

// True for empty text as well as for whitespace. The lambda takes unsigned char because isspace is
// undefined for negative char values.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

HelpShiftManager::HelpShiftManager() {
  // The handler holds only a weak reference to the token state, never the manager itself, so it
  // can outlive the manager without touching a destroyed object.
  std::weak_ptr<Tokens> weak = tokens_;
  ZarnPlatform::FirebaseInitializer::OnTokenReceived().Add(
      foundation::HandlerKey::Member(this, &HelpShiftManager::OnTokenReceived),
      [weak](const void*, const std::string& token) {
        if (auto t = weak.lock()) Register(*t, token);
      });
  // Looks the instance up at call time instead of capturing this, so a request made before
  // Initialize finds null and is ignored.
  Help::OnShowHelp() = [] {
    if (auto* self = Instance()) self->ShowHelp();
  };
  Help::OnShowContact() = [] {
    if (auto* self = Instance()) self->ShowContact();
  };
  Help::OnSetCustomMetaData() = [](const std::string& key, const std::string& value) {
    if (auto* self = Instance()) self->SetCustomMetaData(key, value);
  };
}

HelpShiftManager* HelpShiftManager::Instance() { return S().instance; }

void HelpShiftManager::Initialize() {
  Debugger::Verbose(std::string(kTag) + "HelpShift.Initialize Start");
  S().instance = this;
  const auto platform = engine::Application::platform();
  const bool mobile = platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
  sdk::helpdesk::HelpDeskSdk* helpDesk = nullptr;
  // In the editor and on other platforms the pointer stays null, which the rest of the class
  // treats as having no SDK; only a missing SDK on a device is logged as an error.
  if (mobile && !engine::Application::isEditor()) {
    helpDesk = sdk::helpdesk::HelpDeskSdk::getInstance();
    if (!helpDesk) Debugger::Error(std::string(kTag) + "helpshiftSdk is not initialized");
  }
  const std::map<std::string, std::string> config{{"enableLogging", "YES"}};
  if (helpDesk) {
    const auto& table = PlatformContext::ConfigurationTable();
    helpDesk->install(table.helpshift_apikey.value_or(""), table.helpshift_domain.value_or(""),
                      table.helpshift_appid.value_or(""), config);
  }
  std::optional<std::string> early;
  {
    // Storing the SDK and reading the early token under one lock leaves no gap: a concurrent token
    // is either already kept and picked up here, or finds the SDK and registers directly.
    std::lock_guard lock(tokens_->lock);
    tokens_->helpshiftSdk = helpDesk;
    early = tokens_->receivedToken;
  }
  // Must run after the block above has released the lock, because Register takes the same
  // non-recursive mutex and would otherwise deadlock.
  if (early && !Blank(*early)) RegisterToken(*early);
  Debugger::Verbose(std::string(kTag) + "HelpShift.Initialize End");
}

// Static and given the state explicitly so that the event handler can use it without a manager.
// The kept token is written only while there is no SDK.
void HelpShiftManager::Register(Tokens& tokens, const std::string& token) {
  std::lock_guard lock(tokens.lock);
  if (tokens.helpshiftSdk) tokens.helpshiftSdk->registerPushToken(token);
  else tokens.receivedToken = token;
}

void HelpShiftManager::RegisterToken(const std::string& token) { Register(*tokens_, token); }

void HelpShiftManager::OnTokenReceived(const void*, const std::string& token) { RegisterToken(token); }

bool HelpShiftManager::hasReceivedToken() const {
  std::lock_guard lock(tokens_->lock);
  return tokens_->receivedToken.has_value();
}

bool HelpShiftManager::hasSdk() const {
  std::lock_guard lock(tokens_->lock);
  return tokens_->helpshiftSdk != nullptr;
}

sdk::helpdesk::HelpDeskSdk* HelpShiftManager::Sdk() const {
  std::lock_guard lock(tokens_->lock);
  return tokens_->helpshiftSdk;
}

std::vector<std::pair<std::string, std::string>> HelpShiftManager::MetaData() const {
  std::vector<std::pair<std::string, std::string>> data{
      {"vid", Ombrix::Profile::VID()},
      {"agreed_ad_targeting_time", Ombrix::Platform::GetTargetingAdsAgreedTime()}};
  // Custom entries follow the fixed two in the order added. SetCustomMetaData refuses the fixed
  // names, so no key appears twice in the list.
  data.insert(data.end(), customMetaData_.begin(), customMetaData_.end());
  return data;
}

void HelpShiftManager::SetMetaData() {
  const auto data = MetaData();
  if (auto* helpDesk = Sdk()) helpDesk->updateMetaData(data);
}

void HelpShiftManager::SetCustomMetaData(const std::string& metaKey, const std::string& metaValue) {
  if (std::find(std::begin(kFixedKeys), std::end(kFixedKeys), metaKey) != std::end(kFixedKeys)) {
    Debugger::Warning(std::string(kTag) + "custom metadata key \"" + metaKey + "\" is reserved");
    return;
  }
  // The first value for a key wins; a repeated key returns without a log line.
  for (const auto& [k, v] : customMetaData_)
    if (k == metaKey) return;
  customMetaData_.emplace_back(metaKey, metaValue);
}

void HelpShiftManager::ShowHelp() {
  Ombrix::Platform::SetRecoverPoint("helpshift");
  // Metadata is rebuilt and sent before each screen opens, so the SDK has the current values and
  // any custom entries added since the last request.
  SetMetaData();
  if (auto* helpDesk = Sdk()) helpDesk->showFAQs();
}

void HelpShiftManager::ShowContact() {
  Ombrix::Platform::SetRecoverPoint("helpshift");
  SetMetaData();
  if (auto* helpDesk = Sdk()) helpDesk->showConversation();
}
