/*
 * Exercises the scene director through described scenes: changes, history, locks, curtains, the
 * back key, pop-ups and the boot-time event. Recorder members write their callbacks to a shared
 * trace, so the tests compare both which callbacks ran and their order. The usual path is to
 * register and load a description, ask for a change and tick the world until the change has ended.
 * Two fixtures share this set-up; the first adds helpers for loading, settling and finding
 * members, while tests on the second load their scenes themselves.
 */
#include "presentation/director/scene.h"

#include <gtest/gtest.h>

#include "analytics/analytics_helper.h"
#include "engine/core/application.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/prefs/prefs_store.h"
#include "presentation/widgets/screen_lock.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace scenetest;

// Joins an event's name and values into one string, each value in brackets, so a test can compare
// a whole event at once.
struct CapturingSender : IAnalyticsSender {
  std::vector<std::string> events;
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    std::string values;
    // Senders get positional values as the named "v1", "v2", ... in order.
    for (auto& [key, v] : p.data->dict) values += "[" + EventParameters::ValueText(v) + "]";
    events.push_back(name + values);
  }
};

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trace is shared between tests, so entries of an earlier test would otherwise come first
    // in the comparison.
    Trace().clear();
    RegisterTypes();
  }
  // A failed ASSERT returns only from this helper, so the calling test would go on without a
  // loaded scene.
  void Load(const std::string& description) {
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", description));
    engine::SceneManager::Get().LoadScene("menu");
  }
  // One more tick follows the end of the change, so tests look at the state a frame later.
  void Settle() {
    world.TickUntil([] { return !Scene::IsSceneChanging(); }, 500, 0.05f);
    world.Tick(0.05f);
  }
  // Returns null when no object with a parent has the name. CurtainOn uses the result unchecked,
  // so it needs an existing member whose curtain has been built.
  engine::GameObject* Member(const std::string& name) {
    for (auto* g : world.AllObjects())
      if (g->name() == name && g->parent()) return g;
    return nullptr;
  }
  bool CurtainOn(const std::string& member) {
    return Member(member)->transform().Find("curtain")->gameObject()->activeSelf();
  }
  testutil::LogCapture logs;
  engine::World world{Options()};
};

TEST_F(DirectorTest, FirstChangeEntersAtOnceAndAChangeLeavesThenEnters) {
  Load(Description({"MainScene", "PlayScene"}, {}, {}));
  Scene::ChangeTo("MainScene");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"MainScene:DoDataExchange", "MainScene:OnEnterScene(MainScene)"}))
      << "entered before ChangeTo returns, with the member itself as the argument";
  EXPECT_FALSE(Member("PlayScene")->activeSelf()) << "building the caches deactivates every member";
  Settle();
  EXPECT_EQ(Trace().back(), "MainScene:OnCurtainActive(off)");
  Trace().clear();

  // The fade transition locks each half: the lock raises the curtain first, then the half.
  Scene::ChangeTo("PlayScene", std::string("level 3"));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"MainScene:OnCurtainActive(on)", "MainScene:OnCurtainActive(on)",
                                               "MainScene:OnWillLeaveScene"}));
  Settle();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"MainScene:OnCurtainActive(on)", "MainScene:OnCurtainActive(on)",
                                               "MainScene:OnWillLeaveScene", "MainScene:OnLeaveScene",
                                               "PlayScene:DoDataExchange", "PlayScene:OnEnterScene(level 3)",
                                               "PlayScene:OnDidEnterScene", "PlayScene:OnCurtainActive(off)",
                                               "PlayScene:OnCurtainActive(off)"}));
  EXPECT_FALSE(Member("MainScene")->activeSelf());
  EXPECT_EQ(Scene::CurrentScene(), Member("PlayScene"));
  EXPECT_EQ(Scene::History(), (std::vector<std::string>{"MainScene"}));
  EXPECT_FALSE(Scene::IsLocked()) << "the lock of each half is lowered again";
}

// Twelve scenes make eleven changes away from a scene, which write S0 to S10. The limit of ten
// drops the oldest, so S1 is at the front while S11 is current. Going back takes S10 out, leaving
// nine names, and does not write S11.
TEST_F(DirectorTest, HistoryKeepsTenNamesAndBackWritesNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("S" + std::to_string(i));
  Load(Description(names, {}, {}));
  Scene::SetTransitionName("Delay");
  EXPECT_FALSE(Scene::Back()) << "empty history";
  for (auto& n : names) {
    Scene::ChangeTo(n);
    Settle();
  }
  ASSERT_EQ(Scene::History().size(), 10u);
  EXPECT_EQ(Scene::History().front(), "S1");
  EXPECT_EQ(Scene::History().back(), "S10");
  EXPECT_TRUE(Scene::Back());
  // The wait also asks for the scene's name, so it cannot end while S11 is still current.
  world.TickUntil([] { return !Scene::IsSceneChanging() && Scene::CurrentScene() &&
                              Scene::CurrentScene()->name() == "S10"; }, 200, 0.05f);
  EXPECT_EQ(Scene::CurrentScene()->name(), "S10");
  EXPECT_EQ(Scene::History().size(), 9u);
  EXPECT_EQ(Scene::History().back(), "S9") << "the scene left by going back is not written";
}

