// The collection events' screens on plain objects: the time-attack test of a pack, a banner's
// pictures, gauge and fly-in, the event pop-up's slots and the Christmas windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/util/date_time.h"
#include "live/events/event_banner.h"
#include "live/events/event_buttons.h"
#include "live/events/event_controller.h"
#include "live/events/event_popup_handler.h"
#include "live/events/xmas_gift.h"
#include "puzzle/data/level_data.h"

namespace {

// The category is compared with its case, so "time" doesn't match. A pack without a category and a
// null pack both give false.
TEST(EventControllerPacks, OnlyTheTimeCategoryIsATimeAttack) {
  struct Case {
    std::optional<std::string> category;
    bool timeAttack;
  } cases[] = {{"TIME", true}, {"time", false}, {"BASIC", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    auto pack = std::make_shared<Data::Package>();
    pack->packCategory = c.category;
    EXPECT_EQ(EventController::IsPackTimeAttack(pack.get()), c.timeAttack) << c.category.value_or("<none>");
  }
  EXPECT_FALSE(EventController::IsPackTimeAttack(nullptr));
}

// Gives each test a world with its own store file and the events set up on 10 March 2026. The
// screens are assembled from bare objects, so child names must match the ones their components
// look for.
class EventScreensTest : public ::testing::Test {
 protected:
  EventScreensTest() {
    dir_ = std::filesystem::temp_directory_path() / ("event_screens_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    engine::World::Options o;
    o.prefsPath = dir_ / "prefs.db";
    world = std::make_unique<engine::World>(o);
    // Comes after the world is created and before the clock is set; the install date is then
    // touched at a known time, before a test moves the clock on.
    EventController::InitEvents();
    At("2026-03-10 08:00:00");
    EventController::installdate();
  }
  ~EventScreensTest() override {
    // The world goes first, because its store file lies in the directory removed below. The error
    // code keeps a failed removal from throwing out of the destructor.
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void At(const std::string& now) {
    world->clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  template <class T>
  T* Part(engine::GameObject* parent, const std::string& name) {
    return world->CreateGameObject(name, parent)->AddComponent<T>();
  }
  // The banner component is added last, when its children are already there. The gauge sits one
  // level deeper than the others, under gageRoot.
  EventBanner* MakeBanner() {
    auto* go = world->CreateGameObject("banner");
    Part<engine::SpriteRenderer>(go, "bg");
    Part<engine::SpriteRenderer>(go, "icon");
    Part<engine::SpriteRenderer>(world->CreateGameObject("gageRoot", go), "gage");
    Part<engine::TextMesh>(go, "progress");
    return go->AddComponent<EventBanner>();
  }
  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world;
};

TEST_F(EventScreensTest, BannerPicturesGaugeAndText) {
  auto* banner = MakeBanner();
  At("2026-03-11 08:00:00");
  engine::PlayerPrefs::SetInt("pipe0colorset", 3);  // Blue
  struct Case {
    const char* type;
    const char* bg;
    const char* icon;
    // One banner is used for all three types. As pipe follows time, its 0 also shows that Init
    // undoes the tilt of 10 left by the type before.
    float rotation;
  } cases[] = {{"star", "bg_bannericon_blue", "img_star_event", 0},
               {"time", "bg_bannericon_star", "img_sandclock_event", 10},
               {"pipe", "bg_bannericon_star", "img_pipe_blue", 0}};
  for (const auto& c : cases) {
    banner->Init(c.type);
    EXPECT_EQ(banner->imgBg->spriteName, c.bg) << c.type;
    EXPECT_EQ(banner->imgSpr->spriteName, c.icon) << c.type;
    EXPECT_FLOAT_EQ(banner->imgSpr->transform().localRotationZ, c.rotation) << c.type;
  }
  banner->Init("star");
  EXPECT_EQ(banner->txtProgress->text, "0/10");
  EXPECT_FALSE(banner->gageSpr->gameObject()->activeSelf()) << "hidden at 0";
  // 12 has passed the first goal of 10, so the next is 15.
  engine::PlayerPrefs::SetInt("star0collect", 12);
  banner->Init("star");
  EXPECT_EQ(banner->txtProgress->text, "12/15");
  // 12/15 is 0.8 of the way from the smallest to the full width: 14.86 + 69.94 * 0.8 = 70.812.
  EXPECT_NEAR(banner->gageSpr->size.x, 14.86f + (84.8f - 14.86f) * 0.8f, 1e-3);
  EXPECT_FLOAT_EQ(banner->gageSpr->size.y, 18.52f);
  // 12 + 2 = 14 stays below 15, while 12 + 3 reaches it, so meeting the goal exactly is enough.
  EXPECT_FALSE(banner->MayNextOver(2));
  EXPECT_TRUE(banner->MayNextOver(3));
  // Shows the full step although the stored count is still 12.
  banner->SetFull();
  EXPECT_EQ(banner->txtProgress->text, "15/15");
  // 30 leaves no further goal, so the text changes from numbers to a word and the share stays at
  // 1.
  engine::PlayerPrefs::SetInt("star0collect", 30);
  banner->Init("star");
  EXPECT_EQ(banner->txtProgress->text, "Finish");
  EXPECT_FLOAT_EQ(banner->percent, 1);
}

TEST_F(EventScreensTest, TheTwinArrivesAfterAFifthOfASecondThenHides) {
  auto* banner = MakeBanner();
  banner->Init("pipe");
  ASSERT_NE(banner->twinObj, nullptr);
  int closed = 0;
  banner->ComingObj({0, 1, -5}, [&] { ++closed; });
  // 11 ticks are 0.183 s, just short of the 0.2 s flight; the 3 further ticks make 0.233 s. The
  // margin on both sides avoids depending on the exact frame of arrival.
  for (int i = 0; i < 11; ++i) world->Tick(1.0f / 60);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(banner->twinObj->activeSelf());
  // The twin started at y = 1, so a smaller value shows that it is already moving.
  EXPECT_LT(banner->twinObj->transform().localPosition.y, 1.0f);
  for (int i = 0; i < 3; ++i) world->Tick(1.0f / 60);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(banner->twinObj->activeSelf());
  world->Tick(1.0f / 60);
  EXPECT_EQ(closed, 1) << "once";
}

TEST_F(EventScreensTest, SlotsFollowProgressAndTakenFlags) {
  auto* root = world->CreateGameObject("EventPopup");
  // Each slot gets its renderer and children before its SlotControl, and the pop-up handler is
  // added after all five.
  for (int i = 0; i < 5; ++i) {
    auto* slot = world->CreateGameObject("slot" + std::to_string(i), root);
    slot->AddComponent<engine::SpriteRenderer>();
    Part<engine::SpriteRenderer>(slot, "icon");
    world->CreateGameObject("achieve", slot);
    slot->AddComponent<SlotControl>();
  }
  Part<engine::TextMesh>(root, "progress");
  auto* popup = root->AddComponent<EventPopupHandler>();
  // With 45 collected, slots 0 and 1 are reached and the current goal is 60, which belongs to slot
  // 2. Slot 0 is already taken, so slot 1 is the only one to collect.
  engine::PlayerPrefs::SetInt("pipe0collect", 45);
  engine::PlayerPrefs::SetInt("pipe0slot0", 1);
  popup->type = "pipe";
  popup->InvalidateSlots();
  const char* sprites[] = {"img_giftbox_1", "img_giftbox_2", "img_giftbox_3", "img_giftbox_3", "img_giftbox_3"};
  const bool available[] = {false, true, false, false, false};
  const float bright[] = {0.5f, 1, 1, 0.5f, 0.5f};  // taken dim, available, the current step, later dim
  for (int i = 0; i < 5; ++i) {
    auto* s = popup->slotControls[static_cast<size_t>(i)];
    EXPECT_EQ(s->sprIcon->spriteName, sprites[i]) << i;
    EXPECT_EQ(s->isAvailableGet, available[i]) << i;
    EXPECT_EQ(s->runScale, available[i]) << i;
    EXPECT_FLOAT_EQ(s->sprIcon->color.r, bright[i]) << i;
    // Only the taken slot is marked as gained; one that is merely available is not.
    EXPECT_EQ(s->gain, i == 0) << i;
  }
  EXPECT_EQ(popup->txtProgress->text, "45/60");
}

TEST_F(EventScreensTest, BlinkCountFollowsRowsAndTheirRemoval) {
  // 20 is enough for the first gift, so both rows blink and each adds one to the shared count.
  engine::PlayerPrefs::SetInt("pipe0collect", 20);
  auto* a = world->CreateGameObject("a")->AddComponent<EventButtons>();
  auto* b = world->CreateGameObject("b")->AddComponent<EventButtons>();
  a->Init("pipe");
  b->Init("pipe");
  EXPECT_EQ(EventButtons::activeBlinkCount(), 2);
  // The flag alone changes nothing on screen: row a drops out when it runs Init again, while b
  // still counts as blinking.
  engine::PlayerPrefs::SetInt("pipe0slot0", 1);
  a->Init("pipe");
  EXPECT_EQ(EventButtons::activeBlinkCount(), 1);
  // The row is destroyed while still counted, so its removal has to take it off the shared count.
  world->Destroy(b->gameObject());
  world->Tick(1.0f / 60);
  EXPECT_EQ(EventButtons::activeBlinkCount(), 0) << "a destroyed row leaves the count";
}

TEST_F(EventScreensTest, ChristmasWindowsAreExclusive) {
  // Both limits of each window are excluded. The eve runs from 18:00:01 to 23:59:59 on the 24th,
  // and Christmas starts at 12:00:01 on the 25th and is over at midnight. Between them neither
  // holds, as at 11:00.
  struct Case {
    const char* now;
    bool eve, xmas;
  } cases[] = {{"2018-12-24 18:00:00", false, false}, {"2018-12-24 18:00:01", true, false},
               {"2018-12-24 23:59:59", true, false},  {"2018-12-25 00:00:00", false, false},
               {"2018-12-25 11:00:00", false, false}, {"2018-12-25 12:00:00", false, false},
               {"2018-12-25 12:00:01", false, true},  {"2018-12-26 00:00:00", false, false}};
  for (const auto& c : cases) {
    At(c.now);
    EXPECT_EQ(xmas::IsEve(), c.eve) << c.now;
    EXPECT_EQ(xmas::IsXmas(), c.xmas) << c.now;
  }
}

}  // namespace
