// The cross-promotion strip: the row's order with and without the remote values, their checks,
// the rolling tile across restarts, the row's widths, impressions once a tile is fully on the
// screen, clicks 0.3 s after the release (never while the row is dragged) and no strip without
// running ads.
#include "live/promotion/cross_promotion_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tools/promo_strip.h"
#include "economy/ads/ad_manager.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/native_interface.h"
#include "live/promotion/cross_promotion.h"
#include "live/promotion/cross_promotion_frame.h"
#include "live/promotion/promotion_types.h"
#include "presentation/director/scene.h"
#include "sdk/cloud/cloud_services.h"
#include "tests/foundation/log_capture.h"
#include "tests/presentation/scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;
using Mode = CrossPromotionManager::CP_Mode;
using State = CrossPromotionManager::CP_State;

// Stands in for the platform's store opener: it records the requested ids in call order, so a test
// can check which page a click asked for and how often.
class StorePages : public NativeInterfaceBase {
 public:
  void OpenStore(const std::string& id) override { opened.push_back(id); }
  std::vector<std::string> opened;
};

// How a launch sets the strip up.
struct Options {
  std::vector<std::string> tiles{"A", "B", "C", "D", "E"};
  // W and H size the strip's area and aspect is screen width over height: 0.5625 on the fixed
  // height of 1920 gives a 1080 pixel wide screen.
  float W = 1000, H = 400, aspect = 0.5625f;
  // ads decides whether the ad manager is run, cloud whether the cloud start-up reports success or
  // failure, and amazon which store type goes into the configuration file.
  bool ads = true, cloud = true, amazon = false;
  std::map<std::string, std::string> remote;
};

Options Remote(std::map<std::string, std::string> values) {
  Options o;
  o.remote = std::move(values);
  return o;
}