TEST_F(DirectorTest, LocksAreNotCountedAndRaiseTheCurtains) {
  Load(Description({"MainScene"}, {}, {"TopBar"}));
  Scene::ChangeTo("MainScene");
  Settle();
  Scene::ShowOverlay("TopBar");
  EXPECT_FALSE(CurtainOn("TopBar"));
  // Two locks are undone by a single Unlock. Code that nests locks therefore loses the outer one
  // at the first unlock.
  Scene::Lock();
  Scene::Lock(true);
  EXPECT_TRUE(CurtainOn("MainScene"));
  EXPECT_TRUE(CurtainOn("TopBar"));
  EXPECT_TRUE(ZarnModule::Core::ScreenLock::IsLock());
  Scene::Unlock();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_FALSE(ZarnModule::Core::ScreenLock::IsLock());
  EXPECT_FALSE(CurtainOn("MainScene"));
  EXPECT_FALSE(CurtainOn("TopBar"));
  // Closing raises the overlay's curtain again, although no lock is held.
  Scene::CloseOverlay("TopBar");
  EXPECT_TRUE(CurtainOn("TopBar")) << "up until the next ShowOverlay";
  Scene::ShowOverlay("TopBar");
  EXPECT_FALSE(CurtainOn("TopBar"));
}

TEST_F(DirectorTest, TheCurtainCoversTheViewWithMargin) {
  engine::Screen::SetResolution(1000, 2000);
  Load(Description({"MainScene"}, {}, {}));
  Scene::ChangeTo("MainScene");
  // No ticks are needed before this, because the first change has already made the scene current.
  Scene::SetCurtain(Scene::CurrentScene(), true);
  auto* box = Member("MainScene")->transform().Find("curtain")->gameObject()->GetComponent<engine::BoxCollider>();
  // At 1:2 the scene's camera shows the width of a 9:16 screen: its size grows by (9 / 16) / 0.5.
  EXPECT_FLOAT_EQ(box->size.x, 2 * 5 * 1.125f * 0.5f * 1.2f);
  EXPECT_FLOAT_EQ(box->size.y, 2 * 5 * 1.125f * 1.2f);
  EXPECT_FLOAT_EQ(box->size.z, 1.2f);
}

// Each release ticks 0.1 s itself, which counts towards the second between accepted keys.
TEST_F(DirectorTest, BackKeyIsAcceptedOncePerSecondAndNotWhileLocked) {
  Load(Description({"MainScene"}, {}, {}));
  Scene::ChangeTo("MainScene");
  Settle();
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::SetEnableAndroidEscapeEvent(true);  // never subscribed twice
  auto escapes = [] { return std::count(Trace().begin(), Trace().end(), "MainScene:OnEscape"); };
  auto release = [&] {
    engine::Input::QueueBackKey();
    world.Tick(0.1f);
  };
  // Lets a full second pass first, so the first key is not refused for coming too early.
  for (int i = 0; i < 10; ++i) world.Tick(0.1f);
  release();
  EXPECT_EQ(escapes(), 1);
  for (int i = 0; i < 4; ++i) world.Tick(0.1f);
  release();  // 0.5 s after the accepted one
  EXPECT_EQ(escapes(), 1);
  for (int i = 0; i < 10; ++i) world.Tick(0.1f);
  Scene::Lock();
  release();
  EXPECT_EQ(escapes(), 1) << "nothing while locked";
  Scene::Unlock();
  // This comes only 0.1 s after the key refused by the lock and is still accepted, so a refused
  // key does not restart the second.
  release();
  EXPECT_EQ(escapes(), 2) << "accepted at once after the lock, a second having passed";
  // 1.2 s have passed, so the interval is no reason to refuse the key and only the platform can
  // be.
  for (int i = 0; i < 12; ++i) world.Tick(0.1f);
  engine::Application::Settings().platform = engine::RuntimePlatform::IPhonePlayer;
  release();
  EXPECT_EQ(escapes(), 2) << "only on Android and in the editor";
}

