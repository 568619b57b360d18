/*
 * Drives the static NativeInterface calls through AndroidExt against an in-memory Android device
 * and checks three results: what the device recorded, what PlayerPrefs holds and what was logged.
 * A test first sets device fields, settings or the platform, then makes the call, so the order of
 * those steps decides which path runs. Alerts are asynchronous: the call leaves a callback
 * pending, and a simulated click or cancel completes it later. The last tests cover a Java class
 * that cannot be found and low-memory notices.
 */
#include "foundation/runtime/native_interface.h"

#include <gtest/gtest.h>

#include <regex>

#include "device_fixture.h"
#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/android_ext.h"
#include "foundation/runtime/native_interface_manager.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/hash_util.h"
#include "sdk/android/android_device.h"

namespace {

using engine::PlayerPrefs;
using sdk::android::AndroidDevice;

class NativeInterfaceTest : public testutil::DeviceTest {};

// Matches a lower-case version 4 UUID followed by "_GUID": the third group must start with 4 and
// the fourth with 8, 9, a or b. The suffix keeps generated ids apart from advertising ids.
const std::regex kGuidId("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}_GUID");

// The hash is checked on its own first, so a broken Md5Hex shows up separately from a
// VendorIdentifier that hashes the wrong text.
TEST_F(NativeInterfaceTest, VendorIdIsTheMd5OfTheDeviceId) {
  EXPECT_EQ(foundation::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  PlayerPrefs::SetString("DeviceUniqueId", "abc");
  EXPECT_EQ(NativeInterface::VendorIdentifier(), "900150983cd24fb0d6963f7d28e17f72");
}

// Uses a plain TEST because each case needs its own configuration file and its own World. The
// stored id is tried first, then the source that belongs to the store type, and a generated id
// comes last. With {} as configuration no store is set, so the installed client's "ad-1" is not
// used and a GUID results.
TEST(NativeInterfaceIds, DeviceIdComesFromStoreAdvertisingIdOrANewGuid) {
  const auto root = testutil::TempFolder("device_ids");
  testutil::LogCapture log;
  struct Case {
    const char* name;
    const char* config;
    const char* stored;       // nullptr: nothing stored
    const char* advertising;  // nullptr: no advertising id client
    const char* amazonId;     // secure setting "advertising_id"
    const char* want;         // nullptr: a generated "_GUID" id
    const char* warning;
  } cases[] = {
      {"valid stored id kept", testutil::kGoogleConfig, "stored-1", "ad-1", "", "stored-1", nullptr},
      {"google, no client", testutil::kGoogleConfig, nullptr, nullptr, "", nullptr, "AdIdClient is null"},
      {"google client", testutil::kGoogleConfig, nullptr, "ad-1", "", "ad-1", nullptr},
      {"stored empty replaced", testutil::kGoogleConfig, "empty", "ad-2", "", "ad-2", nullptr},
      {"stored zeros replaced", testutil::kGoogleConfig, "00000000-0000-0000-0000-000000000000", "ad-3", "", "ad-3",
       nullptr},
      {"google all-zero id", testutil::kGoogleConfig, nullptr, "00000000-0000-0000-0000-000000000000", "", nullptr,
       "AdvertiserIdentifier : advertising_id is default value"},
      {"amazon secure setting", R"({"storeType": 3})", nullptr, nullptr, "amzn-1", "amzn-1", nullptr},
      {"amazon empty setting", R"({"storeType": "AmazonStore"})", nullptr, nullptr, "", nullptr,
       "AdvertiserIdentifier : advertising_id is null"},
      {"no store", R"({})", nullptr, "ad-1", "", nullptr, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // World below can read it.
    std::ofstream(root / "zarnplatform.configuration") << c.config;
    engine::World world(testutil::ResourcesAt(root));  // one world per case: table and stand-ins are per world
    // Drops the lines of earlier cases, whose warnings could otherwise satisfy this case's check.
    log.Clear();
    if (c.stored) PlayerPrefs::SetString("DeviceUniqueId", c.stored);
    if (c.advertising) sdk::android::InstallAdvertisingIdClient(c.advertising);
    // Tests the first character, so an empty amazonId leaves the secure settings untouched.
    if (*c.amazonId) AndroidDevice::Current().secureSettings = {{"advertising_id", c.amazonId}};
    const std::string id = AndroidExt::StaticAdvertiserIdentifier();
    if (c.want) EXPECT_EQ(id, c.want);
    else EXPECT_TRUE(std::regex_match(id, kGuidId)) << id;
    // Whichever source won, the id must have been written back, replacing a stored "empty" or
    // all-zero text.
    EXPECT_EQ(PlayerPrefs::GetString("DeviceUniqueId"), id);
    if (c.warning) {
      EXPECT_FALSE(log.From(std::string("AndroidExt.AdvertiserIdentifier fail : ") + c.warning).empty());
    }
    // For generated ids this shows that the second call reads the stored value, since a new GUID
    // would differ.
    EXPECT_EQ(AndroidExt::StaticAdvertiserIdentifier(), id) << "fixed once stored";
  }
  std::filesystem::remove_all(root);
}

// The first answer is kept, so changing the device locale to FR has no effect. After the switch to
// Linux and a new AndroidExt the answer is KR, neither the cached GB nor the device's FR.
TEST_F(NativeInterfaceTest, CountryIsCachedAndKoreaOffAndroid) {
  AndroidDevice::Current().localeCountry = "GB";
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "GB");
  EXPECT_TRUE(Logged("Current Locale : GB"));
  AndroidDevice::Current().localeCountry = "FR";
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "GB") << "cached for the process";

  engine::Application::Settings().platform = engine::RuntimePlatform::LinuxPlayer;
  NativeInterface::SetImpl(std::make_shared<AndroidExt>());
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "KR");
}

