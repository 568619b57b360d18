/*
 * Answers the device questions of the native facade by calling Java classes through the engine's
 * bridge. The locale is kept in the world's service and the device id in the preferences, so a
 * value once found is reused. An alert takes two steps: ShowAlert stores the callback and opens
 * the dialog, and a later click or cancel event takes the callback out and runs it. One callback
 * can be pending at a time, and the state's mutex guards that slot.
 */
#include "foundation/runtime/android_ext.h"

#include <mutex>
#include <stdexcept>

#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface_manager.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/hash_util.h"

namespace {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using ZarnPlatform::Core::ApplicationUtil;

constexpr const char* kAdvertisingIdClient = "com.google.android.gms.ads.identifier.AdvertisingIdClient";
constexpr const char* kSecureSettings = "android.provider.Settings$Secure";
constexpr const char* kAllZero = "00000000-0000-0000-0000-000000000000";

// Alert results arrive on the thread the Java side calls back on: the pending alert is locked.
struct AndroidExtState {
  std::mutex mutex;
  // A non-null value is what marks an alert as pending.
  std::function<void(bool)> alertCallback;
  std::string positiveButton;
  std::string locale;
};

AndroidExtState& S() { return engine::World::Current().Service<AndroidExtState>(); }

bool IsAndroid() { return ApplicationUtil::IsRuntimeAndroid(); }

AndroidJavaObject CurrentActivity() {
  return AndroidJavaClass(engine::android::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
}

// Takes the callback out under the lock but runs it after the lock is released, so the callback
// may open another alert without deadlocking or being refused. The answer is found by comparing
// labels: with "OK" as the positive button, a click on "OK" passes true and a click on "No" passes
// false.
void OnAlertClicked(std::string label) {
  engine::Log::Info("alertButtonClickedEvent: " + label);
  std::function<void(bool)> callback;
  bool positive = false;
  {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    callback = std::move(s.alertCallback);
    // A moved-from std::function has an unspecified value, so the slot is set to null explicitly.
    s.alertCallback = nullptr;
    positive = label == s.positiveButton;
  }
  if (callback) callback(positive);
}

// Follows the same take-then-call order as a click; closing the dialog without a choice counts as
// false.
void OnAlertCanceled() {
  engine::Log::Info("alertCanceledEvent");
  std::function<void(bool)> callback;
  {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    callback = std::move(s.alertCallback);
    s.alertCallback = nullptr;
  }
  if (callback) callback(false);
}

}  // namespace

// Off Android the answer is "KR". On Android a failed lookup is logged and leaves the locale
// empty, so the next call asks Java again.
std::string AndroidExt::GetCurrentLocaleID() {
  auto& s = S();
  if (!IsAndroid()) s.locale = "KR";
  if (s.locale.empty()) {
    try {
      s.locale = AndroidJavaClass("java.util.Locale").CallStatic<AndroidJavaObject>("getDefault").Call<std::string>("getCountry");
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("AndroidExt.GetCurrentLocaleID failed: ") + e.what());
    }
  }
  engine::Log::Info("Current Locale : " + s.locale);
  return s.locale;
}

bool AndroidExt::IsValidAdvertisingId(const std::string& id) { return !id.empty() && id != "empty" && id != kAllZero; }

// Each store has its own source for the id, and any other runtime gets "empty". Failures inside
// are thrown as exceptions so that the single catch below logs them and turns them into "empty".
std::string AndroidExt::AdvertiserIdentifier() {
  try {
    std::string id;
    if (ApplicationUtil::IsRuntimeGoogleStore()) {
      if (!engine::android::JavaClassRegistry::Current().Find(kAdvertisingIdClient))
        throw std::runtime_error("AdIdClient is null");
      AndroidJavaClass client(kAdvertisingIdClient);
      AndroidJavaObject activity = CurrentActivity();
      if (!activity) throw std::runtime_error("currentActivity is null");
      auto info = client.CallStatic<AndroidJavaObject>("getAdvertisingIdInfo", activity);
      if (!info) throw std::runtime_error("AdInfo is null");
      id = info.Call<std::string>("getId");
    } else if (ApplicationUtil::IsRuntimeAmazonStore()) {
      AndroidJavaObject activity = CurrentActivity();
      if (!activity) throw std::runtime_error("currentActivity is null");
      auto resolver = activity.Call<AndroidJavaObject>("getContentResolver");
      id = AndroidJavaClass(kSecureSettings).CallStatic<std::string>("getString", resolver, "advertising_id");
      if (id.empty()) throw std::runtime_error("AdvertiserIdentifier : advertising_id is null");
    } else {
      id = "empty";
    }
    // An all-zero id would be shared by many devices, so it is handled as a failure.
    if (id == kAllZero) throw std::runtime_error("AdvertiserIdentifier : advertising_id is default value");
    return id;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("AndroidExt.AdvertiserIdentifier fail : ") + e.what());
    return "empty";
  }
}

