// The notice pop-up on the booted hub: every key the game passes fills the box from its
// definition; the buttons and the back key give their results and sounds; the first definition
// of a key wins and an empty label key keeps the scene's label.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "metagame/settings/notice_popup_handler.h"
#include "startup_fixture.h"
#include "tests/fixtures/played_clips.h"

namespace startuptest {
namespace {

// Boots the hub with the shipped texts and sounds and gathers the answers of the pop-ups it opens,
// so that the tests can compare what a player would read, hear and choose.
class NoticePopupTest : public StartupTest {
 protected:
  void SetUp() override {
    const auto assets = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    // The files have to be in the test's resource folder before the boot, so that the game can
    // load the real texts and clips.
    std::filesystem::copy(assets / "Localization", dir_ / "Localization", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(assets / "OmbSoundSettings.json", dir_ / "OmbSoundSettings.json");
    BootToHub(Prefs([](engine::PrefsStore& p) {
      p.SetString("lastPlayed", "2026-03-09 10:00:00");
      p.SetInt("TutoDone", 1);
    }));
    Run(360);  // past the hub's own waits
  }
  // Uses EXPECT because an ASSERT can't be used in a function that returns a value. It returns
  // null when no pop-up is up or the top one has no such handler, so callers assert the result
  // before using it.
  NoticePopupHandler* Open(const std::string& key) {
    EXPECT_TRUE(Scene::ShowPopup("NoticePopup", key, [this](std::any r) { results.push_back(r); }));
    Run(60);
    auto* top = Scene::CurrentPopup();
    return top ? top->GetComponent<NoticePopupHandler>() : nullptr;
  }
  static std::string Text(engine::TextMesh* t) { return t ? t->text : "<none>"; }
  static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
  // Hands the handler a new object that merely bears the button's name, since the name is what it
  // acts on. A button hidden in the current box can therefore be clicked too.
  void Click(NoticePopupHandler* popup, const std::string& name) {
    popup->OnClick(engine::World::Current().CreateGameObject(name, nullptr));
    Run(60);
  }
  std::vector<std::any> results;
};

TEST_F(NoticePopupTest, EveryKeyOfTheGameFillsTheBox) {
  const struct {
    const char* key;
    const char* title;
    const char* contents;
    // True for a box with yes and no buttons, false for one with a single OK button.
    bool two;
  } cases[] = {
      {"HavingFun", "Having fun?", "Are you enjoying the game?", true},
      {"RateUs", "Rate Us", "Would you rate us on the store?\nIt helps us a lot!", true},
      {"Feedback", "Feedback", "Thank you!\nWe will keep making the game better.", false},
      {"RequestFail", "Notice!", "The request failed.\nPlease try again later.", false},
      {"Escape", "Quit", "Do you want to quit the game?", true},
      {"DailyPuzzleLock", "Daily Puzzle", "Clear 30 levels to unlock\nthe Daily Puzzle!", false},
      {"PackLock", "Locked", "This pack is locked.", false},
  };
  for (const auto& c : cases) {
    auto* popup = Open(c.key);
    ASSERT_TRUE(popup) << c.key;
    EXPECT_EQ(Text(popup->title), c.title) << c.key;
    // The shadow is a second text behind the title and has to be filled along with it, or the old
    // title would show through.
    EXPECT_EQ(Text(popup->shadow), c.title) << c.key;
    EXPECT_EQ(Text(popup->contents), c.contents) << c.key;
    EXPECT_EQ(Shown(popup->OKBtn), !c.two) << c.key;
    EXPECT_EQ(Shown(popup->YesNoBtns[0]), c.two) << c.key;
    EXPECT_EQ(Shown(popup->YesNoBtns[1]), c.two) << c.key;
    if (c.two) {
      EXPECT_EQ(Text(popup->YesLabel), "Yes");
      EXPECT_EQ(Text(popup->NoLabel), "No");
    } else {
      EXPECT_EQ(Text(popup->OKLabel), "OK");
    }
    // Closes the box before the next key is opened; btn_x works for both kinds of box.
    Click(popup, "btn_x");
    EXPECT_EQ(Scene::CurrentPopup(), nullptr) << c.key;
  }
}

TEST_F(NoticePopupTest, ButtonsAndBackGiveTheirResultsAndSounds) {
  const struct {
    const char* button;  // empty: the back key
    const char* result;
    const char* sound;
  } cases[] = {
      {"OKBtn", "ok", "button_click"}, {"YesBtn", "yes", "button_click"}, {"NoBtn", "no", "button_back"},
      {"btn_x", "x", "button_click"},  {"", "x", "button_back"},
  };
  for (const auto& c : cases) {
    // One two-button box serves all the cases, "OKBtn" included, because the result depends on the
    // name clicked and not on which buttons are visible.
    auto* popup = Open("Escape");
    ASSERT_TRUE(popup);
    // Results and clips are gathered from here on, after the opening, so the sound of the pop-up
    // itself isn't counted.
    results.clear();
    PlayedClips clips;
    if (*c.button) {
      // This click comes before the real one with the recorder already running, so a sound or an
      // answer from an unknown name would also fail the checks below.
      Click(popup, "Unknown");
      EXPECT_EQ(Scene::CurrentPopup(), popup->gameObject()) << "other names do nothing";
      Click(popup, c.button);
    } else {
      Run(70);  // the director takes one back key a second
      engine::Input::QueueBackKey();
      Run(60);
    }
    // Exactly one answer: a close that reported twice would show up here.
    ASSERT_EQ(results.size(), 1u) << c.button;
    EXPECT_EQ(std::any_cast<std::string>(results[0]), c.result) << c.button;
    EXPECT_EQ(clips.started, std::vector<std::string>{c.sound}) << c.button;
    EXPECT_EQ(Scene::CurrentPopup(), nullptr);
  }
}

TEST_F(NoticePopupTest, TheFirstDefinitionOfAKeyWinsAndEmptyLabelsKeepTheScenes) {
  // Builds a definition under the same key each time, differing in title and yes label, so the
  // opened box tells which of the two was used.
  auto define = [](const std::string& title, const std::string& yes) {
    auto* go = engine::World::Current().CreateGameObject("extra", nullptr);
    auto* info = go->AddComponent<NoticePopupInfo>();
    info->key = "Custom";
    info->titleLabel = title;
    info->contentLabel = "Yes";
    info->buttonCount = NOTICE_POPUP_BUTTONCOUNT::TWO_BOTTON;
    info->YesButtonLabel = yes;
    info->NoButtonLabel = "Cancel";
    return info;
  };
  define("Wait!", "");
  auto* second = define("Notice!", "OK");
  Run(2);  // both start and register
  // Registering the same definition again adds nothing, but two definitions with one key both stay
  // in the list, hence the count of 2. The order of registration then decides which is used.
  NoticePopupHandler::Register(*second);
  EXPECT_EQ(std::count_if(NoticePopupHandler::NoticePopupInfoList().begin(), NoticePopupHandler::NoticePopupInfoList().end(),
                          [](auto& e) { return e.key == "Custom"; }),
            2)
      << "a definition registers once";
  auto* popup = Open("Escape");  // leaves "Yes" on the yes button
  ASSERT_TRUE(popup);
  // A text that no definition contains, so finding it again after the next opening proves that the
  // label was left alone.
  popup->YesLabel->text = "scene label";
  Click(popup, "btn_x");
  popup = Open("Custom");
  ASSERT_TRUE(popup);
  // "Notice!" here would mean that the later definition had replaced the first.
  EXPECT_EQ(Text(popup->title), "Wait!");
  EXPECT_EQ(Text(popup->YesLabel), "scene label");
  EXPECT_EQ(Text(popup->NoLabel), "Cancel");
}

// The box keeps its texts from one opening to the next, so a key without a definition still opens
// it, with the title and contents of the last key that had one.
TEST_F(NoticePopupTest, AnUnknownKeyLeavesThePreviousTexts) {
  auto* popup = Open("PackLock");
  ASSERT_TRUE(popup);
  Click(popup, "OKBtn");
  popup = Open("NoSuchKey");
  ASSERT_TRUE(popup);
  EXPECT_EQ(Text(popup->title), "Locked");
  EXPECT_EQ(Text(popup->contents), "This pack is locked.");
}

}  // namespace
}  // namespace startuptest