// The second change must not send the event again, although it also enters a scene.
TEST_F(DirectorTest, BootTimeIsSentOnceWithThePreference) {
  auto sender = std::make_shared<CapturingSender>();
  AnalyticsHelper::AddSender(sender);
  Load(Description({"MainScene", "PlayScene"}, {}, {}));
  world.clock().AdvanceRealTime(2.5);
  Scene::ChangeTo("MainScene");
  Settle();
  Scene::ChangeTo("PlayScene");
  Settle();
  ASSERT_EQ(sender->events.size(), 1u);
  // The default of -1 makes the next check fail if the preference was not written. The same
  // number, formatted, then has to appear in the event.
  const float boot = engine::PlayerPrefs::GetFloat("boottime", -1);
  EXPECT_GE(boot, 2.5f);
  EXPECT_EQ(sender->events[0], "BootTime[" + foundation::ToInvariantString(boot) + "][]");
  EXPECT_TRUE(Scene::hasEnteredFirstScene());
}

}  // namespace

namespace {

using namespace scenetest;

// Has no Load or Settle: one test never reaches the end of its change, and others need to wait for
// pop-ups as well.
class DirectorSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    RegisterTypes();
  }
  testutil::LogCapture logs;
  engine::World world{Options()};
};

// A negative time is raised to 0, and an unknown transition name leaves the selected one in place.
TEST_F(DirectorSettings, ChangeTimeAndTransitionName) {
  Scene::SetSceneChangeTime(-1);
  EXPECT_FLOAT_EQ(Scene::SceneChangeTime(), 0);
  EXPECT_EQ(Scene::TransitionName(), "Fade");
  logs.Clear();
  Scene::SetTransitionName("Fade");
  EXPECT_TRUE(logs.From("New transition name").empty()) << "the selected name writes nothing";
  Scene::SetTransitionName("Delay");
  EXPECT_EQ(logs.From("New transition name - Delay").size(), 1u);
  Scene::SetTransitionName("Nope");
  EXPECT_EQ(Scene::TransitionName(), "Delay");
}

// The end of the scene change lowers the scene's curtain in the ordinary case, but here the open
// pop-up still needs the scene beneath it covered. The curtain comes down only after the pop-up
// has closed.
TEST_F(DirectorSettings, APopupOpenedOnEnterKeepsTheSceneCurtainUp) {
  ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", Description({"MainScene"}, {"A"}, {})));
  engine::SceneManager::Get().LoadScene("menu");
  Scene::SetTransitionName("Delay");
  Scene::SetSceneChangeTime(0);
  Scene::ChangeTo("MainScene");
  Scene::ShowPopup("A");
  world.TickUntil([] { return !Scene::IsSceneChanging() && !Scene::IsPopupShowing(); }, 100, 0.05f);
  // Gives false for a missing member too, so the first check, which expects true, also proves that
  // the member was found.
  auto curtain = [&](const char* n) {
    for (auto* g : world.AllObjects())
      if (g->name() == n && g->parent()) return g->transform().Find("curtain")->gameObject()->activeSelf();
    return false;
  };
  EXPECT_TRUE(curtain("MainScene"));
  Scene::ClosePopup("A", {});
  world.TickUntil([] { return !Scene::IsPopupClosing(); }, 100, 0.05f);
  EXPECT_FALSE(curtain("MainScene"));
}

// Nothing here waits for the change to end, since the state stays set after the failed lookup.
// With no current scene and no pop-up, Escape has nobody to call and only writes its warning.
TEST_F(DirectorSettings, NotCachedScenesEndTheChangeAndEscapeWithoutTargetWarns) {
  ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", Description({"MainScene"}, {}, {})));
  engine::SceneManager::Get().LoadScene("menu");
  Scene::ChangeTo("Missing");
  EXPECT_EQ(logs.From("[ASSERT]_'Missing'_scene_not_found.").size(), 2u);
  EXPECT_EQ(Scene::CurrentScene(), nullptr);
  EXPECT_TRUE(Scene::IsSceneChanging()) << "until a later change completes";
  Scene::Escape();
  EXPECT_EQ(logs.From("Escape : Does not response any scene or popup.").size(), 1u);
}

TEST_F(DirectorSettings, RegistPopupAndQueueWithoutStack) {
  ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("menu", Description({"MainScene"}, {"A"}, {})));
  engine::SceneManager::Get().LoadScene("menu");
  Scene::ChangeTo("MainScene");
  int opened = 0;
  Scene::onPopupOpened() = [&] { ++opened; };
  Scene::QueuePopup("A");
  EXPECT_EQ(opened, 1) << "opens at once when nothing is stacked";
  EXPECT_TRUE(Scene::IsPopupOpen("A"));
  // An object made outside the description can be registered once: this deactivates it and returns
  // true, and a second attempt returns false with a message.
  auto* extra = world.CreateGameObject("Extra");
  EXPECT_TRUE(Scene::RegistPopup(extra));
  EXPECT_FALSE(extra->activeSelf());
  EXPECT_FALSE(Scene::RegistPopup(extra));
  EXPECT_EQ(logs.From("'Extra' is already registered.").size(), 1u);
}

}  // namespace
