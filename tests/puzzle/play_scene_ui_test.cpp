/*
 * Drives the play scene's heads-up display and its in-game settings panel through the entered
 * scene and checks what their widgets show. The display tests write saved records, enter a level
 * by pack, index and source scene, then read labels, sprites and button states from the handler's
 * UI object. Where a test changes state behind the display's back, it calls Refresh before reading
 * again. The panel tests build the buttons the panel needs, enter a level, and step frames so that
 * slides can be seen half done and finished. Preferences, the last scene name, the daily puzzle
 * and the panel's open flag are reached through static accessors, not through the scene's objects.
 */
#include <gtest/gtest.h>

#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;

// The record saved under "<pack name>.<level index>". Its bestMoveCount of 3 is where the expected
// "Best: 3" comes from.
const char* kCleared = R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":3})";

struct HudCase {
  const char* what;
  int pack, level;
  int clearedThrough;  // levels 0..clearedThrough of the pack saved as cleared (best 3)
  const char* source;
  const char* levelText;
  const char* best;
  const char* size;
  bool prev, next;
};

// Joins the scene fixture to the case table, so each HudCase runs as a test of its own with a
// freshly built fixture.
class HudTest : public PlaySceneTest, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudTest, LabelsAndPrevNext) {
  const HudCase& c = GetParam();
  Start();
  const auto packs = DefaultPacks();
  // A clearedThrough of -1 never enters the loop, so the "first" case is played with no record
  // written here. The records go in before Enter, because the labels are read straight after it
  // without a Refresh.
  for (int l = 0; l <= c.clearedThrough; ++l)
    engine::PlayerPrefs::SetString(packs[c.pack].name + "." + std::to_string(l), kCleared);
  Enter(c.pack, c.level, c.source);
  PlaySceneUI* ui = Handler()->ui;
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->levelLabel->text, c.levelText);
  EXPECT_EQ(ui->bestLabel->text, c.best);
  EXPECT_EQ(ui->sizeLabel->text, c.size);
  EXPECT_EQ(PlaySceneUI::IsEnabled(ui->prevBtn), c.prev);
  // The background sprite has to agree with the enabled state: a button that is off must also look
  // grey.
  EXPECT_EQ(ui->prev_sprite_bg->spriteName, c.prev ? "btn_small_white" : "btn_small_gray");
  EXPECT_EQ(PlaySceneUI::IsEnabled(ui->nextBtn), c.next);
  EXPECT_EQ(ui->next_sprite_bg->spriteName, c.next ? "btn_small_white" : "btn_small_gray");
  // Fresh-level values, the same in each case: no move made out of five flows, nothing filled, and
  // so nothing to undo.
  EXPECT_EQ(ui->moveLabel->text, "Move: 0/5");
  EXPECT_EQ(ui->pipeLabel->text, "Pipe: 0%");
  EXPECT_FALSE(PlaySceneUI::IsEnabled(ui->undoBtn));
  EXPECT_EQ(ui->undo_sprite_icon->spriteName, "icn_undo_off");
}

