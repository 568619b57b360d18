/*
 * Answers Java bridge calls from the AndroidDevice service of the current world. Install fills a
 * class registry with definitions and an activity, and calls made through them either read a
 * scripted field or add to a record. The lambdas look the service up when a call arrives, so a
 * script change shows in the next answer. Listeners travel the other way: a Java call stores a
 * proxy in the service, and ClickAlertButton, CancelAlert and TrimMemory invoke it later.
 */
#include "sdk/android/android_device.h"

#include <functional>
#include <map>

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace sdk::android {

using engine::android::JavaArgs;
using engine::android::JavaClassDef;
using engine::android::JavaClassRegistry;
using engine::android::JavaObject;
using engine::android::JavaObjectPtr;
using engine::android::JavaValue;

namespace {

// A stand-in object answering instance calls from a table.
class TableObject : public JavaObject {
 public:
  using Method = std::function<JavaValue(const JavaArgs&)>;
  TableObject(std::string className, std::map<std::string, Method> methods)
      : JavaObject(std::move(className)), methods_(std::move(methods)) {}
  // The table is tried first; a name it lacks goes to the base class, so JavaObject::Call decides
  // what an unlisted method does.
  JavaValue Call(const std::string& method, const JavaArgs& args) override {
    auto it = methods_.find(method);
    if (it == methods_.end()) return JavaObject::Call(method, args);
    return it->second(args);
  }

 private:
  std::map<std::string, Method> methods_;
};

JavaObjectPtr Make(std::string className, std::map<std::string, TableObject::Method> methods = {}) {
  return std::make_shared<TableObject>(std::move(className), std::move(methods));
}

// Takes the text after the last dash: "zh-Hant-TW" gives "TW". A name without a dash gives an
// empty string.
std::string CultureCountry() {
  const std::string& name = engine::Application::cultureName();
  const auto dash = name.rfind('-');
  return dash == std::string::npos ? std::string() : name.substr(dash + 1);
}

// Cuts at the first dash: "zh-Hant-TW" gives "zh". Without a dash find returns npos, and substr
// keeps the whole name.
std::string CultureLanguage() {
  const std::string& name = engine::Application::cultureName();
  return name.substr(0, name.find('-'));
}

// Each call builds a new object, but the lambdas hold no state, so separate vibrators write to the
// same record.
JavaObjectPtr MakeVibrator() {
  return Make(kVibratorClass,
              {{"vibrate",
                [](const JavaArgs& a) -> JavaValue {
                  AndroidDevice::Current().vibrations.push_back(engine::android::ArgLong(a, 0));
                  return {};
                }},
               {"cancel",
                [](const JavaArgs&) -> JavaValue {
                  ++AndroidDevice::Current().vibrationCancels;
                  return {};
                }},
               {"hasVibrator", [](const JavaArgs&) -> JavaValue { return AndroidDevice::Current().hasVibrator; }}});
}

// The display metrics that "getMetrics" fills.
class DisplayMetrics : public JavaObject {
 public:
  DisplayMetrics() : JavaObject("android.util.DisplayMetrics") {}
  float ydpi = 0;
  JavaValue Get(const std::string& field) override {
    if (field == "ydpi") return ydpi;
    return JavaObject::Get(field);
  }
};

JavaObjectPtr MakeWindowManager() {
  auto display = Make("android.view.Display", {{"getMetrics", [](const JavaArgs& a) -> JavaValue {
                                                  if (a.empty()) return {};
                                                  // The result goes into the object passed in, not
                                                  // into the return value. An argument that holds no
                                                  // DisplayMetrics is left untouched.
                                                  if (auto* o = std::get_if<JavaObjectPtr>(&a[0]))
                                                    if (auto* m = dynamic_cast<DisplayMetrics*>(o->get()))
                                                      m->ydpi = AndroidDevice::Current().ydpi;
                                                  return {};
                                                }}});
  // The captured shared pointer keeps the display alive, and repeated calls on one window manager
  // return the same display.
  return Make("android.view.WindowManager",
              {{"getDefaultDisplay", [display](const JavaArgs&) -> JavaValue { return display; }}});
}

// The application and resolver are made once and captured, so they keep their identity across
// calls; the window manager and vibrator are built anew for each call.
JavaObjectPtr MakeActivity() {
  auto application = Make("android.app.Application",
                          {{"SetListener", [](const JavaArgs& a) -> JavaValue {
                              AndroidDevice::Current().memoryListener = engine::android::ArgProxy(a, 0);
                              return {};
                            }}});
  auto resolver = Make("android.content.ContentResolver");
  return Make(kActivityClass,
              {{"getApplication", [application](const JavaArgs&) -> JavaValue { return application; }},
               {"getContentResolver", [resolver](const JavaArgs&) -> JavaValue { return resolver; }},
               {"getWindowManager", [](const JavaArgs&) -> JavaValue { return MakeWindowManager(); }},
               {"getSystemService", [](const JavaArgs& a) -> JavaValue {
                  if (engine::android::ArgString(a, 0) == "vibrator") return MakeVibrator();
                  return {};
                }}});
}

void Install(JavaClassRegistry& registry) {
  registry.currentActivity = MakeActivity();

  JavaClassDef ext;
  // The object's method table is empty, so an instance call on it falls through to
  // JavaObject::Call; the operations below are static.
  ext.construct = [](const JavaArgs&) { return Make(kOmbrixExtClass); };
  ext.staticMethods["OpenStore"] = [](const JavaArgs& a) -> JavaValue {
    AndroidDevice::Current().openedStores.push_back(engine::android::ArgString(a, 0));
    return {};
  };
  ext.staticMethods["setListener"] = [](const JavaArgs& a) -> JavaValue {
    AndroidDevice::Current().nativeListener = engine::android::ArgProxy(a, 0);
    return {};
  };
  ext.staticMethods["showAlert"] = [](const JavaArgs& a) -> JavaValue {
    using engine::android::ArgString;
    AndroidDevice::Current().alerts.push_back({ArgString(a, 0), ArgString(a, 1), ArgString(a, 2), ArgString(a, 3)});
    return {};
  };
  ext.staticMethods["getPSS"] = [](const JavaArgs&) -> JavaValue { return AndroidDevice::Current().pssMegabytes; };
  ext.staticMethods["GetBundleVersionCode"] = [](const JavaArgs&) -> JavaValue {
    return AndroidDevice::Current().bundleVersionCode;
  };
  ext.staticMethods["init"] = [](const JavaArgs&) -> JavaValue { return AndroidDevice::Current().asyncTaskExists; };
  ext.staticMethods["isRotationLock"] = [](const JavaArgs&) -> JavaValue { return AndroidDevice::Current().rotationLock; };
  registry.Register(kOmbrixExtClass, std::move(ext));

  JavaClassDef metrics;
  metrics.construct = [](const JavaArgs&) -> JavaObjectPtr { return std::make_shared<DisplayMetrics>(); };
  registry.Register("android.util.DisplayMetrics", std::move(metrics));

  JavaClassDef locale;
  locale.staticMethods["getDefault"] = [](const JavaArgs&) -> JavaValue {
    // The country is worked out when getCountry runs, so a locale object already held follows
    // later changes. An override set to an empty string still counts as set and hides the
    // culture's region.
    return Make(kLocaleClass, {{"getCountry",
                                [](const JavaArgs&) -> JavaValue {
                                  auto& device = AndroidDevice::Current();
                                  return device.localeCountry ? *device.localeCountry : CultureCountry();
                                }},
                               {"getLanguage", [](const JavaArgs&) -> JavaValue { return CultureLanguage(); }}});
  };
  registry.Register(kLocaleClass, std::move(locale));

  JavaClassDef secure;
  secure.staticMethods["getString"] = [](const JavaArgs& a) -> JavaValue {
    // The setting's name is argument 1; argument 0 is not looked at. The search runs from the
    // front, so the first of two equal names wins, and an unknown name gives an empty value.
    const std::string name = engine::android::ArgString(a, 1);
    for (auto& [k, v] : AndroidDevice::Current().secureSettings)
      if (k == name) return v;
    return {};
  };
  registry.Register(kSecureSettingsClass, std::move(secure));
}

// Initialising this constant is what registers Install; its value is not read afterwards, hence
// maybe_unused.
[[maybe_unused]] const bool installed = JavaClassRegistry::AddInstaller(&Install);

// The listener must not be null, which the three callers test first. They drop the returned value,
// so the listener's answer does not change their result.
JavaValue Report(const engine::android::ProxyPtr& listener, const std::string& method, JavaArgs args) {
  return listener->Invoke(method, args);
}

}  // namespace

AndroidDevice& AndroidDevice::Current() { return engine::World::Current().Service<AndroidDevice>(); }

bool AndroidDevice::ClickAlertButton(const std::string& label) {
  if (!nativeListener) return false;
  Report(nativeListener, "alertButtonClicked", {label});
  return true;
}

bool AndroidDevice::CancelAlert() {
  if (!nativeListener) return false;
  Report(nativeListener, "alertButtonCanceled", {});
  return true;
}

bool AndroidDevice::TrimMemory(int level, const std::string& pss) {
  if (!memoryListener) return false;
  // The cast picks the 32-bit integer type for the bridge value; the listener gets the level
  // first, then the memory text.
  Report(memoryListener, "onTrimMemory", {static_cast<int32_t>(level), pss});
  return true;
}

// Registers directly in the current registry, apart from Install. The id is copied into both
// lambdas because they outlive the reference parameter.
void InstallAdvertisingIdClient(const std::string& id) {
  JavaClassDef client;
  client.staticMethods["getAdvertisingIdInfo"] = [id](const JavaArgs&) -> JavaValue {
    return Make("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info",
                {{"getId", [id](const JavaArgs&) -> JavaValue { return id; }}});
  };
  JavaClassRegistry::Current().Register(kAdvertisingIdClientClass, std::move(client));
}

}  // namespace sdk::android
