/*
 * Checks the random tools, the staged activation of updates and the orientation observer, each
 * against a fresh engine world that holds the clock, preferences and screen they depend on. The
 * random tests compare against a known number sequence or restart from a known state. The
 * activation tests derive a delay in days from the vendor id and move the world's clock to see it
 * expire. The orientation tests change the screen or the system lock, run frames and look at what
 * the observer reports and sets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/util/date_time.h"
#include "presentation/legacy_kit/omb_random.h"
#include "presentation/legacy_kit/orientation_observer.h"
#include "sdk/android/android_device.h"

namespace {

using ::testing::ElementsAre;
using engine::ScreenOrientation;

// Stands in for the native layer and answers with a fixed vendor id, so the indexes and delays
// derived from it can be predicted.
class Vendor : public NativeInterfaceBase {
 public:
  explicit Vendor(std::string id) : id_(std::move(id)) {}
  std::string VendorIdentifier() override { return id_; }

 private:
  std::string id_;
};

void UseVendor(const std::string& id) { NativeInterface::SetImpl(std::make_shared<Vendor>(id)); }

TEST(OmbToolRandom, SeededRandIsTheRuntimeSequence) {
  engine::World world;
  OmbCommon::OmbTool::SetSeed(1);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(OmbCommon::OmbTool::Rand(0, 32768));
  // These are the first values of the Microsoft C runtime's rand after seed 1. One step gives
  // 214013 + 2531011 = 2745024, and its upper bits, 2745024 / 65536, are 41.
  EXPECT_THAT(got, ElementsAre(41, 18467, 6334, 26500));
  const int32_t state = OmbCommon::OmbTool::Seed();
  EXPECT_EQ(OmbCommon::OmbTool::Rand(5, 5), 5);
  EXPECT_EQ(OmbCommon::OmbTool::Seed(), state) << "an empty range takes no step";
  int32_t mine = 1;
  EXPECT_EQ(OmbCommon::OmbTool::MS_Rand(mine), 41);
  EXPECT_EQ(OmbCommon::OmbTool::Seed(), state) << "a caller's own state is apart";
  const int r = OmbCommon::OmbTool::Rand(5, 3);
  EXPECT_TRUE(r == 5 || r == 6) << r;
  // Reversed bounds at the ends of the range wrap as the runtime does, never overflow.
  OmbCommon::OmbTool::SetSeed(1);
  // The first draw is 41: adding 1 to INT32_MAX wraps to INT32_MIN, and the other 40 are added to
  // that.
  EXPECT_EQ(OmbCommon::OmbTool::Rand(INT32_MAX, 1), INT32_MIN + 40);
  OmbCommon::OmbTool::SetSeed(1);
  // The span here is 2^32 - 1, more than int32_t holds, and the draw of 41 still comes through
  // unreduced.
  EXPECT_EQ(OmbCommon::OmbTool::Rand(INT32_MIN, INT32_MAX), INT32_MIN + 41);
}

TEST(OmbToolRandom, UseSeedAloneStartsFromZero) {
  engine::World world;
  OmbCommon::OmbTool::SetUseSeed(true);
  int32_t zero = 0;
  // The range of 32768 covers the whole output of MS_Rand, so Rand passes the raw draw on and the
  // two can be compared directly.
  EXPECT_EQ(OmbCommon::OmbTool::Rand(0, 32768), OmbCommon::OmbTool::MS_Rand(zero));
}

TEST(OmbToolRandom, MSRandomKeepsA64BitState) {
  engine::World world;
  Ombrix::MSRandom r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.seed, 1 * 214013 + 2531011);
  EXPECT_EQ(r.Next(3, 3), 3);
  EXPECT_EQ(r.seed, 2745024) << "no step for an empty range";
}

TEST(OmbToolRandom, EveryIndexOnceUntilTheActionSaysStop) {
  engine::World world;
  std::vector<int> seen;
  OmbCommon::OmbTool::ExecuteForEachRandomIndex(2, 5, [&](int i) {
    seen.push_back(i);
    return true;
  });
  // The order is random, so the indexes are sorted before comparing. Both bounds belong to the
  // range.
  std::sort(seen.begin(), seen.end());
  EXPECT_THAT(seen, ElementsAre(2, 3, 4, 5));
  int calls = 0;
  // The comma expression counts the call and then returns false, which stops the walk after the
  // first index.
  OmbCommon::OmbTool::ExecuteForEachRandomIndex(0, 9, [&](int) { return ++calls, false; });
  EXPECT_EQ(calls, 1);
  // Reversed bounds hold no index, so the action is not called and the count stays at 1.
  OmbCommon::OmbTool::ExecuteForEachRandomIndex(3, 1, [&](int) { return ++calls, true; });
  EXPECT_EQ(calls, 1);
}

TEST(OmbToolRandom, UniqueIndexSumsTheVendorId) {
  struct Case {
    const char* vid;
    int max, index;
  };
  // The bytes of "abc" sum to 97 + 98 + 99 = 294, and 294 % 10 = 4. A maximum of 0 leaves the sum
  // unreduced. Each byte outside ASCII counts as 63, the code of a question mark, so the two-byte
  // letter adds 126.
  for (const Case& c : {Case{"abc", 10, 4}, Case{"abc", 0, 294}, Case{"", 10, 0}, Case{"a\xC3\xA9", 1000, 97 + 63 + 63}}) {
    engine::World world;
    UseVendor(c.vid);
    EXPECT_EQ(OmbCommon::OmbTool::GetUniqueIndex(c.max), c.index) << c.vid << " " << c.max;
    EXPECT_EQ(IncrementalUpdate::GetSeedIdx(c.max), c.index);
  }
}

TEST(IncrementalUpdateTest, NewDevicesAtOnceOthersAfterTheirDelay) {
  engine::World world;
  world.clock().SetUtcNow(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours(12));
  UseVendor("abc");  // 294: 4 days of 10, 0 days of 7
  EXPECT_TRUE(IncrementalUpdate::IsActive("fresh", 10)) << "no install date: a new device";
  world.prefs().SetString("installed", "2026-03-10 08:00:00");
  EXPECT_TRUE(IncrementalUpdate::IsActive("installDay", 10));
  EXPECT_EQ(world.prefs().GetString("installDay"), "2026-03-10 12:00:00") << "installed today: at once";
  world.prefs().SetString("installed", "2026-03-01 09:00:00");
  // Installed on an earlier day, the device gets its full delay of 4 days counted from now, and
  // that date is stored under the key.
  EXPECT_FALSE(IncrementalUpdate::IsActive("late", 10));
  EXPECT_EQ(world.prefs().GetString("late"), "2026-03-14 12:00:00");
  // 294 % 7 = 0, so this device has no delay and is active at once.
  EXPECT_TRUE(IncrementalUpdate::IsActive("weekly", 7));
  // This reaches the stored time exactly, which already counts as active. A date worked out anew
  // would again lie 4 days ahead.
  world.clock().SetUtcNow(world.clock().UtcNow() + std::chrono::hours(24 * 4));
  EXPECT_TRUE(IncrementalUpdate::IsActive("late", 10)) << "the stored date is kept";
  world.prefs().SetString("odd", "not a date");
  EXPECT_FALSE(IncrementalUpdate::IsActive("odd", 10));
}

class OrientationTest : public ::testing::Test {
 protected:
  OrientationTest() {
    auto* camGo = world_.CreateGameObject("cam");
    camGo->tag = "MainCamera";
    camGo->AddComponent<engine::Camera>();
    kit_ = camGo->AddComponent<engine::SpriteKitCamera>();
  }
  OrientationObserver* Observe() {
    auto* o = world_.CreateGameObject("observer")->AddComponent<OrientationObserver>();
    // The handler is added after the observer exists, so a change raised while it is being created
    // is not recorded.
    OrientationObserver::onChange().Add({this, "test"}, [this](ScreenOrientation o) { told_.push_back(o); });
    return o;
  }
  engine::World world_;
  engine::SpriteKitCamera* kit_;
  std::vector<ScreenOrientation> told_;
};

TEST_F(OrientationTest, TurningToLandscapeIsToldOnceTheScreenIsWide) {
  Observe();
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(kit_->nativeResolutionWidth, 640);
  // This changes the orientation but not the resolution. The observer adapts the camera at the
  // next frame, yet holds back its event until the screen is wider than high.
  engine::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  world_.Tick(0.02f);
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(kit_->nativeResolutionWidth, 960);
  EXPECT_EQ(kit_->nativeResolutionHeight, 640);
  world_.Tick(0.02f);
  EXPECT_TRUE(told_.empty()) << "the screen is still high";
  engine::Screen::SetResolution(1920, 1080);
  world_.Tick(0.02f);
  EXPECT_TRUE(told_.empty()) << "seen wide this frame, told at the next";
  world_.Tick(0.02f);
  EXPECT_THAT(told_, ElementsAre(ScreenOrientation::LandscapeLeft));
}

TEST_F(OrientationTest, TheSystemLockForcesPortrait) {
  // The screen is already turned and the system lock set before the observer exists, so it has to
  // correct the orientation as it starts.
  engine::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  engine::Screen::SetResolution(1920, 1080);
  sdk::android::AndroidDevice::Current().rotationLock = true;
  Observe();
  EXPECT_TRUE(OrientationObserver::androidLock());
  EXPECT_TRUE(OrientationObserver::IsPortrate());
  EXPECT_EQ(engine::Screen::orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(OrientationObserver::Orientation(), ScreenOrientation::Portrait);
  EXPECT_FALSE(engine::Screen::Settings().autorotateToLandscapeLeft);
  OrientationObserver::OrientationLock(false);
  EXPECT_FALSE(engine::Screen::Settings().autorotateToLandscapeLeft) << "the system lock holds";
  sdk::android::AndroidDevice::Current().rotationLock = false;
  // Regaining focus is the point where the released system lock takes effect and rotation is
  // allowed again.
  world_.SendApplicationFocus(true);
  EXPECT_TRUE(engine::Screen::Settings().autorotateToLandscapeLeft);
  EXPECT_EQ(engine::Screen::orientation(), ScreenOrientation::AutoRotation);
}

}  // namespace