// Gives each test its own folder for configuration and preferences. Launch may be called several
// times in one test; the folder stays, so a later launch reads what an earlier one stored.
class CrossPromotionTest : public ::testing::Test {
 protected:
  CrossPromotionTest() {
    // The process id and the test's name keep tests running in parallel from sharing one prefs.db.
    dir_ = fs::temp_directory_path() / ("cross_promotion_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    live::RegisterPromotionTypes();
  }
  ~CrossPromotionTest() override {
    // The ad manager goes before the world, and the world before the folder that holds its
    // prefs.db.
    ads_.reset();
    world_.reset();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing from the
    // destructor.
    fs::remove_all(dir_, ec);
  }

  // A new world on the same store (a restart), with the strip built and started.
  CrossPromotionManager& Launch(const Options& o = Options()) {
    // The old world is torn down before the new one opens the same prefs.db. Tests that launch
    // repeatedly call M() again afterwards instead of keeping a reference to the earlier manager.
    ads_.reset();
    world_.reset();
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the world below is created on this folder.
    std::ofstream(dir_ / "zarnplatform.configuration.json")
        << (o.amazon ? R"({"storeType": "AmazonStore"})" : R"({"storeType": "GoogleStore"})");
    engine::World::Options wo;
    wo.resourcesRoot = dir_;
    wo.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(wo);
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    // Adding 0.5 before the cast rounds to the nearest pixel: 0.6 * 1920 gives 1152 even if the
    // float product falls slightly short.
    engine::Screen::SetResolution(static_cast<int>(1920 * o.aspect + 0.5f), 1920);
    stores_ = std::make_shared<StorePages>();
    // A fresh recorder for each launch, so the opened list starts empty.
    NativeInterface::SetImpl(stores_);
    ads_ = std::make_unique<AdManager>();
    ads_->Initialize();
    if (o.ads) ads_->Run(273);
    // Published before the cloud start-up is reported below, so the values are in place by the
    // time the strip fetches them.
    for (auto& [k, v] : o.remote) sdk::cloud::RemoteConfig::Published()[k] = v;
    std::string error;
    auto scene = engine::SceneDescription::Parse("strip", tools::PromoStripScene(o.tiles, "vonderil", o.W, o.H, o.aspect), &error);
    EXPECT_TRUE(scene) << error;
    scene->Build(*world_);
    if (o.cloud) ZarnPlatform::FirebaseInitializer::OnSuccessInitialize();
    else ZarnPlatform::FirebaseInitializer::OnFailInitialize();
    // One tick lets the strip start. The remote values have not arrived yet at this point; tests
    // that need them run 90 more frames.
    Frames(1);
    return *CrossPromotionManager::Instance();
  }
  void Frames(int n) {
    // The fixed step turns frame counts into time: 16 frames are about 0.27 s, 30 are 0.5 s and 90
    // are 1.5 s.
    for (int i = 0; i < n; ++i) world_->Tick(1.0f / 60);
  }
  CrossPromotionManager& M() { return *CrossPromotionManager::Instance(); }
  static std::vector<std::string> Names(const json& list) { return list.get<std::vector<std::string>>(); }
  std::vector<std::string> Visible() { return Names(M().Report()["visible"]); }

  // The screen point of lineup frame i (the rolling frame for -1).
  Vector2 FramePoint(int i) {
    // The rolling tile and the row are drawn by different cameras, so each point must be projected
    // through its own one to land on the tile.
    auto& m = M();
    if (i < 0) {
      const auto p = m.cam_rolling->WorldToScreenPoint(m.frame_rolling_object->transform().position());
      return {p.x, p.y};
    }
    const auto p = m.cam_lineup->WorldToScreenPoint(m.frame_lineupList[static_cast<size_t>(i)]->transform().position());
    return {p.x, p.y};
  }
  void Mouse(TouchPhase phase, Vector2 at) {
    // One event followed by one tick, so a press and its release are handled in separate frames.
    engine::Input::Feed({{InputEvent::MouseAt(phase, at)}});
    Frames(1);
  }
  void Tap(int frame) {
    // The point is taken once, before the press, so that press and release hit the same spot and
    // do not read as a drag.
    const Vector2 at = FramePoint(frame);
    Mouse(TouchPhase::Began, at);
    Mouse(TouchPhase::Ended, at);
  }
  // The pointer from `at` by dx pixels over five frames, held.
  void Drag(Vector2 at, float dx) {
    // Sends only moves, so the caller presses first and releases afterwards. With dx = -300 the
    // pointer goes to -60, -120, -180, -240 and -300 from the start.
    for (int i = 1; i <= 5; ++i) Mouse(TouchPhase::Moved, {at.x + dx * static_cast<float>(i) / 5, at.y});
  }

  fs::path dir_;
  // Declared before ads_, so that ads_ is also destroyed first if the members are left to the
  // implicit order.
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<AdManager> ads_;
  std::shared_ptr<StorePages> stores_;
  // Gathers log lines across launches; tests that loop over cases clear it first, or a line from
  // an earlier case could satisfy a later one.
  testutil::LogCapture log_;
};

TEST_F(CrossPromotionTest, RowTurnsByTwoAfterEachShowingWithoutRemoteValues) {
  Options offline;
  offline.cloud = false;
  Launch(offline);
  auto& m = M();
  // Two seconds, enough for the strip to give up on the cloud and log it.
  Frames(120);
  EXPECT_FALSE(log_.From("Can not use Firebasere in CrossPromotionManager...").empty());
  m.Show("ClearPopup", Mode::LINEUP);
  EXPECT_EQ(m.state, State::SHOW);
  EXPECT_EQ(m.curZone, "ClearPopup");
  EXPECT_TRUE(m.cam_lineup->enabled());
  EXPECT_EQ(Visible(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  m.Hide();
  EXPECT_EQ(m.state, State::HIDE);
  EXPECT_TRUE(Visible().empty());
  EXPECT_FALSE(m.cam_lineup->enabled());
  // The second showing starts two tiles further on: A B C D E becomes C D E A B, with the first
  // two moved to the end.
  m.Show("ClearPopup", Mode::LINEUP);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"C", "D", "E", "A", "B"}));
}

