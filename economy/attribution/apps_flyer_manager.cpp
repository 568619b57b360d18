/*
 * Starts the attribution SDK by placing a configured script object in the world, and reacts to the
 * events around it. The constructor only subscribes handlers; Initialize launches StartAsync,
 * which waits a frame, checks consent and then creates the object through InitializeInternal. The
 * script object raises OnAfterInitialize from its own Start, and that leads back to
 * LogAFRetentionEvent here. The current manager and the event are held in a service of the current
 * world, which the static accessors read.
 */
#include "economy/attribution/apps_flyer_manager.h"

#include "analytics/analytics_helper.h"
#include "economy/attribution/apps_flyer_object_script.h"
#include "engine/core/clone.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "sdk/attribution/attribution_sdk.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using Ombrix::Platform;

struct AppsFlyerState {
  AppsFlyerManager* instance = nullptr;
  // Held beside the instance rather than in it, so handlers can be added before a manager has been
  // published.
  foundation::Event<> onAfterInitialize;
};

AppsFlyerState& S() { return engine::World::Current().Service<AppsFlyerState>(); }

// Day 0 and the days between the listed ones do not count: 7 is accepted, 5 and 8 are not.
bool IsRetentionDay(int days) {
  for (int d : {1, 2, 3, 7, 14, 28})
    if (d == days) return true;
  return false;
}

}  // namespace

AppsFlyerManager::AppsFlyerManager() {
  // Subscribing in the constructor guarantees that the handler is in place before Initialize can
  // lead to the event being raised.
  OnAfterInitialize().Add({this, "AppsFlyerManager.LogAFRetentionEvent"}, &AppsFlyerManager::LogAFRetentionEvent);
  Platform::OnChangeConsentAgree().Add({{this, "AppsFlyerManager.OnChangeConsentAgree"},
                                        "AppsFlyerManager.OnChangeConsentAgree",
                                        [](Platform::CONSENT, bool agreed) {
                                          // The flag is inverted because TrackingONOFF takes "turn
                                          // off": agreed = false becomes true and stops the SDK.
                                          if (auto* manager = Instance()) manager->TrackingONOFF(!agreed);
                                        }});
  // The token goes to the SDK only; it is never logged here.
  ZarnPlatform::FirebaseInitializer::OnTokenReceived().Add(
      {this, "AppsFlyerManager.OnTokenReceived"}, [](const void*, const std::string& token) {
        sdk::attribution::AttributionSdk::Current().updateServerUninstallToken(token);
      });
}

foundation::Event<>& AppsFlyerManager::OnAfterInitialize() { return S().onAfterInitialize; }

AppsFlyerManager* AppsFlyerManager::Instance() { return S().instance; }

void AppsFlyerManager::Initialize() { StartAsync().Forget(); }

engine::Task<> AppsFlyerManager::StartAsync() {
  co_await engine::NextFrame();
  Debugger::Verbose("zarnplatform.appsflyer :: AppsFlyerManager Start Start");
  // Where no targeting consent is asked, the start goes ahead; elsewhere the terms must have been
  // agreed. The flag is read after the wait, so a second Initialize that resumes later finds it
  // set and does not start again.
  if ((!Platform::IsNeedTargetingAdsAgree() || Platform::IsTOSAgreed()) && !_isInitialized) {
    InitializeInternal();
    const std::string id = sdk::attribution::AttributionSdk::Current().getAppsFlyerId();
    AnalyticsHelper::SetUserProperty("af_id", id);
    Debugger::Verbose("AppsFlyerId : " + id);
  }
  Debugger::Verbose("zarnplatform.appsflyer :: AppsFlyerManager Start End");
}

void AppsFlyerManager::InitializeInternal() {
  Debugger::Verbose("AppsFlyer::Initialize()");
  // Published before the object is created, so code that runs during the creation can already
  // reach the manager through Instance().
  S().instance = this;
  CreateAppsFlyerObject();
  _isInitialized = true;
}

void AppsFlyerManager::CreateAppsFlyerObject() {
  // Keeps a repeated call from placing a second SDK object in the world.
  if (appsFlyerObject_) return;
  Debugger::Verbose("AppsFlyer::CreateAppsFlyerObject()");
  // Comes before the load so that the script type named in the template is known when the template
  // is built.
  RegisterAttributionComponentTypes();
  engine::GameObject* tpl = engine::Prefabs::Get().Load(kTemplate);
  auto* script = tpl ? tpl->GetComponent<AppsFlyerObjectScript>() : nullptr;
  if (!script) {
    Debugger::Error(std::string("AppsFlyer::CreateAppsFlyerObject() template \"") + kTemplate +
                    "\" with an AppsFlyerObjectScript was not found in the resources");
    return;
  }
  engine::GameObject* copy = engine::Instantiate(tpl);
  copy->SetName(kTemplate);
  appsFlyerObject_ = copy;
  appsflyerObjScript_ = copy->GetComponent<AppsFlyerObjectScript>();
  const auto& configuration = PlatformContext::ConfigurationTable();
  auto* s = appsflyerObjScript_.Get();
  // These fields are set on the copy, not on the template, and must be in place before the
  // script's Start reads them for initSDK. Values missing from the configuration become empty
  // texts.
  s->devKey = configuration.appsflyer_appid.value_or("");
  s->appID = GetAppId(configuration);
  if (ZarnPlatform::Core::ApplicationUtil::IsRuntimeWindowsStore()) s->UWPAppID = GetAppId(configuration);
  s->getConversionData = true;
  // The object has to outlive scene changes because its script is the receiver of the SDK's
  // callbacks.
  engine::World::Current().DontDestroyOnLoad(copy);
}

void AppsFlyerManager::TrackingONOFF(bool turnOff) {
  if (turnOff) {
    Debugger::Verbose("AppsFlyer off");
    sdk::attribution::AttributionSdk::Current().stopSDK(true);
    return;
  }
  if (!_isInitialized) Initialize();
  Debugger::Verbose("AppsFlyer on");
}

void AppsFlyerManager::LogAFRetentionEvent() {
  const auto since = foundation::DateTime::Now() - Ombrix::Profile::InstallTime();
  // Counts full 24-hour periods since the install, not calendar days. An install at 20:00 opened
  // at 10:00 the next morning gives 14 hours, so day 0 and no event; 7.9 days gives 7, so "af_d7"
  // and "d7" are sent.
  const int days = static_cast<int>(since.TotalDays());
  Debugger::Verbose("AnalyticsHelper dx sent" + std::to_string(days));
  if (!IsRetentionDay(days)) return;
  const std::string af = "af_d" + std::to_string(days);
  AnalyticsHelper::LogEvent(af, ANALYTICS_TYPE::APPSFLYER, StringParams{{af, "1"}});
  AnalyticsHelper::LogEvent("d" + std::to_string(days), {"1"});
}

// The choice follows the configured store type, not the platform the program runs on. A missing
// value gives an empty text.
std::string AppsFlyerManager::GetAppId(const ZarnPlatform::Core::ConfigurationTable& configuration) {
  using T = PlatformContext::StoreType;
  if (configuration.storeType == T::AppleStore || configuration.storeType == T::WindowsStore)
    return configuration.storekey.value_or("");
  return configuration.bundle.value_or("");
}