// Follows the single pending callback through click, refusal and cancel. Only a click on the
// positive label reports true; another label or a cancel reports false.
TEST_F(NativeInterfaceTest, OneAlertAtATimeAndTrueOnlyForThePositiveLabel) {
  PlatformContext context;
  // SetRecoverPoint is ignored until a context is initialised, so the recoverPoint checks below
  // depend on this call.
  context.Initialize();
  std::vector<std::string> results;
  // The tag is captured by value because the parameter is gone by the time the alert callback
  // runs; results is shared by reference.
  auto record = [&](const char* tag) { return [&, tag](bool ok) { results.push_back(std::string(tag) + (ok ? "+" : "-")); }; };

  NativeInterface::SystemAlert("Title", "Message", "Yes", "No", record("a"));
  EXPECT_EQ(context.recoverPoint, "alert");
  ASSERT_EQ(AndroidDevice::Current().alerts.size(), 1u);
  EXPECT_EQ(AndroidDevice::Current().alerts[0].negativeButton, "No");
  // The alert "a" is still open, so this call adds no dialog and its callback is dropped, not
  // queued.
  NativeInterface::SystemAlert("Again", "M", "Yes", "No", record("ignored"));
  EXPECT_TRUE(Logged("alertCallBack is not null!! 2nd call is ignored.."));
  EXPECT_EQ(AndroidDevice::Current().alerts.size(), 1u);
  AndroidDevice::Current().ClickAlertButton("Yes");
  AndroidDevice::Current().ClickAlertButton("Yes");  // a late second report calls nothing
  EXPECT_TRUE(Logged("alertButtonClickedEvent: Yes"));

  NativeInterface::ShowAlert("One", "button", "OK", record("b"));
  EXPECT_EQ(context.recoverPoint, "showalert");
  EXPECT_EQ(AndroidDevice::Current().alerts.back().negativeButton, "") << "no negative label: the empty text";
  // The dialog has no "No" button, yet any label other than "OK" counts as refusal, which gives
  // "b-".
  AndroidDevice::Current().ClickAlertButton("No");

  NativeInterface::SystemAlert("T", "M", "Yes", "No", record("c"));
  AndroidDevice::Current().CancelAlert();
  EXPECT_TRUE(Logged("alertCanceledEvent"));
  EXPECT_EQ(results, (std::vector<std::string>{"a+", "b-", "c-"}));
  EXPECT_FALSE(AndroidExt::IsAlertPending());
}