TEST_F(CrossPromotionTest, RemoteCountAndOrderChooseTheTilesAndStopTheTurning) {
  Launch(Remote({{"cp_count", "2"}, {"cp_order", "C -> A"}}));
  auto& m = M();
  m.Show("ClearPopup", Mode::LINEUP);
  // Only the launch's single frame has passed, so the row still has its five default tiles.
  EXPECT_EQ(Visible().size(), 5u) << "before the remote values arrive";
  Frames(90);
  EXPECT_EQ(log_.From("Fetching data...").size(), 1u);
  EXPECT_EQ(log_.From("Fetch completed successfully!").size(), 1u);
  EXPECT_EQ(log_.From("Remote data loaded and ready (last fetch time ").size(), 1u);
  EXPECT_TRUE(m.remote_isValid);
  EXPECT_EQ(m.remote_cp_order, (std::vector<std::string>{"C", "A"}));
  // Tiles named in the remote order come first and the others follow in their default order; the
  // count of 2 then cuts the visible row to C and A.
  EXPECT_EQ(Names(m.Report()["order"]), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
  EXPECT_EQ(Visible(), (std::vector<std::string>{"C", "A"})) << "the refresh shows the remote row";
  m.Hide();
  m.Show("ClearPopup", Mode::LINEUP);
  // Were the row still turning by two, the order C A B D E would now start with B.
  EXPECT_EQ(Visible(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(CrossPromotionTest, InvalidRemoteValuesAreLoggedAndLeaveTheDefaultRow) {
  // The counts fail by exceeding the five tiles, by being negative, or by not parsing: a fraction,
  // a number too large for an integer, and an empty text. The orders fail by a repeated tile and
  // an unknown one.
  struct Case {
    const char *count, *order, *logged;
  } cases[] = {{"6", "", "wrong value - remote_cp_count"},
               {"-2", "", "wrong value - remote_cp_count"},
               {"2", "A->A", "A is duplicated"},
               {"2", "Z", "Z_cp doesn't exsit in this game"},
               {"2.5", "A", "is not a whole number"},
               {"99999999999999999999", "", "is not a whole number"},
               {"", "", "is not a whole number"}};
  for (const auto& c : cases) {
    log_.Clear();
    Launch(Remote({{"cp_count", c.count}, {"cp_order", c.order}}));
    Frames(90);
    EXPECT_FALSE(M().remote_isValid) << c.count << " " << c.order;
    EXPECT_FALSE(log_.From(c.logged).empty()) << c.logged;
    // Two showings are needed: the first would only prove the default tiles, the second proves
    // that they still turn by two. Each case expects the same result on the same prefs.db, so the
    // row's turn starts afresh with each launch, unlike the rolling tile's index.
    M().Show("ClearPopup", Mode::LINEUP);
    M().Hide();
    M().Show("ClearPopup", Mode::LINEUP);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"C", "D", "E", "A", "B"})) << c.logged;
  }
}

TEST_F(CrossPromotionTest, FetchOutcomesOtherThanSuccessKeepTheDefaults) {
  struct Case {
    sdk::cloud::RemoteConfig::Outcome outcome;
    const char* logged;
  } cases[] = {{sdk::cloud::RemoteConfig::Outcome::Pending, "Latest Fetch call still pending."},
               {sdk::cloud::RemoteConfig::Outcome::Throttled, "Fetch throttled until 1/1/2026 1:00:00 AM"},
               {sdk::cloud::RemoteConfig::Outcome::Error, "Fetch failed for unknown reason"}};
  for (const auto& c : cases) {
    log_.Clear();
    Launch(Remote({{"cp_count", "2"}}));
    // Set after the launch but before the frames in which the fetch finishes. The published count
    // of 2 is valid by itself, so only the outcome can keep remote_isValid false.
    sdk::cloud::RemoteConfig::NextOutcome() = c.outcome;
    Frames(90);
    EXPECT_FALSE(log_.From(c.logged).empty()) << c.logged;
    EXPECT_FALSE(M().remote_isValid);
  }
}

TEST_F(CrossPromotionTest, RemoteCountZeroShowsNothing) {
  Launch(Remote({{"cp_count", "0"}}));
  Frames(90);
  // Zero is an accepted count, unlike the negative one above. Asserting this first ties the hidden
  // strip to the count and not to rejected values.
  ASSERT_TRUE(M().remote_isValid);
  M().Show("MainScene", Mode::ROLLING);
  EXPECT_EQ(M().state, State::HIDE);
  EXPECT_FALSE(M().cam_lineup->enabled());
  EXPECT_TRUE(Visible().empty());
}

TEST_F(CrossPromotionTest, AdsNotRunningShowNoStrip) {
  Options noAds;
  noAds.ads = false;
  Launch(noAds);
  // Show is refused at the call itself: the state stays HIDE and the reason is logged.
  M().Show("MainScene", Mode::ROLLING);
  EXPECT_EQ(M().state, State::HIDE);
  EXPECT_TRUE(Visible().empty());
  EXPECT_FALSE(log_.From("AdsFree users don't see CP").empty());
}

TEST_F(CrossPromotionTest, RollingTileAdvancesPerShowingAndAcrossRestarts) {
  Options three;
  three.tiles = {"A", "B", "C"};
  Launch(three);
  std::vector<std::string> shown;
  // Four showings of three tiles, so the last one proves the wrap from C back to A. The next index
  // is then B's.
  for (int i = 0; i < 4; ++i) {
    M().Show("MainScene", Mode::ROLLING);
    shown.push_back(Visible().at(0));
    EXPECT_EQ(M().frame_rolling->CurCP()->repoName, shown.back());
    M().Hide();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "A"}));
  Launch(three);
  M().Show("MainScene", Mode::ROLLING);
  EXPECT_EQ(Visible(), std::vector<std::string>{"B"}) << "the stored next tile";
  M().Hide();
  // A stored index from a larger set of tiles wraps around.
  engine::PlayerPrefs::SetInt(CrossPromotionManager::kNextAnimatorIdxKey, 7);
  // Saved so that the world created by the next launch finds the index in prefs.db.
  engine::PlayerPrefs::Save();
  Launch(three);
  M().Show("MainScene", Mode::ROLLING);
  EXPECT_EQ(Visible(), std::vector<std::string>{"B"});
  // 7 modulo 3 is 1, which shows B; the index stored for the next showing is already 2 while the
  // tile is still visible.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CrossPromotionManager::kNextAnimatorIdxKey, -1), 2);
}

