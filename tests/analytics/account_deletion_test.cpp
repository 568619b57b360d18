// The account-deletion pop-ups from their templates, driven by pointer and typed input on a
// 1080 x 1920 screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fixtures/temp_files.h"
#include "../foundation/log_capture.h"
#include "analytics/consent/account_deletion_helper.h"
#include "analytics/consent/account_deletion_popups.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "metagame/scene_types.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/screen_lock.h"

namespace {

using engine::InputEvent;
using engine::TouchPhase;
using ZarnModule::Core::ScreenLock;
using Window = AccountDeletionHelper::Window;

// Builds a real world with the game's assets and drives the pop-ups as a player would. A test
// calls StartShow, sends input with Click and Type, then looks at the shown pop-ups, the screen
// lock and the returned task. Preferences live in a fresh directory, so no test sees values stored
// by another.
class AccountDeletionTest : public ::testing::Test {
 protected:
  AccountDeletionTest() : dir_(fixtures::FreshTestDir("account_deletion")) {
    engine::World::Options o;
    o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    metagame::RegisterSceneTypes();
    world_->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    CheatPadManager::CreateCheatPadManager();
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    engine::Screen::SetResolution(1080, 1920);
  }
  // The world goes first because its preferences file lies in the directory removed next.
  ~AccountDeletionTest() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Feeds the events and then advances one sixtieth of a second, so one call is one frame of
  // input. With no events it just lets time pass.
  void Frame(std::vector<InputEvent> events = {}) {
    engine::Input::Feed({events});
    world_->Tick(1.0f / 60);
  }
  AccountDeletionRootPopup* Root() { return AccountDeletionHelper::RootPopup(); }
  // Deliberately runs through all descendants and keeps the last match. Notice and confirmation
  // both have an agreeBtn and a closeBtn, and stopping at the first match would reach the covered
  // one. Gives null when there is no root or no such name.
  engine::GameObject* Element(const std::string& name) {
    auto* root = AccountDeletionHelper::Root();
    if (!root) return nullptr;
    engine::GameObject* found = nullptr;
    for (auto* g : root->Descendants(false))
      if (g->name() == name) found = g;  // the topmost pop-up's element comes last
    return found;
  }
  // A press and release at the element's centre, through engine input.
  void Click(const std::string& name) {
    auto* go = Element(name);
    // A fatal assertion in a helper leaves only the helper, so after a missing element the test
    // records the failure and carries on.
    ASSERT_NE(go, nullptr) << name;
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre: (100, 200) and
    // (300, 260) give (200, 230).
    const auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    // Press and release go into separate frames, so the interface handles each in its own tick.
    Frame({InputEvent::MouseAt(TouchPhase::Began, at)});
    Frame({InputEvent::MouseAt(TouchPhase::Ended, at)});
  }
  // Sends one byte per frame, which suits ASCII text only; a multi-byte character would be split.
  void Type(const std::string& text) {
    for (char c : text) Frame({InputEvent::TextTyped(std::string(1, c))});
  }
  // Runs one frame after Show so that the pop-up is up when the test looks. The task comes back
  // still waiting, for the test to check when and how it is answered.
  engine::Task<bool> StartShow() {
    auto task = AccountDeletionHelper::Show();
    Frame();
    return task;
  }
  std::vector<std::string> Shown() { return Root() ? Root()->Shown() : std::vector<std::string>{}; }
  bool Logged(const std::string& part) { return !log_.From(part).empty(); }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  // Members are initialised before the constructor body, so capturing has begun when the world is
  // created there.
  testutil::LogCapture log_;
};

const std::string kNotice = "AccountDeletion/AccountDeletionConsent.portrait";
const std::string kConfirm = "AccountDeletion/AccountDeletionConfirm";

// Readiness is worked out anew from both toggles: the sprite index goes from 0 to 1 when both are
// on and back to 0 when one is switched off. Agreeing opens the confirmation on top and does not
// yet answer the task.
TEST_F(AccountDeletionTest, AgreeNeedsBothAcknowledgements) {
  auto task = StartShow();
  EXPECT_TRUE(ScreenLock::IsLock());
  ASSERT_EQ(Shown(), (std::vector<std::string>{kNotice}));
  auto* notice = Root()->consentPopup.Get();
  EXPECT_EQ(notice->shownSprite(), 0);
  Click("dataNoticeToggle");
  EXPECT_TRUE(notice->dataNoticeToggle->isOn());
  EXPECT_EQ(notice->shownSprite(), 0) << "one toggle is not ready";
  Click("agreeBtn");
  EXPECT_EQ(Shown(), (std::vector<std::string>{kNotice})) << "agree is dead with one toggle";
  Click("subscribeNoticeToggle");
  EXPECT_EQ(notice->shownSprite(), 1);
  Click("dataNoticeToggle");
  EXPECT_EQ(notice->shownSprite(), 0) << "switching one off again";
  Click("dataNoticeToggle");
  Click("agreeBtn");
  EXPECT_EQ(Shown(), (std::vector<std::string>{kNotice, kConfirm})) << "the confirmation over the notice";
  EXPECT_FALSE(task.IsDone());
}

// Checks two separate rules: the field drops anything but letters while typing, and the button
// compares the remaining text with the word including its case. Only an exact match lets agree
// finish the task with true.
TEST_F(AccountDeletionTest, TheTypedWordKeepsLettersOnlyAndMustMatchExactly) {
  auto task = StartShow();
  Click("dataNoticeToggle");
  Click("subscribeNoticeToggle");
  Click("agreeBtn");
  auto* confirm = Root()->confirmPopup.Get();
  ASSERT_NE(confirm, nullptr);
  const std::string word = confirm->word();
  // Two letters are the least that let the digit typed later land between letters of the word.
  ASSERT_GE(word.size(), 2u);
  EXPECT_FALSE(confirm->agreeBtn->interactable());
  // The field needs a click to take focus before typed characters reach it.
  Click("inputField");
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  // The check below relies on the word holding at least one capital, or the lower-case text would
  // equal it.
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Type(lower);
  EXPECT_EQ(confirm->inputField->text(), lower);
  EXPECT_FALSE(confirm->agreeBtn->interactable()) << "another letter case is not the word";
  Click("agreeBtn");
  EXPECT_FALSE(task.IsDone());
  Click("inputField");  // the press on agree ended the edit
  // One key press and release per character empties the field; leftover letters would spoil the
  // exact match.
  for (size_t i = 0; i < lower.size(); ++i) {
    Frame({InputEvent::KeyAt(engine::KeyCode::Backspace, true)});
    Frame({InputEvent::KeyAt(engine::KeyCode::Backspace, false)});
  }
  // For a word ABC this types A7BC-, from which ABC remains.
  Type(word.substr(0, 1) + "7" + word.substr(1) + "-");
  EXPECT_EQ(confirm->inputField->text(), word) << "the digit and the dash are removed as typed";
  EXPECT_TRUE(confirm->agreeBtn->interactable());
  Click("agreeBtn");
  // Asserted, not just expected, because reading the result makes sense only once the task is
  // done.
  ASSERT_TRUE(task.IsDone());
  EXPECT_TRUE(task.Result());
  EXPECT_EQ(AccountDeletionHelper::Root(), nullptr) << "the root goes at once";
  EXPECT_FALSE(ScreenLock::IsLock());
}

// Closing means different things at each level: on the confirmation it is a step back that leaves
// the task waiting, on the notice it answers false and releases the lock.
TEST_F(AccountDeletionTest, ClosingTheConfirmationShowsTheNoticeAsItWasAndClosingTheNoticeAnswersNo) {
  auto task = StartShow();
  Click("dataNoticeToggle");
  Click("subscribeNoticeToggle");
  Click("agreeBtn");
  // Both pop-ups have a closeBtn; Element picks the confirmation's, and the second click further
  // down reaches the notice's.
  Click("closeBtn");
  EXPECT_EQ(Shown(), (std::vector<std::string>{kNotice}));
  auto* notice = Root()->consentPopup.Get();
  EXPECT_TRUE(notice->dataNoticeToggle->isOn());
  EXPECT_TRUE(notice->subscribeNoticeToggle->isOn());
  EXPECT_EQ(notice->shownSprite(), 1);
  EXPECT_FALSE(task.IsDone());
  Click("closeBtn");
  ASSERT_TRUE(task.IsDone());
  EXPECT_FALSE(task.Result());
  EXPECT_FALSE(ScreenLock::IsLock());
  EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None);
}