// A valid stored id wins, which keeps the result stable even if the advertising id changes later.
// When the lookup gives "empty", a new GUID with the suffix "_GUID" is stored instead; it passes
// the validity check, so the next call returns it unchanged.
std::string AndroidExt::StaticAdvertiserIdentifier() {
  const std::string stored = engine::PlayerPrefs::GetString("DeviceUniqueId");
  if (IsValidAdvertisingId(stored)) return stored;
  std::string id = AdvertiserIdentifier();
  if (id == "empty") id = foundation::NewGuid() + "_GUID";
  engine::PlayerPrefs::SetString("DeviceUniqueId", id);
  engine::PlayerPrefs::Save();
  return id;
}

// The id can be empty here when the Google client returns an empty text, as the Amazon branch
// throws on that. The profile's UUID then stands in, and callers get the MD5 hex of the id, not
// the id itself.
std::string AndroidExt::VendorIdentifier() {
  std::string id = StaticAdvertiserIdentifier();
  if (id.empty()) {
    ZarnPlatform::Diagnostics::Debugger::Warning("AndroidExt::VendorIdentifier - ADID not found using UUID");
    id = Ombrix::Profile::UUID();
  }
  return foundation::Md5Hex(id);
}

// Does nothing when the runtime is neither of the two stores.
void AndroidExt::OpenStore(const std::string& appid) {
  if (ApplicationUtil::IsRuntimeGoogleStore()) {
    AndroidJavaObject helper(HelperClass);
    helper.CallStatic("OpenStore", appid);
  } else if (ApplicationUtil::IsRuntimeAmazonStore()) {
    engine::Application::OpenURL("amzn://apps/android?p=" + appid);
  }
}

void AndroidExt::SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                             const std::string& negativeButton, std::function<void(bool)> callback) {
  if (!negativeButton.empty()) ShowAlert(title, message, positiveButton, negativeButton, std::move(callback));
  else ShowAlert(title, message, positiveButton, std::move(callback));
}

void AndroidExt::ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                           std::function<void(bool)> callback) {
  ShowAlert(title, message, positiveButton, "", std::move(callback));
}

// Reserves the pending slot first, then opens the dialog. A call made while another alert is
// pending, or off Android, returns without ever running its callback.
void AndroidExt::ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                           const std::string& negativeButton, std::function<void(bool)> callback) {
  auto& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (s.alertCallback) {
      engine::Log::Info("alertCallBack is not null!! 2nd call is ignored..");
      return;
    }
    if (!IsAndroid()) return;
    s.alertCallback = std::move(callback);
    s.positiveButton = positiveButton;
  }
  // The Java calls run outside the lock, because the click and cancel handlers take the same
  // mutex.
  try {
    AndroidJavaObject helper(HelperClass);
    auto manager = std::make_shared<NativeInterfaceManager>();
    manager->onAlertButtonClicked.Add({manager.get(), "alert"}, &OnAlertClicked);
    manager->onAlertButtonCanceled.Add({manager.get(), "cancel"}, &OnAlertCanceled);
    helper.CallStatic("setListener", engine::android::ProxyPtr(manager));
    helper.CallStatic("showAlert", title, message, positiveButton, negativeButton);
  } catch (...) {
    // The dialog never opened: do not leave an alert pending that would swallow every later one.
    std::lock_guard lock(s.mutex);
    s.alertCallback = nullptr;
    // The caller still learns of the failure; the native facade logs it.
    throw;
  }
}

float AndroidExt::GetUsedMemoryByMegabytes() {
  return static_cast<float>(AndroidJavaObject(HelperClass).CallStatic<int64_t>("getPSS"));
}

int AndroidExt::GetBundleVersionCode() {
  return AndroidJavaObject(HelperClass).CallStatic<int>("GetBundleVersionCode");
}

bool AndroidExt::IsAlertPending() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.alertCallback != nullptr;
}
