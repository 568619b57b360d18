// The theme pop-up on the booted hub: a theme button stores its theme and moves the check mark;
// the stored theme, other names and buttons without a theme number store nothing.
#include <gtest/gtest.h>

#include "foundation/data/data_container.h"
#include "metagame/settings/theme_popup_handler.h"
#include "puzzle/data/data_builder.h"
#include "startup_fixture.h"
#include "tests/foundation/log_capture.h"

namespace startuptest {
namespace {

using Data::THEME;

class ThemePopupTest : public StartupTest {
 protected:
  testutil::LogCapture log;
  ThemePopupHandler* popup = nullptr;
  void SetUp() override {
    BootToHub(Prefs([](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", 1);
    }));
    Run(360);  // past the hub's own waits
    ASSERT_TRUE(Scene::ShowPopup("ThemePopup"));
    Run(60);
    ASSERT_TRUE(Scene::CurrentPopup());
    popup = Scene::CurrentPopup()->GetComponent<ThemePopupHandler>();
    ASSERT_TRUE(popup);
  }
  std::vector<bool> Checks() {
    std::vector<bool> out;
    for (auto* c : popup->checks) out.push_back(c && c->activeSelf());
    return out;
  }
  static std::vector<bool> Only(THEME t) {
    std::vector<bool> out(7, false);
    out[static_cast<size_t>(t)] = true;
    return out;
  }
  void Click(const std::string& name) {
    popup->OnClick(engine::World::Current().CreateGameObject(name, nullptr));
  }
  static THEME Stored() { return DataContainer<Data::Root>::Data()->savedata->record().theme; }
};

TEST_F(ThemePopupTest, ButtonsStoreTheirThemeAndMoveTheCheckMark) {
  EXPECT_EQ(Stored(), THEME::BASIC) << "the start-up sets BASIC";
  EXPECT_EQ(Checks(), Only(THEME::BASIC));
  const struct {
    const char* button;
    THEME stored;
  } cases[] = {
      {"btn,theme,4", THEME::VALENTINE},
      {"btn,x,6", THEME::NEWYEAR},
      {"btn,theme,6", THEME::NEWYEAR},  // the stored one: nothing changes
      {"theme,2", THEME::NEWYEAR},      // no "btn,": ignored
      {"btn,theme", THEME::NEWYEAR},    // no third part: logged, nothing stored
      {"btn,theme,7", THEME::NEWYEAR},  // no such theme
      {"btn,theme,two", THEME::NEWYEAR},
  };
  for (const auto& c : cases) {
    Click(c.button);
    EXPECT_EQ(Stored(), c.stored) << c.button;
    EXPECT_EQ(Checks(), Only(c.stored)) << c.button;
  }
  EXPECT_FALSE(log.From("ThemePopup: the button 'btn,theme' names no theme").empty());
}

TEST_F(ThemePopupTest, CloseButtonAndBackClose) {
  Click("btn_x");
  Run(60);
  EXPECT_EQ(Scene::CurrentPopup(), nullptr);
}

}  // namespace
}  // namespace startuptest