TEST_F(CrossPromotionTest, RowWidthFollowsTheTileCountAndTheScreenShape) {
  // A width of 0 marks the cases whose expected width is worked out from the icon size below; the
  // others keep the area's 1000.
  struct Case {
    int tiles;
    float aspect, width, icon;
  } cases[] = {
      {3, 0.5625f, 1000, 0.175f * 400 * 0.5633803f},
      {4, 0.5625f, 1000, 0.175f * 400 * 0.5633803f},
      {6, 0.5625f, 0, 0.175f * 400 * 0.5633803f},
      {6, 0.6f, 0, 0.175f * 1000},  // a wider screen takes the area's width
  };
  for (const auto& c : cases) {
    Options o;
    o.tiles.clear();
    // Builds one-letter names from the index, so six tiles are A to F.
    for (int i = 0; i < c.tiles; ++i) o.tiles.push_back(std::string(1, static_cast<char>('A' + i)));
    o.aspect = c.aspect;
    Launch(o);
    M().Show("ClearPopup", Mode::LINEUP);
    const json row = M().Report()["row"];
    const float w = c.icon;
    // For six tiles at aspect 0.5625 the icon is about 39.44, giving 236.62 + (1000 - 167.61) *
    // 1.4 = 1401.97. At 0.6 the icon is 175, giving 1050 + 256.25 * 1.4 = 1408.75. The product is
    // a float before the division by 5, so nothing is truncated.
    const float expected = c.width > 0 ? c.width : 6 * w + (1000 - 4.25f * w) * 7 / 5;
    EXPECT_NEAR(row["icon"].get<float>(), w, 1e-3) << c.tiles << " " << c.aspect;
    EXPECT_NEAR(row["width"].get<float>(), expected, 1e-2) << c.tiles << " " << c.aspect;
    EXPECT_EQ(row["sensitivity"], 5);
    // The reported width must also be the one applied to the scrolled content, or the drag range
    // would not match the report.
    EXPECT_NEAR(M().content->sizeDelta().x, expected, 1e-2);
  }
}

