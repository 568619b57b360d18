#include "engine/android/java_bridge.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "sdk/android/android_device.h"
#include "sdk/android/local_notification.h"

namespace {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using engine::android::JavaException;
using sdk::android::AndroidDevice;

// Logs each callback as its name, plus ":" and the first argument if there is one, so comparing
// one list checks names, arguments and order. Further arguments are dropped, and the empty result
// means the caller gets no value back.
class RecordingProxy : public engine::android::AndroidJavaProxy {
 public:
  RecordingProxy() : AndroidJavaProxy(sdk::android::kNativeInterfaceListener) {}
  engine::android::JavaValue Invoke(const std::string& method, const engine::android::JavaArgs& args) override {
    calls.push_back(method + (args.empty() ? "" : ":" + engine::android::ArgString(args, 0)));
    return {};
  }
  std::vector<std::string> calls;
};

TEST(JavaBridge, StandInClassesAnswerByName) {
  engine::World world;
  // Looks everything up again on each call, so a setting changed between two calls shows in the
  // second.
  auto country = [] {
    return AndroidJavaClass("java.util.Locale").CallStatic<AndroidJavaObject>("getDefault").Call<std::string>("getCountry");
  };
  EXPECT_EQ(country(), "US") << "the region of the current culture";
  engine::Application::Settings().cultureName = "th-TH";
  EXPECT_EQ(country(), "TH");
  // The device's own country wins over the culture, which is still th-TH here.
  AndroidDevice::Current().localeCountry = "DE";
  EXPECT_EQ(country(), "DE");

  auto activity = AndroidJavaClass(engine::android::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
  ASSERT_TRUE(activity);
  AndroidDevice::Current().secureSettings = {{"advertising_id", "amzn-1"}};
  auto resolver = activity.Call<AndroidJavaObject>("getContentResolver");
  EXPECT_EQ(AndroidJavaClass(sdk::android::kSecureSettingsClass).CallStatic<std::string>("getString", resolver, "advertising_id"),
            "amzn-1");
  // The null arrives as an empty std::string, so through this call a missing setting looks the
  // same as an empty one.
  EXPECT_EQ(AndroidJavaClass(sdk::android::kSecureSettingsClass).CallStatic<std::string>("getString", resolver, "other"),
            "") << "a missing setting is null";

  auto vibrator = activity.Call<AndroidJavaObject>("getSystemService", "vibrator");
  vibrator.Call("vibrate", int64_t{40});
  vibrator.Call("cancel");
  EXPECT_TRUE(vibrator.Call<bool>("hasVibrator"));
  EXPECT_EQ(AndroidDevice::Current().vibrations, (std::vector<int64_t>{40}));
  EXPECT_EQ(AndroidDevice::Current().vibrationCancels, 1);

  AndroidJavaObject helper(sdk::android::kOmbrixExtClass);
  helper.CallStatic("OpenStore", "com.example");
  EXPECT_EQ(AndroidDevice::Current().openedStores, (std::vector<std::string>{"com.example"}));
  AndroidDevice::Current().pssMegabytes = 321;
  EXPECT_EQ(helper.CallStatic<int64_t>("getPSS"), 321);
}

// Each expected throw fails at a different step: finding the class, the method or the field,
// constructing, calling on null, and converting the result.
TEST(JavaBridge, MissingClassesMethodsAndFieldsThrow) {
  engine::World world;
  EXPECT_THROW(AndroidJavaClass{sdk::android::kAdvertisingIdClientClass}, JavaException)
      << "the advertising id client is absent on this platform";
  AndroidJavaClass locale("java.util.Locale");
  EXPECT_THROW(locale.CallStatic("nothing"), JavaException);
  EXPECT_THROW(locale.GetStatic<std::string>("nothing"), JavaException);
  EXPECT_THROW(AndroidJavaObject{"java.util.Locale"}, JavaException) << "no public constructor";
  EXPECT_THROW(AndroidJavaObject().Call("x"), JavaException) << "call on null";
  EXPECT_THROW(locale.CallStatic<int>("getDefault"), JavaException) << "a result of another type";
  // A known field that holds null is no error: GetStatic returns an object that tests false,
  // whereas an unknown field name throws.
  engine::android::JavaClassRegistry::Current().currentActivity = nullptr;
  EXPECT_FALSE(AndroidJavaClass(engine::android::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity"));
}

TEST(JavaBridge, ProxiesHearTheJavaSide) {
  engine::World world;
  auto proxy = std::make_shared<RecordingProxy>();
  EXPECT_FALSE(AndroidDevice::Current().ClickAlertButton("OK")) << "no listener yet";
  AndroidJavaObject helper(sdk::android::kOmbrixExtClass);
  helper.CallStatic("setListener", engine::android::ProxyPtr(proxy));
  helper.CallStatic("showAlert", "T", "M", "OK", "No");
  ASSERT_EQ(AndroidDevice::Current().alerts.size(), 1u);
  EXPECT_EQ(AndroidDevice::Current().alerts[0].negativeButton, "No");
  EXPECT_TRUE(AndroidDevice::Current().ClickAlertButton("OK"));
  // The click did not use up the alert: a cancel after it still succeeds and reaches the listener.
  EXPECT_TRUE(AndroidDevice::Current().CancelAlert());
  EXPECT_EQ(proxy->calls, (std::vector<std::string>{"alertButtonClicked:OK", "alertButtonCanceled"}));
}

// The inner block ends the first world before the second begins, so neither the installed class
// nor the changed number may carry over; 128 is the starting value.
TEST(JavaBridge, EachWorldStartsWithFreshStandIns) {
  {
    engine::World first;
    sdk::android::InstallAdvertisingIdClient("ad-1");
    AndroidDevice::Current().pssMegabytes = 1;
  }
  engine::World second;
  EXPECT_FALSE(engine::android::JavaClassRegistry::Current().Find(sdk::android::kAdvertisingIdClientClass));
  EXPECT_EQ(AndroidDevice::Current().pssMegabytes, 128);
}

TEST(JavaBridge, LocalNotificationRecordsHoldsByIndexAndCountsHandles) {
  engine::World world;
  using sdk::android::LocalNotification;
  auto& java = LocalNotification::Current();
  auto instance = [] {
    return AndroidJavaClass(sdk::android::kLocalNotificationClass).CallStatic<AndroidJavaObject>("instance");
  };
  {
    // Both handles live in this block, so their destructors have run before the count is expected
    // to be 0.
    auto a = instance();
    auto b = instance();
    EXPECT_EQ(a.object(), b.object()) << "one object";
    EXPECT_EQ(java.Handles(), 2);
    EXPECT_TRUE(a.Call<bool>("registNotification", "M", "T", "03/05/2025 14:07:09", true, 3, false, nullptr, "bg"));
    EXPECT_TRUE(a.Call<bool>("registNotification", "M2", "T2", "03/06/2025 14:07:09", true, 3, false, nullptr, nullptr));
    // The chosen answer holds for all later calls until it is changed. Under False nothing is
    // altered: index 4 is not added and index 3 is not removed.
    java.answer = LocalNotification::Answer::False;
    EXPECT_FALSE(a.Call<bool>("registNotification", "M", "T", "03/07/2025 00:00:00", true, 4, false, nullptr, nullptr));
    EXPECT_FALSE(a.Call<bool>("unregistNotification", 3)) << "not cancelled";
    java.answer = LocalNotification::Answer::Throw;
    EXPECT_THROW(a.Call<bool>("unregistNotification", 3), JavaException);
    // The answer is still Throw here, so the exception alone does not show that the signature was
    // checked; the number of recorded calls below does.
    EXPECT_THROW(a.Call<bool>("registNotification", "M", "T"), JavaException) << "the signature is fixed";
    EXPECT_THROW(a.Call<bool>("unregistNotification", "3"), JavaException);
  }
  EXPECT_EQ(java.Handles(), 0) << "released";
  ASSERT_EQ(java.scheduled.size(), 1u) << "held by index: the later one replaced the first";
  EXPECT_EQ(java.scheduled.at(3).message, "M2");
  EXPECT_EQ(java.scheduled.at(3).date, "03/06/2025 14:07:09");
  // Two accepted registrations, one refused registration, one refused cancel and one cancel that
  // threw make five, so a call is recorded whatever its answer. Index 3 is the refused cancel.
  ASSERT_EQ(java.calls.size(), 5u) << "calls with a wrong signature are not recorded";
  EXPECT_EQ(java.calls[0].background, std::optional<std::string>("bg"));
  EXPECT_EQ(java.calls[0].pictureName, std::nullopt);
  EXPECT_EQ(java.calls[3].method, "unregistNotification");
  java.answer = LocalNotification::Answer::True;
  EXPECT_TRUE(instance().Call<bool>("unregistNotification", 3));
  EXPECT_TRUE(java.scheduled.empty());
  EXPECT_TRUE(instance().Call<bool>("unregistNotification", 9)) << "nothing held there: still answers true";
}

}  // namespace