// Level labels are the index plus one, so index 3 reads "LEVEL 4". In thisOneNotCleared the
// records cover 0 to 2 only: the way back is open, but level 3 has no best and next stays off. In
// lastOfThePack the level is cleared and next is off all the same, as index 29 ends the pack.
INSTANTIATE_TEST_SUITE_P(
    Hud, HudTest,
    ::testing::Values(HudCase{"first", 1, 0, -1, "LevelScene", "LEVEL 1", "Best: 0", "5x5", false, false},
                      HudCase{"allUpToHereCleared", 1, 3, 3, "LevelScene", "LEVEL 4", "Best: 3", "5x5", true, true},
                      HudCase{"thisOneNotCleared", 1, 3, 2, "LevelScene", "LEVEL 4", "Best: 0", "5x5", true, false},
                      HudCase{"lastOfThePack", 1, 29, 29, "LevelScene", "LEVEL 30", "Best: 3", "5x5", true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlaySceneTest, HudNextStaysGreyForALevelFromTheEditor) {
  Start();
  for (int l = 0; l <= 3; ++l) engine::PlayerPrefs::SetString("regular." + std::to_string(l), kCleared);
  Enter(1, 3, "LevelScene");
  // Proves that next was on for this cleared level, so that the grey state below can only come
  // from the changed source scene.
  ASSERT_TRUE(PlaySceneUI::IsEnabled(Handler()->ui->nextBtn));
  PlaySceneHandler::lastSceneName() = "EditorScene";
  // The level is not entered again: Refresh alone must look at the source scene and switch the
  // button off.
  Handler()->ui->Refresh();
  EXPECT_FALSE(PlaySceneUI::IsEnabled(Handler()->ui->nextBtn));
}

TEST_F(PlaySceneTest, HudOfAnArtLevelShowsArtInsteadOfItsSize) {
  Start();
  Enter(4, 0, "LevelScene");
  EXPECT_EQ(Handler()->ui->sizeLabel->text, "ART");
  EXPECT_EQ(Handler()->ui->moveLabel->text, "Move: 0/9");
}

TEST_F(PlaySceneTest, HudMoveLabelTurnsOrangeBeyondTheFlowCountAndUndoFollowsTheLogic) {
  Start();
  Enter(1, 3, "LevelScene");
  PlaySceneUI* ui = Handler()->ui;
  // Rows 0 and 1 in turn, each a cell longer every second time: every stroke is one more move.
  auto stroke = [&](int i) {
    std::vector<int> cells;
    // Stroke i covers 2 + i / 2 cells of row i % 2: stroke 0 is cells 0 and 1, stroke 1 is 5 and
    // 6, stroke 4 is 0 to 3. The longest, stroke 5, is 5 to 8 and still fits a row of five.
    for (int x = 0; x < 2 + i / 2; ++x) cells.push_back((i % 2) * 5 + x);
    Stroke(cells);
  };
  for (int i = 0; i < 5; ++i) stroke(i);
  EXPECT_EQ(ui->moveLabel->text, "Move: 5/5");
  EXPECT_EQ(ui->moveLabel->color, PlaySceneUI::kMoveNormal) << "moves equal to the flows";
  EXPECT_TRUE(PlaySceneUI::IsEnabled(ui->undoBtn));
  EXPECT_EQ(ui->undo_sprite_icon->spriteName, "icon_undo");
  // Without this the next check could pass on 0%, the text the label has before any stroke.
  ASSERT_GT(Handler()->CurrentPercent(), 0);
  EXPECT_EQ(ui->pipeLabel->text, "Pipe: " + std::to_string(Handler()->CurrentPercent()) + "%");
  // The sixth move is the first above the five flows, and only here does the colour change; a
  // count equal to the flows keeps the normal one.
  stroke(5);
  EXPECT_EQ(ui->moveLabel->text, "Move: 6/5");
  EXPECT_EQ(ui->moveLabel->color, engine::Color::FromBytes(255, 154, 26, 255));
}

TEST_F(PlaySceneTest, HudDailyLevelCountsTheDaysLevelsAndOpensNextOnceCleared) {
  Start();
  auto root = DataContainer<Data::Root>::Data();
  auto daily = std::make_shared<Data::Package>();
  daily->name = "dailyPuzzle";
  // Three levels taken from pack 1 make up the day, which is the 3 in "LEVEL 1/3".
  daily->levels = {root->packs[1]->levels[5], root->packs[1]->levels[6], root->packs[1]->levels[7]};
  DailyPuzzle::pack() = daily;
  // The day is fixed by hand, so the result does not hang on the date of the run. Pack and date
  // are both set before Enter.
  DailyPuzzle::year() = 2026;
  DailyPuzzle::month() = 12;
  DailyPuzzle::day() = 3;
  // The source scene decides which pack counts: although pack index 1 is passed, the label's total
  // comes from the daily pack.
  Enter(1, 0, "DailyPuzzleScene");
  PlaySceneUI* ui = Handler()->ui;
  EXPECT_EQ(ui->levelLabel->text, "LEVEL 1/3");
  EXPECT_FALSE(PlaySceneUI::IsEnabled(ui->nextBtn)) << "not yet cleared today";
  SolvePlayed();
  Run(60);
  EXPECT_TRUE(PlaySceneUI::IsEnabled(ui->nextBtn)) << "white already on the clearing lift";
}

TEST_F(PlaySceneTest, HudHintCountOrPlus) {
  AddCatalogue();
  Start();
  ZarnPlatform::Store::TollivanInstance store;
  store.Initialize();
  const int held = ZarnPlatform::Store::Wallet::GetItemCount("hint");
  // Spends whatever the wallet starts with, so the count is exactly zero however many hints were
  // held.
  ZarnPlatform::Store::Wallet::Use("hint", held, std::string("test"));
  Enter(1, 0, "LevelScene");
  PlaySceneUI* ui = Handler()->ui;
  EXPECT_TRUE(ui->hintPlus->activeSelf());
  EXPECT_FALSE(ui->hintCount->gameObject()->activeSelf());
  ZarnPlatform::Store::Wallet::Gain("hint", 2, std::string("test"));
  // The display is asked to read the wallet again after the gain. Plus sign and count then change
  // places; only one of them is active at a time.
  ui->Refresh();
  EXPECT_FALSE(ui->hintPlus->activeSelf());
  EXPECT_TRUE(ui->hintCount->gameObject()->activeSelf());
  EXPECT_EQ(ui->hintCount->text, "2");
}

}  // namespace

namespace {

// A level being played with the panel's three buttons (sound, music, leave) laid above it.
class PanelTest : public PlaySceneTest {
 protected:
  // Builds the panel's surroundings before the level is entered: three inactive buttons at y -6,
  // -4 and -2, and an inactive curtain. The panel itself rests at y -8 and z -4.02, the values the
  // slide tests compare with.
  void SetUp() override {
    Start();
    panel = Handler()->setting;
    ASSERT_NE(panel, nullptr);
    auto& world = engine::World::Current();
    engine::GameObject* group = panel->gameObject()->parent();
    panel->transform().localPosition = {4, -8, -4.02f};
    float y = -6;
    // The order fixes the indices used by the tests: btns[0] is sound, btns[1] music, btns[2]
    // leave.
    for (const char* name : {"btnSound", "btnMusic", "btnLeave"}) {
      auto* b = world.CreateGameObject(name, group);
      b->transform().localPosition = {4, y, -6};
      y += 2;
      auto* bg = world.CreateGameObject("bg", b);
      world.CreateGameObject("icon", bg)->AddComponent<engine::SpriteRenderer>();
      b->SetActive(false);
      panel->btns.push_back(b);
    }
    panel->curtain = world.CreateGameObject("settingCurtain", group);
    panel->curtain->SetActive(false);
    Enter(1, 3, "LevelScene");
  }
  // Follows the bg/icon path laid down in SetUp. Nothing is checked on the way, so a button
  // without that path cannot be passed.
  engine::SpriteRenderer* Icon(int i) {
    return panel->btns[i]->transform().Find("bg")->Find("icon")->gameObject()->GetComponent<engine::SpriteRenderer>();
  }
  SettingInGameUI* panel = nullptr;
};

TEST_F(PanelTest, OpensSlidingOutAndDropsASecondPressMidSlide) {
  EXPECT_FALSE(SettingInGameUI::active());
  panel->OnClickAction();
  EXPECT_TRUE(SettingInGameUI::active());
  EXPECT_TRUE(panel->curtain->activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localPosition.z, -18);
  Run(5);
  const engine::Vector3 mid = panel->btns[2]->transform().localPosition;
  // Five frames in, the leave button must have left the panel's y of -8 without having reached its
  // own place at -2.
  EXPECT_GT(mid.y, -8);
  EXPECT_LT(mid.y, -2) << "still sliding";
  panel->OnClickAction();  // dropped
  EXPECT_TRUE(SettingInGameUI::active());
  Run(30);
  EXPECT_EQ(panel->btns[2]->transform().localPosition, (engine::Vector3{4, -2, -6}));
  panel->OnClickAction();
  // The open flag drops with the press, while the curtain, the buttons and the panel's depth are
  // checked only once the slide has had 30 frames.
  EXPECT_FALSE(SettingInGameUI::active());
  Run(30);
  EXPECT_FALSE(panel->curtain->activeSelf());
  EXPECT_FALSE(panel->btns[0]->activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localPosition.z, -4.02f);
}

TEST_F(PanelTest, SoundAndMusicSwitchAndShowTheirIcons) {
  panel->OnClickAction();
  Run(30);
  // The starting switches are read, not assumed, so the test holds whether sound and music begin
  // on or off.
  const bool sfx = OmbSoundHelper::EnableSFX(), music = OmbSoundHelper::EnableBGM();
  EXPECT_EQ(Icon(0)->spriteName, sfx ? "icn_sfx" : "icn_sfx_off");
  panel->OnClick(panel->btns[0]);
  EXPECT_EQ(OmbSoundHelper::EnableSFX(), !sfx);
  EXPECT_EQ(Icon(0)->spriteName, !sfx ? "icn_sfx" : "icn_sfx_off");
  panel->OnClick(panel->btns[1]);
  EXPECT_EQ(OmbSoundHelper::EnableBGM(), !music);
  EXPECT_EQ(Icon(1)->spriteName, !music ? "icn_sound" : "icn_sound_off");
  panel->OnClick(panel->curtain);  // any other item: nothing
  EXPECT_TRUE(SettingInGameUI::active());
}

TEST_F(PanelTest, LeaveClosesAtOnceAndLeavesInTheSameFrame) {
  panel->OnClickAction();
  Run(30);
  // Empties the record of sent events, so the one found below must come from this click.
  sent.clear();
  panel->OnClick(panel->btns[2]);
  EXPECT_FALSE(SettingInGameUI::active());
  EXPECT_FALSE(panel->curtain->activeSelf());
  // No Run stands between the click and these checks: leaving has to skip the closing slide and
  // finish within the call.
  EXPECT_FALSE(panel->onAnimation);
  EXPECT_NE(Last("LevelQuality"), nullptr) << "the stage end of leaving, sent before any frame ran";
  EXPECT_FALSE(panel->reserveLeave);
}

TEST_F(PanelTest, BackKeyAndPauseOpenThePanel) {
  Handler()->OnEscape();
  EXPECT_TRUE(SettingInGameUI::active());
  // Lets the slide end before the next key, since a press during a slide is dropped.
  Run(30);
  Handler()->OnEscape();
  EXPECT_FALSE(SettingInGameUI::active());
  Run(30);
  world_->SendApplicationPause(true);
  EXPECT_TRUE(SettingInGameUI::active());
  Run(30);
  world_->SendApplicationPause(false);
  EXPECT_TRUE(SettingInGameUI::active()) << "already open: resuming leaves it open";
}

TEST_F(PanelTest, PauseWithAPopupOpenLeavesThePanelClosed) {
  ASSERT_TRUE(Scene::ShowPopup("NoticePopup", std::string("test")));
  Run(30);
  world_->SendApplicationPause(true);
  // Unlike in the test above, the pause must not lay the panel over a board that a pop-up already
  // covers.
  EXPECT_FALSE(SettingInGameUI::active());
}

}  // namespace