// Both notices end their task on OK but clean up differently: the failure notice removes the root
// and unlocks the screen, while the completion notice leaves both in place.
TEST_F(AccountDeletionTest, NoticesCloseWithOk) {
  struct Case {
    const char* name;
    Window window;
    std::string shown;
    bool keepsRootAndLock;
  };
  const Case cases[] = {
      {"failure", Window::Fail, "AccountDeletion/AccountDeletionFail", false},
      {"completion", Window::Complete, "AccountDeletion/AccountDeletionComplete", true},
  };
  for (const auto& c : cases) {
    // Starts each case unlocked, so the lock seen below was taken by the notice itself.
    ScreenLock::Unlock();
    auto task = c.window == Window::Fail ? AccountDeletionHelper::ShowFailPopup(AccountDeletionHelper::ErrorReason::Fail("x"))
                                         : AccountDeletionHelper::ShowCompleteAndQuitPopup();
    Frame();
    EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), c.window) << c.name;
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.shown})) << c.name;
    EXPECT_TRUE(ScreenLock::IsLock()) << c.name;
    // Taken before the click, this reference reads null once the object is destroyed, which tells
    // a removed root from one that was kept.
    engine::Ref<engine::GameObject> root(AccountDeletionHelper::Root());
    Click("okBtn");
    EXPECT_TRUE(task.IsDone()) << c.name;
    EXPECT_EQ(AccountDeletionHelper::CurrentWindow(), Window::None) << c.name;
    EXPECT_EQ(ScreenLock::IsLock(), c.keepsRootAndLock) << c.name;
    EXPECT_EQ(root.Get() != nullptr, c.keepsRootAndLock) << c.name;
  }
}

