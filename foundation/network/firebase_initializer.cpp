/*
 * Brings up the cloud SDK and holds back work that needs it until the dependency check has an
 * outcome. BeforeSceneLoad hooks Init to the platform's start event; Init leads to DelayInit,
 * which picks a path by store and ends in OnSuccessInitialize or OnFailInitialize. Both set the
 * two flags in Statics and then empty the queues. Tokens arrive either pushed by the SDK or
 * requested by SendDeviceTokenDaily, and both routes log them, raise the token event and store the
 * send date.
 */
#include "foundation/network/firebase_initializer.h"

#include <cctype>
#include <utility>

#include "analytics/analytics_helper.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "sdk/cloud/cloud_sdk.h"

namespace ZarnPlatform {

using Log = Diagnostics::Debugger;
using engine::PlayerPrefs;
using Store = ::PlatformContext::StoreType;

namespace {

// Used both to write and to read the stored send date. The two must match: text that fails to
// parse ends SendDeviceTokenDaily in its catch, with no token request.
constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";

// The two flags together decide what happens to deferred work: not finished means queue it,
// finished and checked means run it, finished but not checked means drop it.
struct Statics {
  foundation::Event<const void*, const std::string&> onTokenReceived;
  foundation::Event<const void*, const FirebaseMessageArgs&> onMessageReceived;
  std::vector<std::function<void()>> setUserPropertyAfterInit;
  std::vector<std::function<void()>> onFinishInitialize;
  bool checkAndFixedFirebase = false;
  bool finishedCheckFirebase = false;
  std::optional<std::string> firebaseDeviceToken;
  FirebaseType type = FirebaseType::Mock;
  std::string implementationType = "Implemented";
};
Statics& S() { return engine::World::Current().Service<Statics>(); }
sdk::cloud::CloudSdk& Sdk() { return sdk::cloud::CloudSdk::Current(); }

// Today is midnight, so the time part of the stored text is zero and two dates differ by whole
// days.
std::string Today() {
  return foundation::DateTime::Today().ToString(kDateFormat, foundation::Culture::Invariant());
}

// Sends the token as pieces of 64 units: a token of 163 ASCII characters gives pieces of 64, 64
// and 35.
void LogDeviceToken(const std::string& token) {
  std::vector<AnalyticsValue> pieces;
  for (auto& p : FirebaseInitializer::SplitStrByPartLen(token, 64)) pieces.emplace_back(p);
  AnalyticsHelper::LogEvent(FirebaseInitializer::DEVICE_TOKEN, ANALYTICS_TYPE::QUASK | ANALYTICS_TYPE::FIREBASE, pieces);
}

// Only a returned status leads to an outcome. After an exception finishedCheckFirebase stays
// false, so deferred properties and actions remain queued.
engine::Task<> ContinueCheck(engine::Task<sdk::cloud::DependencyStatus> check) {
  sdk::cloud::DependencyStatus status;
  try {
    status = co_await check;
  } catch (const sdk::cloud::InvalidOperation&) {
    co_return;  // an invalid-operation cause is not worth a line; no outcome either way
  } catch (const std::exception& e) {
    Log::Verbose(foundation::Format("Firebase Initialize Exception(not invalid): {0}", e.what()));
    co_return;
  }
  if (status == sdk::cloud::DependencyStatus::Available) FirebaseInitializer::OnSuccessInitialize();
  else FirebaseInitializer::OnFailInitialize();
}

// Finishes the request made by SendDeviceTokenDaily. Failures are caught here because the task is
// detached and no caller awaits it.
engine::Task<> ContinueToken(engine::Task<std::string> request) {
  std::string token;
  try {
    token = co_await request;
  } catch (const std::exception& e) {
    Log::Verbose("FirebaseInitializer.SendDeviceTokenDaily: GetTokenAsync complete");
    Log::Error(foundation::Format("FirebaseInitializer.SendDeviceTokenDaily.GetTokenAsync failed {0}", e.what()));
    co_return;
  }
  Log::Verbose("FirebaseInitializer.SendDeviceTokenDaily: GetTokenAsync complete");
  try {
    if (token.empty()) {
      Log::Error("FirebaseInitializer.SendDeviceTokenDaily.GetTokenAsync failed result null");
      co_return;
    }
    LogDeviceToken(token);
    S().onTokenReceived.Invoke(nullptr, token);
    // Written last, so if logging or a subscriber throws, the date stays as it was and a later
    // daily call asks again.
    PlayerPrefs::SetString(FirebaseInitializer::DEVICE_TOKEN_SENDDATE, Today());
  } catch (const std::exception& e) {
    Log::Error(foundation::Format("FirebaseInitializer.SendDeviceTokenDaily.GetTokenAsync failed {0}", e.what()));
  }
}

}  // namespace

std::string& FirebaseHelper::ImplementationType() { return S().implementationType; }

foundation::Event<const void*, const std::string&>& FirebaseInitializer::OnTokenReceived() { return S().onTokenReceived; }
foundation::Event<const void*, const FirebaseMessageArgs&>& FirebaseInitializer::OnMessageReceived() {
  return S().onMessageReceived;
}
bool FirebaseInitializer::CheckAndFixedFirebase() { return S().checkAndFixedFirebase; }
bool FirebaseInitializer::FinishedCheckFirebase() { return S().finishedCheckFirebase; }
const std::optional<std::string>& FirebaseInitializer::FirebaseDeviceToken() { return S().firebaseDeviceToken; }
FirebaseType FirebaseInitializer::Type() { return S().type; }

void FirebaseInitializer::BeforeSceneLoad() {
  auto& s = S();
  std::string lower = s.implementationType;
  // The cast matters: tolower is undefined for negative char values other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "mock") s.type = FirebaseType::Mock;
  else if (lower == "implemented") s.type = FirebaseType::Implemented;
  else Log::Assert(false, "FirebaseInitializer. " + s.implementationType + "를 FirebaseType으로 파싱이 실패했습니다.");
  Ombrix::Platform::InitBAAS().Add({nullptr, "FirebaseInitializer.Init"}, [] { Init(); });
  // On the Apple store this is the way to registration when AutoPushPermission is off, since
  // start-up then skips it.
  Ombrix::Platform::OnShowPushPermission().Add({nullptr, "FirebaseInitializer.OnShowPushPermission"}, [] {
    if (::PlatformContext::storeType() == Store::AppleStore) RegisterFirebaseMessagingTokenReceiveIOS();
  });
}

void FirebaseInitializer::Init() { Core::TaskManager::DoNextFrame(&DelayInit, 5); }

void FirebaseInitializer::DelayInit() {
  engine::Log::Info("zarnplatform.firebase :: Init Start");
  switch (::PlatformContext::storeType()) {
    case Store::GoogleStore:
      try {
        // The surrounding try covers an exception thrown while starting the check; one raised by
        // the awaited result is handled in ContinueCheck.
        ContinueCheck(Sdk().CheckAndFixDependenciesAsync()).Forget();
      } catch (const std::exception& e) {
        Log::Verbose(foundation::Format("Firebase Initialize Exception: {0}", e.what()));
      }
      break;
    // No dependency check is run for this store, so it goes straight to success.
    case Store::AppleStore:
      OnSuccessInitialize();
      break;
    default:
      // Other stores end as failed, which still finishes the check and lets the queues be emptied.
      OnFailInitialize();
  }
}

void FirebaseInitializer::OnSuccessInitialize() {
  Log::Verbose("FirebaseInitializer.OnSuccessInitialize::");
  Sdk().DefaultInstance();
  InitAnalyticsCollectionEnabled();
  RegisterFirebaseMessagingTokenReceive();
  auto& s = S();
  // Both flags must be set before PublishOnFinishInitEvents, because the queued closures test
  // checkAndFixedFirebase through SafeInvoke and would otherwise be dropped. The user id is also
  // set first, so queued properties and actions run after it.
  s.checkAndFixedFirebase = true;
  s.finishedCheckFirebase = true;
  Sdk().SetUserId(Ombrix::Profile::VID());
  PublishOnFinishInitEvents();
  Log::Verbose("zarnplatform.firebase :: Init End");
}

void FirebaseInitializer::OnFailInitialize() {
  Log::Verbose("FirebaseInitializer.OnFailInitialize::");
  auto& s = S();
  s.checkAndFixedFirebase = false;
  s.finishedCheckFirebase = true;
  // With checkAndFixedFirebase false, each queued closure runs but SafeInvoke skips its action, so
  // this discards the waiting work.
  PublishOnFinishInitEvents();
  SendDeviceTokenDaily();
  Log::Verbose("zarnplatform.firebase :: Init End");
}

void FirebaseInitializer::InitAnalyticsCollectionEnabled() {
  // Where no consent is needed, the SDK's own collection setting is left untouched.
  if (!Ombrix::Platform::IsNeedTargetingAdsAgree()) return;
  Sdk().SetAnalyticsCollectionEnabled(Ombrix::Platform::IsTOSAgreed());
  Ombrix::Platform::OnChangeConsentAgree().Add(
      {{nullptr, "FirebaseInitializer.OnChangeConsentAgree"}, "ZarnPlatform.FirebaseInitializer.OnChangeConsentAgree",
       [](Ombrix::Platform::CONSENT, bool agreed) { Sdk().SetAnalyticsCollectionEnabled(agreed); }});
}

void FirebaseInitializer::RegisterFirebaseMessagingTokenReceive() {
  const auto store = ::PlatformContext::storeType();
  if (store == Store::GoogleStore) {
    RegisterFirebaseMessagingTokenReceiveAndroid();
    SendDeviceTokenDaily();
  } else if (store == Store::AppleStore && Ombrix::Platform::AutoPushPermission()) {
    RegisterFirebaseMessagingTokenReceiveIOS();
    SendDeviceTokenDaily();
  }
}

namespace {
// Turns SDK callbacks into this class's events. A message without a notification part keeps an
// empty title and body but still carries its data.
void SubscribeMessaging() {
  auto& sdk = Sdk();
  sdk.tokenReceived.push_back([](const std::string& t) { FirebaseInitializer::OnFIRTokenReceived(nullptr, t); });
  sdk.messageReceived.push_back([](const sdk::cloud::PushMessage& m) {
    FirebaseMessageArgs e;
    e.Data = m.data;
    if (m.notification) {
      e.NotificationTitle = m.notification->title;
      e.NotificationBody = m.notification->body;
    }
    FirebaseInitializer::OnFIRMessageReceived(nullptr, e);
  });
}
}  // namespace

void FirebaseInitializer::RegisterFirebaseMessagingTokenReceiveAndroid() {
  if (::PlatformContext::storeType() == Store::GoogleStore) SubscribeMessaging();
}

void FirebaseInitializer::RegisterFirebaseMessagingTokenReceiveIOS() {
  if (::PlatformContext::storeType() != Store::AppleStore) return;
  SubscribeMessaging();
  // The stored mark makes switching on token registration a one-time step, while the subscriptions
  // above live in memory and are needed in every run.
  if (!PlayerPrefs::HasKey(REGISTERED_FBM_TOKEN)) {
    PlayerPrefs::SetInt(REGISTERED_FBM_TOKEN, 1);
    Sdk().SetTokenRegistrationOnInitEnabled(true);
    PlayerPrefs::Save();
  }
}

// Takes a token the SDK pushes, whatever the stored date says. Storing today's date afterwards
// makes a later SendDeviceTokenDaily on the same day return without a request.
void FirebaseInitializer::OnFIRTokenReceived(const void* sender, const std::string& token) {
  Log::Verbose("FirebaseInitializer.OnFIRTokenReceived::devicetoken:");
  S().firebaseDeviceToken = token;
  LogDeviceToken(token);
  S().onTokenReceived.Invoke(sender, token);
  PlayerPrefs::SetString(DEVICE_TOKEN_SENDDATE, Today());
}

void FirebaseInitializer::SendDeviceTokenDaily() {
  if (S().type == FirebaseType::Mock) return;
  try {
    if (PlayerPrefs::HasKey(DEVICE_TOKEN_SENDDATE)) {
      const std::string text = PlayerPrefs::GetString(DEVICE_TOKEN_SENDDATE, "");
      const auto sent = foundation::ParseExactInvariant(text, kDateFormat);
      if (!sent) throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
      Log::Verbose(foundation::Format("FirebaseInitializer.SendDeviceTokenDaily: senddate: {0}", sent->ToString()));
      // A date stored yesterday gives 1 and one stored today gives 0. Only 0 stops the request, so
      // a date in the future, which gives a negative count, sends too.
      const int64_t days = (foundation::DateTime::Today().ticks - sent->ticks) / foundation::DateTime::kTicksPerDay;
      if (days == 0) return;
    }
    Log::Verbose("FirebaseInitializer.SendDeviceTokenDaily: GetTokenAsync");
    ContinueToken(Sdk().GetTokenAsync()).Forget();
  } catch (const std::exception& e) {
    Log::Error(foundation::Format("FirebaseInitializer.SendDeviceTokenDaily failed {0}", e.what()));
  }
}

void FirebaseInitializer::OnFIRMessageReceived(const void* sender, const FirebaseMessageArgs& e) {
  Log::Verbose("FirebaseInitializer.OnFIRMessageReceived::");
  auto& event = S().onMessageReceived;
  if (!event.Empty()) event.Invoke(sender, e);
}

std::vector<std::string> FirebaseInitializer::SplitStrByPartLen(const std::string& str, int partLen) {
  return AnalyticsHelper::SplitStrByPartLen(str, partLen);
}

// Skips an empty function as well as any action that comes before or without a successful check.
void FirebaseInitializer::SafeInvoke(const std::function<void()>& action) {
  if (action && S().checkAndFixedFirebase) action();
}

void FirebaseInitializer::SetUserPropertyWithInitSafety(const std::string& key, const std::string& value) {
  // Key and value are captured by copy because the closure may run long after the caller's strings
  // are gone.
  auto set = [key, value] {
    Log::Verbose("FirebaseInitializer.SetUserPropertyWithInitSafety::key: " + key + ", value: " + value);
    Sdk().SetUserProperty(key, value);
  };
  // Both branches go through SafeInvoke, so a queued property is judged by the flag at the time it
  // runs, not at the time it was queued.
  if (S().finishedCheckFirebase) SafeInvoke(set);
  else S().setUserPropertyAfterInit.push_back([set] { SafeInvoke(set); });
}

void FirebaseInitializer::InvokeWithInitSafety(std::function<void()> action) {
  if (S().finishedCheckFirebase) SafeInvoke(action);
  else S().onFinishInitialize.push_back([action = std::move(action)] { SafeInvoke(action); });
}

void FirebaseInitializer::PublishOnFinishInitEvents() {
  auto& s = S();
  // Each list is moved out before its loop, so no entry runs twice and a callback cannot change
  // the vector being walked. Work that a callback submits runs at once, since
  // finishedCheckFirebase is already true.
  const auto properties = std::exchange(s.setUserPropertyAfterInit, {});
  for (const auto& f : properties) f();
  const auto actions = std::exchange(s.onFinishInitialize, {});
  for (const auto& f : actions) f();
}

}  // namespace ZarnPlatform