// Covers two ways to do nothing: AndroidExt on another platform opens no dialog, and the base
// implementation only logs. Neither runs the callback, so callers can't rely on getting an answer.
TEST_F(NativeInterfaceTest, AlertsDoNothingOffAndroid) {
  engine::Application::Settings().platform = engine::RuntimePlatform::LinuxPlayer;
  bool called = false;
  NativeInterface::SystemAlert("T", "M", "Yes", "No", [&](bool) { called = true; });
  EXPECT_TRUE(AndroidDevice::Current().alerts.empty());
  AndroidDevice::Current().ClickAlertButton("Yes");
  EXPECT_FALSE(called);
  NativeInterface::SetImpl(std::make_shared<NativeInterfaceBase>());
  NativeInterface::SystemAlert("Base", "M", "Yes", "No", [&](bool) { called = true; });
  EXPECT_TRUE(Logged("SystemAlert Base Fail : Not Impl."));
  EXPECT_FALSE(called);
}

TEST_F(NativeInterfaceTest, StoreMemoryAndVersionCodeThroughTheHelper) {
  NativeInterface::OpenStore("com.ombrix.pipepuzzle");
  EXPECT_EQ(AndroidDevice::Current().openedStores, (std::vector<std::string>{"com.ombrix.pipepuzzle"}));
  AndroidDevice::Current().pssMegabytes = 256;
  AndroidDevice::Current().bundleVersionCode = 42;
  EXPECT_EQ(NativeInterface::GetUsedMemoryByMegabytes(), 256.0f);
  EXPECT_EQ(Ombrix::Profile::UsedMemory(), 256.0f);
  EXPECT_EQ(NativeInterface::GetBundleVersionCode(), 42);
  EXPECT_EQ(NativeInterface::GetBundleVersion(), engine::Application::version());
  EXPECT_EQ(NativeInterface::GetBundleIdentifier(), engine::Application::identifier());
  EXPECT_FALSE(NativeInterface::IsMusicPlaying());
}

TEST_F(NativeInterfaceTest, AmazonStorePageOpensTheStoreLink) {
  // The configuration is read once per world, so it has to be written before the first call that
  // needs the store type.
  WriteConfig(R"({"storeType": "AmazonStore"})");
  NativeInterface::OpenStore("B00X");
  EXPECT_TRUE(AndroidDevice::Current().openedStores.empty());
  EXPECT_EQ(engine::Application::Settings().openedURLs, (std::vector<std::string>{"amzn://apps/android?p=B00X"}));
}

TEST_F(NativeInterfaceTest, BridgeFailuresAreLoggedAndLeaveNoAlertPending) {
  // Without the Java class every bridge call below fails. Each failure is logged and gives a zero
  // or no effect, and no exception reaches the caller.
  engine::android::JavaClassRegistry::Current().Unregister(sdk::android::kOmbrixExtClass);
  NativeInterface::OpenStore("x");
  EXPECT_EQ(NativeInterface::GetUsedMemoryByMegabytes(), 0.0f);
  EXPECT_EQ(NativeInterface::GetBundleVersionCode(), 0);
  bool called = false;
  NativeInterface::SystemAlert("T", "M", "Yes", "No", [&](bool) { called = true; });
  EXPECT_FALSE(AndroidExt::IsAlertPending()) << "a dialog that never opened must not block the next one";
  EXPECT_FALSE(called);
  // One line for each of the four calls: OpenStore, used memory, version code and the alert.
  EXPECT_EQ(Lines("NativeInterface.").size(), 4u);
  EXPECT_TRUE(Logged("NativeInterface.OpenStore failed: java.lang.ClassNotFoundException: com.ombrix.ombrixext.ombrixext"));
}

TEST_F(NativeInterfaceTest, MemoryReporterRelaysLowMemoryNotices) {
  engine::Application::Settings().systemMemorySize = 3000;
  MemoryReporter::StartReporting();
  ASSERT_TRUE(MemoryReporter::mr());
  // A second start only logs that the reporter is running.
  MemoryReporter::StartReporting();
  EXPECT_TRUE(Logged("MemoryReporter aleady running..."));
  // The device supplies the level and the used megabytes; the 3000 in the logged line comes from
  // systemMemorySize set above.
  ASSERT_TRUE(AndroidDevice::Current().TrimMemory(15, "812"));
  EXPECT_TRUE(Logged("MemoryReporter.OnTrimMemory(15) : 812/3000mb"));
}

}  // namespace