// Either portrait direction gives the portrait notice with a 640 x 1136 reference, either
// landscape direction the other notice with the sides swapped. AutoRotation and Unknown name no
// fixed direction, so they fall back to portrait and log an assertion.
TEST_F(AccountDeletionTest, OrientationChoosesTheNoticeAndTheReference) {
  struct Case {
    engine::ScreenOrientation orientation;
    std::string notice;
    engine::Vector2 reference;
    bool asserts;
  };
  using O = engine::ScreenOrientation;
  const Case cases[] = {
      {O::Portrait, kNotice, {640, 1136}, false},
      {O::PortraitUpsideDown, kNotice, {640, 1136}, false},
      {O::LandscapeLeft, "AccountDeletion/AccountDeletionConsent.landscape", {1136, 640}, false},
      {O::LandscapeRight, "AccountDeletion/AccountDeletionConsent.landscape", {1136, 640}, false},
      {O::AutoRotation, kNotice, {640, 1136}, true},
      {O::Unknown, kNotice, {640, 1136}, true},
  };
  for (const auto& c : cases) {
    const std::string name = AccountDeletionRootPopup::OrientationName(c.orientation);
    // Set before StartShow, since the notice and the reference are chosen as the root is shown.
    engine::Screen::SetOrientation(c.orientation);
    // Clears messages of earlier cases, so the check for an assertion concerns this orientation
    // alone.
    log_.Clear();
    auto task = StartShow();
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.notice})) << name;
    const auto* scaler = AccountDeletionHelper::Root()->GetComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution.x, c.reference.x) << name;
    EXPECT_EQ(scaler->referenceResolution.y, c.reference.y) << name;
    EXPECT_EQ(Logged("AccountDeletionBehaviour.ConvertOrientationToNoDirectionName_invalid_orientation:_" + name), c.asserts)
        << name;
    // Answers the open call, so the next case begins with a new root.
    ASSERT_TRUE(AccountDeletionHelper::Confirm(false)) << name;
    EXPECT_FALSE(task.Result()) << name;
  }
}