TEST_F(CrossPromotionTest, TilesAreImpressedOnceFullyOnScreen) {
  Launch();
  auto& m = M();
  m.Show("ClearPopup", Mode::LINEUP);
  // Impressions are counted during a tick, not inside Show.
  Frames(1);
  std::vector<bool> impressed;
  for (auto& t : m.animatorList) impressed.push_back(t->isImpressed);
  EXPECT_EQ(impressed, (std::vector<bool>{true, true, true, true, false})) << "the last tile reaches past the edge";
  EXPECT_EQ(log_.From("Impress com.ombrix.").size(), 4u);
  const std::string* c = m.animatorList[0]->info.Find("c");
  // Find returns a pointer, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, "ClearPopup");
  EXPECT_EQ(*m.animatorList[0]->info.Find("af_siteid"), "com.ombrix.go.vonderil");
  EXPECT_EQ(*m.animatorList[0]->info.Find("pid"), "ombrix") << "filled by the report";
  // Dragged to its end, the row brings the last tile in.
  const Vector2 at = FramePoint(2);
  Mouse(TouchPhase::Began, at);
  // Moving left by 300 pixels scrolls the row towards its end.
  Drag(at, -300);
  Mouse(TouchPhase::Ended, {at.x - 300, at.y});
  Frames(1);
  EXPECT_TRUE(m.animatorList[4]->isImpressed);
  // The four tiles counted earlier are not counted again while the same showing lasts, so only the
  // fifth adds a line.
  EXPECT_EQ(log_.From("Impress com.ombrix.").size(), 5u) << "one impression a tile a showing";
  m.Hide();
  m.Show("ClearPopup", Mode::LINEUP);
  Frames(1);
  EXPECT_GT(log_.From("Impress com.ombrix.").size(), 5u) << "a new showing counts again";
}

TEST_F(CrossPromotionTest, ClickOpensTheStorePageAThirdOfASecondAfterTheRelease) {
  Launch();
  auto& m = M();
  m.Show("ClearPopup", Mode::LINEUP);
  Frames(1);
  // Cleared first, so that the true value checked below can only come from the click.
  ads_->skipInterstitial = false;
  Tap(1);
  EXPECT_TRUE(m.isCoOnClickRunning);
  // 16 frames after the release are 0.267 s and 20 are 0.333 s, so the two checks enclose the 0.3
  // s delay.
  Frames(16);
  EXPECT_TRUE(stores_->opened.empty()) << "not before 0.3 s";
  Frames(4);
  EXPECT_EQ(stores_->opened, std::vector<std::string>{"com.ombrix.b"});
  EXPECT_TRUE(ads_->skipInterstitial);
  EXPECT_EQ(log_.From("OnClick com.ombrix.b").size(), 1u);
  EXPECT_EQ(*m.animatorList[1]->info.Find("c"), "ClearPopup");
  // A new press within the delay drops the waiting click.
  Tap(2);
  // Five frames are 0.083 s, so the click on the third tile is still waiting when the new press
  // arrives.
  Frames(5);
  Mouse(TouchPhase::Began, FramePoint(3));
  // Half a second with the finger held: the dropped click never opens its page, and the held press
  // opens none until it is released.
  Frames(30);
  EXPECT_EQ(stores_->opened.size(), 1u);
  Mouse(TouchPhase::Ended, FramePoint(3));
  Frames(30);
  EXPECT_EQ(stores_->opened, (std::vector<std::string>{"com.ombrix.b", "com.ombrix.d"}));
}

