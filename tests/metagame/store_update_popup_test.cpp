// The update pop-up on the booted hub: the close button by priority, the description, the store
// page from the button and the back key.
#include <gtest/gtest.h>

#include "economy/store_update/store_update_checker.h"
#include "engine/input/input.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/settings/store_update_popup_handler.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

using ZarnModule::StoreUpdateBase::StoreUpdateChecker;
using ZarnModule::StoreUpdateBase::VersionSuggestion;

class StoreUpdatePopupTest : public StartupTest {
 protected:
  void Boot() {
    BootToHub(Prefs([](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", 1);
    }));
  }
  // The hub opens the pop-up by itself only once, so later calls in the same test show it by hand;
  // openedByHub tells which way it went. The suggestion is stored before IsProgressing turns
  // false, because the hub acts on it as soon as its wait ends.
  StoreUpdatePopupHandler* Open(int priority) {
    StoreUpdateChecker::VersionSuggestion() = VersionSuggestion{"1.4.0", 140, priority, "m"};
    StoreUpdateChecker::IsProgressing() = false;
    Run(60);  // the hub's wait for the check ends and opens the pop-up once
    openedByHub = Scene::CurrentPopup() != nullptr;
    if (!openedByHub) {
      EXPECT_TRUE(Scene::ShowPopup("StoreUpdatePopup"));
    }
    Run(60);
    auto* popup = Scene::CurrentPopup();
    EXPECT_TRUE(popup && popup->name() == "StoreUpdatePopup");
    return popup ? popup->GetComponent<StoreUpdatePopupHandler>() : nullptr;
  }
  void Back() {
    engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Escape, true)},
                         {engine::InputEvent::KeyAt(engine::KeyCode::Escape, false)}});
    Run(30);
  }
  bool openedByHub = false;
  // Returns the live list, so a test can clear it as well as read it.
  static std::vector<std::string>& Urls() { return engine::Application::Settings().openedURLs; }
};

// Priority 9 makes the update mandatory: the back key opens the store page once, yet the pop-up
// stays. Priority 4 in the next test leaves the close button visible.
TEST_F(StoreUpdatePopupTest, MandatoryHidesCloseAndBackOnlyOpensTheStore) {
  Boot();
  auto* popup = Open(9);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(openedByHub);
  EXPECT_FALSE(popup->closeButton->activeSelf());
  ASSERT_TRUE(popup->description);
  EXPECT_EQ(popup->description->text, "New version is now available!\nUpdate from Google Play\n& enjoy Pellovar! more!");
  Back();
  EXPECT_EQ(Scene::CurrentPopup(), popup->gameObject()) << "it stays";
  ASSERT_EQ(Urls().size(), 1u);
  EXPECT_EQ(Urls()[0], "market://details?id=" + engine::Application::identifier());
}

TEST_F(StoreUpdatePopupTest, OptionalShowsCloseAndBothButtonsClose) {
  Boot();
  for (const char* button : {"btn_update", "btn_close"}) {
    auto* popup = Open(4);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->closeButton->activeSelf()) << button;
    // Cleared after Open, so the count below belongs to this click alone.
    Urls().clear();
    engine::GameObject* item = selection::Child(popup->gameObject(), button);
    ASSERT_NE(item, nullptr) << button;
    // Sends the click by method name with the button as its argument, so the handler tells the two
    // buttons apart by the object it gets. Both close the pop-up, but just btn_update opens a URL.
    popup->gameObject()->SendMessage("OnClick", item);
    Run(60);
    EXPECT_EQ(Scene::CurrentPopup(), nullptr) << button;
    EXPECT_EQ(Urls().size(), std::string(button) == "btn_update" ? 1u : 0u) << button;
  }
}

}  // namespace
}  // namespace startuptest