// Answers the pop-ups from code instead of input. Confirm serves the waiting Show call and Ok a
// waiting notice; each returns false when nothing of its kind waits, and a refused Ok leaves the
// Show call pending.
TEST_F(AccountDeletionTest, ConfirmAndOkStillAnswerTheWaitingCall) {
  auto yes = StartShow();
  EXPECT_FALSE(AccountDeletionHelper::Ok()) << "no notice waits";
  ASSERT_TRUE(AccountDeletionHelper::Confirm(true));
  EXPECT_TRUE(yes.Result());
  EXPECT_FALSE(AccountDeletionHelper::Confirm(true)) << "nothing waits any more";
  auto destroyed = StartShow();
  // Destroying the root has to complete the task as well, or whoever awaits it would wait forever
  // with the screen locked.
  world_->DestroyImmediate(AccountDeletionHelper::Root());
  ASSERT_TRUE(destroyed.IsDone());
  EXPECT_FALSE(destroyed.Result()) << "a destroyed root answers no";
  EXPECT_FALSE(ScreenLock::IsLock());
}

// Follows the cheat tab through its life: it is added with the root, comes before the built-in
// tabs when the pad first opens, and is removed once the root goes.
TEST_F(AccountDeletionTest, TheRootOffersItsCheatTabWhileActive) {
  // The flag has to be in the profile before the pad object is requested below.
  Ombrix::Profile::SetUserLv(1 << 27);
  auto* pad = CheatPadManager::Instance().GetCheatPadObject();
  ASSERT_NE(pad, nullptr) << "the cheat flag makes the overlay";
  const size_t builtIn = pad->cheatViewInfos.size();  // none before the first opening
  // Set before the show because the tab's language list takes its starting choice from it.
  engine::Application::Settings().systemLanguage = engine::SystemLanguage::Korean;
  auto task = StartShow();
  ASSERT_EQ(pad->cheatViewInfos.size(), builtIn + 1);
  // A copy, so the tab can still be compared after its entry has left the list.
  const auto tab = pad->cheatViewInfos.back();
  EXPECT_EQ(tab.removeKey.value_or(""), "AccountDeletionCheatView");
  EXPECT_EQ(tab.tab->title(), "AccountDeletion");
  // The first opening also adds the three built-in tabs.
  pad->OnGestureAccepted();
  EXPECT_EQ(pad->cheatViewInfos.front().tab, tab.tab) << "added before the first opening, it comes first and is on";
  EXPECT_TRUE(tab.view->activeInHierarchy());
  auto* view = tab.view->GetComponent<AccountDeletionCheatView>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->languageToggles.size(), 3u);
  EXPECT_TRUE(view->languageToggles[1]->isOn()) << "the list starts at the system language";
  view->languageToggles[2]->SetIsOn(true);
  EXPECT_FALSE(CheatPadManager::Instance().IsActive()) << "a choice closes the pad";
  AccountDeletionHelper::Confirm(false);
  ASSERT_EQ(pad->cheatViewInfos.size(), 3u) << "the tab leaves with its root; the three built-in stay";
  EXPECT_NE(pad->cheatViewInfos.front().tab, tab.tab);
}

}  // namespace