TEST_F(CrossPromotionTest, APopupOverTheStripsScreenCoversTheStripUntilItCloses) {
  // The default options start the strip; the director's screens are then built into the same world
  // so that both run together.
  auto& m = Launch();
  // The director's screens: the strip shows on "ClearPopup"; "DataSyncPopup" opens over it.
  scenetest::RegisterTypes();
  std::string error;
  auto screens = engine::SceneDescription::Parse(
      "screens", scenetest::Description({"MainScene"}, {"ClearPopup", "DataSyncPopup"}, {}), &error);
  ASSERT_TRUE(screens) << error;
  screens->Build(*world_);
  Scene::SetTransitionName("Delay");
  Scene::ChangeTo("MainScene");
  Frames(10);
  ASSERT_TRUE(Scene::ShowPopup("ClearPopup"));
  Frames(10);
  // The zone has the same name as the open pop-up, which is the screen the strip belongs to here.
  m.Show("ClearPopup", Mode::LINEUP);
  Frames(1);
  Tap(0);
  Frames(30);
  EXPECT_EQ(stores_->opened, std::vector<std::string>{"com.ombrix.a"});

  ASSERT_TRUE(Scene::ShowPopup("DataSyncPopup"));
  Frames(10);
  EXPECT_EQ(m.Report()["camera"], false) << "the strip is not drawn over the pop-up";
  // The tap goes to the point where the first tile would be, and the wait outlasts the click
  // delay, so a click that got through would show up.
  Tap(0);
  Frames(30);
  EXPECT_EQ(stores_->opened.size(), 1u) << "a tap on the pop-up does not reach the strip under it";

  ASSERT_TRUE(Scene::ClosePopup("DataSyncPopup", std::string()));
  Frames(30);
  EXPECT_EQ(m.Report()["camera"], true) << "its screen is on top again";
  // Being covered does not end the showing: the strip is drawn and takes clicks again without
  // another call to Show.
  EXPECT_EQ(m.state, State::SHOW);
  Tap(1);
  Frames(30);
  EXPECT_EQ(stores_->opened, (std::vector<std::string>{"com.ombrix.a", "com.ombrix.b"}));
}

TEST_F(CrossPromotionTest, NoClickWhileTheRowIsDragged) {
  Launch();
  auto& m = M();
  m.Show("ClearPopup", Mode::LINEUP);
  Frames(1);
  const Vector2 at = FramePoint(1);
  Mouse(TouchPhase::Began, at);
  EXPECT_TRUE(m.frame_lineupList[1]->isPress);
  // Five moves of 12 pixels each to the left, enough for the row to take the pointer over as a
  // drag.
  Drag(at, -60);
  EXPECT_FALSE(m.frame_lineupList[1]->isPress) << "the drag drops the press";
  Mouse(TouchPhase::Ended, {at.x - 60, at.y});
  // Longer than the 0.3 s delay, so a click that was merely postponed would have opened its page
  // by now.
  Frames(30);
  EXPECT_TRUE(stores_->opened.empty());
}

TEST_F(CrossPromotionTest, RollingTileReportsWithTheIdsOfTheStore) {
  struct Case {
    bool amazon;
    const char *app, *site;
  } cases[] = {{false, "com.ombrix.a", "com.ombrix.go.vonderil"}, {true, "amzn.a", "com.ombrix.am.vonderil"}};
  for (const auto& c : cases) {
    // Forgets the stored rolling index. Otherwise the second case would show B, while the checks
    // below read the first tile, A.
    fs::remove(dir_ / "prefs.db");
    Options store;
    store.amazon = c.amazon;
    Launch(store);
    auto& m = M();
    m.Show("MainScene", Mode::ROLLING);
    Frames(1);
    CrossPromotion& tile = *m.animatorList[0];
    // One tick is enough here, whereas a tile in the row must first be fully on the screen.
    EXPECT_TRUE(tile.isImpressed) << "the rolling tile counts at once";
    EXPECT_EQ(*tile.info.Find("c"), "MainScene");
    EXPECT_EQ(*tile.info.Find("appid"), c.app);
    EXPECT_EQ(*tile.info.Find("af_siteid"), c.site);
    // A finger on the phone, as the mouse on the desktop.
    const Vector2 at = FramePoint(-1);
    engine::Input::Feed({{InputEvent::TouchAt(0, TouchPhase::Began, at)}, {InputEvent::TouchAt(0, TouchPhase::Ended, at)}});
    // 22 frames cover the press and the release and leave 20 more, about 0.33 s, for the click
    // delay.
    Frames(22);
    // The store page opens with the same id that the impression reported as appid, so both follow
    // the configured store.
    EXPECT_EQ(stores_->opened, std::vector<std::string>{c.app});
  }
}

}  // namespace
