/*
 * Drives the static Scene director through opening, queueing, stacking and closing pop-ups in a
 * ticking world. The fixture loads the shared description, changes to MainScene, shows the TopBar
 * overlay and then empties the trace, so a test sees only what its own calls cause. Pop-ups
 * animate over several frames both ways, so tests alternate Scene calls with Run before they check
 * trace order, camera depths, curtains or results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "presentation/director/scene.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace scenetest;

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    RegisterTypes();
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription(
        "menu", Description({"MainScene"}, {"A", "B", "C"}, {"TopBar"}, 2)));
    engine::SceneManager::Get().LoadScene("menu");
    Scene::SetTransitionName("Delay");
    Scene::ChangeTo("MainScene");
    // 100 ticks of 0.05 s give the transition 5 s to finish before the overlay is shown.
    Run(100);
    Scene::ShowOverlay("TopBar");
    Trace().clear();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(0.05f);
  }
  engine::GameObject* Find(const std::string& name) {
    // Objects without a parent are skipped, so a root can't be taken for a member of the same
    // name. The first match wins.
    for (auto* g : world.AllObjects())
      if (g->name() == name && g->parent()) return g;
    return nullptr;
  }
  // The lookup is followed unchecked, here and in Depth, so the name has to be one of the
  // described members.
  bool CurtainOn(const std::string& member) { return Find(member)->transform().Find("curtain")->gameObject()->activeSelf(); }
  float Depth(const std::string& member) {
    return Find(member)->transform().Find("cam")->gameObject()->GetComponent<engine::Camera>()->depth;
  }
  size_t IndexOf(const std::string& line) {
    auto it = std::find(Trace().begin(), Trace().end(), line);
    return it == Trace().end() ? std::string::npos : static_cast<size_t>(it - Trace().begin());
  }
  // Declared before the world, so it is built first and destroyed last and still captures during
  // the world's teardown.
  testutil::LogCapture logs;
  engine::World world{Options()};
};

TEST_F(PopupTest, FollowUpsOpenInOrderAfterTheCloseCallback) {
  std::vector<std::string> results;
  // Starts true so that the check below fails unless the callback ran and found A inactive.
  bool aActiveAtCallback = true;
  Scene::ShowPopup("A", {}, [&](std::any r) {
    results.push_back(std::any_cast<std::string>(r));
    aActiveAtCallback = Find("A")->activeSelf();
    Trace().push_back("callback A");
  });
  EXPECT_NE(IndexOf("A:OnEnterPopup(A)"), std::string::npos) << "the member itself when the parameter is none";
  Run(10);
  Scene::QueuePopup("B", std::string("pb"), [&](std::any r) { results.push_back(std::any_cast<std::string>(r)); });
  Scene::QueuePopup("C");
  EXPECT_EQ(Scene::PopupStackCount(), 1u);
  EXPECT_FLOAT_EQ(Depth("A"), Scene::popupBaseDepth());
  // The scene camera lies at 2 and the overlay's at 5, so 6 is one above the higher of the two.
  EXPECT_FLOAT_EQ(Scene::popupBaseDepth(), 6) << "above the overlay camera (5)";
  EXPECT_TRUE(CurtainOn("MainScene"));
  EXPECT_TRUE(CurtainOn("TopBar"));

  ASSERT_TRUE(Scene::ClosePopup("A", std::string("ok")));
  // No tick has passed since the close, so A has yet to hide while B is already current.
  EXPECT_EQ(Scene::CurrentPopup(), Find("B")) << "a follow-up is current before it is shown";
  EXPECT_TRUE(Scene::IsPopupOpen());
  Run(10);
  const size_t leave = IndexOf("A:OnLeavePopup"), cb = IndexOf("callback A"), enterB = IndexOf("B:OnEnterPopup(pb)");
  // A missing line gives npos, the largest size_t, which would pass as "after leave"; the
  // callback's line must be proven present first.
  ASSERT_NE(cb, std::string::npos);
  EXPECT_LT(IndexOf("A:HideEnd"), leave);
  EXPECT_LT(leave, cb);
  EXPECT_LT(cb, enterB);
  EXPECT_FALSE(aActiveAtCallback) << "the callback comes after the deactivation";
  EXPECT_FALSE(Find("A")->activeSelf());
  EXPECT_FLOAT_EQ(Depth("B"), Scene::popupBaseDepth()) << "B took A's place on the stack";
  ASSERT_TRUE(Scene::ClosePopup("B", std::string("x")));
  Run(10);
  EXPECT_EQ(results, (std::vector<std::string>{"ok", "x"}));
  EXPECT_EQ(Scene::CurrentPopup(), Find("C"));
  EXPECT_TRUE(Find("C")->activeSelf());
}

TEST_F(PopupTest, AStackedPopupLiesOneAboveAndBlocksTheOneBelow) {
  Scene::ShowPopup("A");
  Run(10);
  Scene::ShowPopup("B");
  Run(10);
  // A lies at the base depth 6 and B at 7.
  EXPECT_FLOAT_EQ(Depth("B"), Depth("A") + 1);
  EXPECT_TRUE(CurtainOn("A"));
  EXPECT_FALSE(CurtainOn("B"));
  EXPECT_TRUE(Scene::IsPopupOpen("A"));
  Scene::ClosePopup("B", {});
  Run(10);
  // The curtains come off one level at a time: A is free once B is gone, while the scene stays
  // covered until A closes too.
  EXPECT_FALSE(CurtainOn("A"));
  EXPECT_TRUE(CurtainOn("MainScene"));
  Scene::ClosePopup("A", {});
  Run(10);
  EXPECT_FALSE(CurtainOn("MainScene"));
  EXPECT_FALSE(CurtainOn("TopBar"));
  EXPECT_FALSE(Scene::IsPopupOpen());
}

TEST_F(PopupTest, CloseIsRefusedWhileAnotherPopupShows) {
  bool called = false;
  // No Run follows, so A is still in its own show animation when the close is tried; the "another
  // popup" of the log is A itself.
  Scene::ShowPopup("A", {}, [&](std::any) { called = true; });
  ASSERT_TRUE(Scene::IsPopupShowing());
  logs.Clear();
  EXPECT_FALSE(Scene::ClosePopup("A", std::string("ok")));
  EXPECT_EQ(logs.From("Scene.ClosePopup").size(), 1u);
  EXPECT_EQ(logs.From("Scene.ClosePopup")[0], "Scene.ClosePopup : Another popup is showing.");
  EXPECT_EQ(Scene::PopupStackCount(), 1u);
  Run(10);
  // A refused close is dropped, not postponed: ten ticks later the callback still hasn't run.
  EXPECT_FALSE(called);
  EXPECT_TRUE(Scene::ClosePopup("A", {}));
  EXPECT_TRUE(Scene::IsPopupClosing());
  EXPECT_FALSE(Scene::ClosePopup("A", {})) << "one close at a time";
  Run(10);
  EXPECT_TRUE(called);
}

TEST_F(PopupTest, ClosingByAnotherNameClosesTheTopAndAClearedStackClosesNothing) {
  std::any got;
  Scene::ShowPopup("A", {}, [&](std::any r) { got = r; });
  Run(10);
  logs.Clear();
  // The name is only compared with the top pop-up: the mismatch is logged, and A closes with the
  // result anyway.
  EXPECT_TRUE(Scene::ClosePopup("B", std::string("yes")));
  EXPECT_EQ(logs.From("[ASSERT]_'B'_is_not_current_popup.").size(), 1u);
  Run(10);
  // Had the callback not run, got would be empty and any_cast would throw, failing the test.
  EXPECT_EQ(std::any_cast<std::string>(got), "yes");

  Scene::ShowPopup("A");
  Run(10);
  Scene::ClearPopupStack();
  EXPECT_EQ(logs.From("[ASSERT]_UnClosed_Popup!_A").size(), 1u);
  EXPECT_FALSE(Scene::ClosePopup("A", {})) << "a current pop-up without a stack entry is not closed";
}

}  // namespace
