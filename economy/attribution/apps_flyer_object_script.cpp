/*
 * Connects the attribution SDK to a component in the world: Start initialises and starts the SDK,
 * and its answers come back as named messages. Each constructor binds four message names to
 * methods, with Text unpacking the payload on the way. AppsFlyerObjectScript saves parts of the
 * conversion data in the profile, while CustomAppsFlyerObjectScript logs and parses but stores
 * nothing. Both classes must be registered by name through RegisterAttributionComponentTypes
 * before a template can use them.
 */
#include "economy/attribution/apps_flyer_object_script.h"

#include <any>

#include "economy/attribution/apps_flyer_manager.h"
#include "engine/core/scene_description.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "sdk/attribution/attribution_sdk.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using sdk::attribution::AttributionSdk;

// The pointer form of any_cast gives null instead of throwing, so a message without a std::string
// payload still reaches its handler, with an empty text.
std::string Text(const std::any& arg) {
  if (const auto* s = std::any_cast<std::string>(&arg)) return *s;
  return {};
}

// Registers the four callbacks of a receiver as its named messages.
template <class T>
void ListenToCallbacks(T* self, void (*on)(T*, const char*, void (T::*)(const std::string&))) {
  // The message names are plain strings, independent of the method names; renaming a method must
  // leave the string as it is, or the callback no longer arrives.
  on(self, "onConversionDataSuccess", &T::onConversionDataSuccess);
  on(self, "onConversionDataFail", &T::onConversionDataFail);
  on(self, "onAppOpenAttribution", &T::onAppOpenAttribution);
  on(self, "onAppOpenAttributionFailure", &T::onAppOpenAttributionFailure);
}

// The SDK's log line of one callback; data texts are parsed as the SDK hands them over.
void LogCallback(const char* method, const std::string& text, bool parse) {
  AttributionSdk::Current().AFLog(method, text);
  if (parse) AttributionSdk::CallbackStringToDictionary(text);
}

// An absent key leaves the stored value alone, whereas a key present without a value overwrites it
// with an empty text. Data holding only "campaign" without a value clears the campaign and keeps
// the other three.
void StoreIfPresent(const std::map<std::string, std::optional<std::string>>& data, const char* key,
                    void (*store)(const std::string&)) {
  auto it = data.find(key);
  if (it != data.end()) store(it->second.value_or(""));
}

}  // namespace

// Component::OnMessage is protected, so each class hands its own registration to the helper.
AppsFlyerObjectScript::AppsFlyerObjectScript() {
  // The type is given explicitly because a lambda cannot be deduced as a function pointer. It must
  // capture nothing to convert to one, which is why the component comes in as a parameter.
  ListenToCallbacks<AppsFlyerObjectScript>(this, [](AppsFlyerObjectScript* s, const char* name,
                                                    void (AppsFlyerObjectScript::*m)(const std::string&)) {
    s->OnMessage(name, [s, m](const std::any& arg) { (s->*m)(Text(arg)); });
  });
}

void AppsFlyerObjectScript::Start() {
  Debugger::Debug("AppsFlyerObjectScript.Start appID : " + appID +
                  " getConversionData : " + (getConversionData ? "True" : "False"));
  auto& sdk = AttributionSdk::Current();
  sdk.setIsDebug(isDebug);
  // The fields must be final by now, since later changes to them do not reach the SDK from here.
  // Without getConversionData no receiver object is handed over.
  sdk.initSDK(devKey, appID, getConversionData ? gameObject() : nullptr);
  // Raised between initSDK and startSDK, so that handlers find an initialised SDK and can queue
  // their events before it starts.
  AppsFlyerManager::OnAfterInitialize().Invoke();
  sdk.startSDK();
}

void AppsFlyerObjectScript::onConversionDataSuccess(const std::string& conversionData) {
  // Parsing is switched off in the log helper because the next step parses the same text and needs
  // the result.
  LogCallback("didReceiveConversionData", conversionData, false);
  const auto data = AttributionSdk::CallbackStringToDictionary(conversionData);
  StoreIfPresent(data, "campaign", &Ombrix::Profile::SetCampaign);
  StoreIfPresent(data, "af_siteid", &Ombrix::Profile::SetAFSiteID);
  StoreIfPresent(data, "media_source", &Ombrix::Profile::SetMediaSource);
  StoreIfPresent(data, "af_keywords", &Ombrix::Profile::SetAFKeywords);
}

void AppsFlyerObjectScript::onConversionDataFail(const std::string& error) {
  LogCallback("didReceiveConversionDataWithError", error, false);
}

void AppsFlyerObjectScript::onAppOpenAttribution(const std::string& attributionData) {
  LogCallback("onAppOpenAttribution", attributionData, true);
}

void AppsFlyerObjectScript::onAppOpenAttributionFailure(const std::string& error) {
  LogCallback("onAppOpenAttributionFailure", error, false);
}

// Repeats the registration for this class, because the member pointers and the access to OnMessage
// belong to the class itself.
CustomAppsFlyerObjectScript::CustomAppsFlyerObjectScript() {
  ListenToCallbacks<CustomAppsFlyerObjectScript>(
      this, [](CustomAppsFlyerObjectScript* s, const char* name, void (CustomAppsFlyerObjectScript::*m)(const std::string&)) {
        s->OnMessage(name, [s, m](const std::any& arg) { (s->*m)(Text(arg)); });
      });
}

void CustomAppsFlyerObjectScript::onConversionDataSuccess(const std::string& conversionData) {
  LogCallback("didReceiveConversionData", conversionData, true);
}
void CustomAppsFlyerObjectScript::onConversionDataFail(const std::string& error) {
  LogCallback("didReceiveConversionDataWithError", error, false);
}
void CustomAppsFlyerObjectScript::onAppOpenAttribution(const std::string& attributionData) {
  LogCallback("onAppOpenAttribution", attributionData, true);
}
void CustomAppsFlyerObjectScript::onAppOpenAttributionFailure(const std::string& error) {
  LogCallback("onAppOpenAttributionFailure", error, false);
}

namespace {

void RegisterOnce() {
  using nlohmann::json;
  engine::ComponentTypes::Register<AppsFlyerObjectScript>("AppsFlyerObjectScript", [](AppsFlyerObjectScript& c,
                                                                                      const json& f) {
    // Each field falls back to the component's current value when its key is missing. A key
    // holding the wrong JSON type makes value() throw. For the SDK object, the manager later
    // overwrites devKey, appID and getConversionData on the copy.
    c.devKey = f.value("devKey", c.devKey);
    c.appID = f.value("appID", c.appID);
    c.UWPAppID = f.value("UWPAppID", c.UWPAppID);
    c.isDebug = f.value("isDebug", c.isDebug);
    c.getConversionData = f.value("getConversionData", c.getConversionData);
  });
  // Registered without a reader, so no template fields are applied to this type here.
  engine::ComponentTypes::Register<CustomAppsFlyerObjectScript>("CustomAppsFlyerObjectScript");
}

}  // namespace

void RegisterAttributionComponentTypes() {
  // A function-local static is initialised once, even with concurrent callers, so repeated calls
  // do not register the types again. If RegisterOnce throws, the next call tries again.
  [[maybe_unused]] static const bool done = (RegisterOnce(), true);
}
