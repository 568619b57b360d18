/*
 * Plays whole levels through the play scene and checks what a clear, a time-out or leaving does to
 * the records, preferences, log events, pop-ups and current scene. A scene test calls Start to
 * build the packs, then Enter with a pack, a level and the scene it came from, and ends the level
 * by strokes or by a timer call. Run or Seconds must pass before a pop-up can be inspected or
 * closed, since pop-ups follow the band or other effects. Status, indexes and tile list are
 * static, so several tests set them by hand and order matters. The score tests need no world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/help/help.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "metagame/packs/package_manager.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/effects/band.h"
#include "puzzle/play/clear_info_log_helper.h"
#include "devtools/editor/editor_scene_handler.h"
#include "foundation/startup/profile.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "analytics/logs/play_logs.h"
#include "engine/render/screen.h"
#include "tests/fixtures/played_clips.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using playtest::PlaySceneTest;
using ::testing::ElementsAre;

// Valid only after Start has loaded the data; at() throws on an index past the last pack.
std::shared_ptr<Data::Package> Pack(int i) { return DataContainer<Data::Root>::Data()->packs.at(i); }

// --- status, scale, percent ----------------------------------------------------------------------

TEST_F(PlaySceneTest, StatusFollowsTheSourceAndThePack) {
  Start();
  auto daily = std::make_shared<Data::Package>();
  daily->levels.push_back(std::make_shared<Data::Level>());
  DailyPuzzle::pack() = daily;
  // The record has to say closed here, because an open record would give DEFAULT before the sale
  // is considered, as the check further down shows.
  Pack(3)->record().isOpen = false;
  struct Case {
    const char* source;
    int pack;
    PLAYSCENE_STATUS want;
  } cases[] = {
      {"EditorScene", 0, PLAYSCENE_STATUS::EDITOR},     // the editor rule comes before the tutorial
      {"MainScene", 0, PLAYSCENE_STATUS::TUTORIAL},
      {"DailyPuzzleScene", 1, PLAYSCENE_STATUS::DAILY},
      {"LevelScene", 1, PLAYSCENE_STATUS::DEFAULT},     // open by data, not by record
      {"LevelScene", 3, PLAYSCENE_STATUS::TRIAL},       // locked and on sale
      {"LevelScene", 2, PLAYSCENE_STATUS::DEFAULT},     // locked, not on sale
  };
  // The source and the pack are passed as arguments as well as stored, and the later checks pass a
  // pack that differs from the stored one to show that the argument decides.
  for (auto& c : cases) {
    PlaySceneHandler::lastSceneName() = c.source;
    PlaySceneHandler::packIdx() = c.pack;
    EXPECT_EQ(PlaySceneHandler::ChooseStatus(c.source, c.pack), c.want) << c.source << " " << c.pack;
  }
  PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;  // left by a daily play
  EXPECT_EQ(PlaySceneHandler::ChooseStatus("LevelScene", 3), PLAYSCENE_STATUS::TRIAL) << "the pack entered, not the daily one";
  PlaySceneHandler::status() = PLAYSCENE_STATUS::DEFAULT;
  Pack(3)->record().isOpen = true;
  EXPECT_EQ(PlaySceneHandler::ChooseStatus("LevelScene", 3), PLAYSCENE_STATUS::DEFAULT) << "open by record beats on sale";

  // With the status DAILY the pack index is ignored: index 1 would name an ordinary pack, yet the
  // daily pack and its level 0 must come back.
  PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;
  PlaySceneHandler::lastSceneName() = "DailyPuzzleScene";
  PlaySceneHandler::packIdx() = 1;
  PlaySceneHandler::levelIdx() = 0;
  EXPECT_EQ(PlaySceneHandler::CurrentPack(), daily);
  EXPECT_EQ(PlaySceneHandler::CurrentLevel(), daily->levels[0]);
}

// The three entries build on each other, because whether the keys are written depends on the play
// before the entry, not on the one being started.
TEST_F(PlaySceneTest, EntryChoosesTheStatusAndWritesTheLastPlayedKeysOutsideTheTutorial) {
  Start();
  Enter(1, 2, "LevelScene");
  ASSERT_NE(Handler(), nullptr);
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::DEFAULT);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LAST_PACKAGE_PLAYED", -1), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LAST_LEVEL_PLAYED", -1), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("regular_played"), 1);
  EXPECT_TRUE(Handler()->isPlaying);
  EXPECT_EQ(static_cast<int>(Board::tileList().size()), 25);

  Enter(0, 0, "MainScene");  // after an ordinary play: writes 0 and 0
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::TUTORIAL);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LAST_PACKAGE_PLAYED", -1), 0);
  // The level key stays 0 instead of becoming 5, which shows that the skipped write belongs to the
  // entry after the tutorial.
  Enter(1, 5, "LevelScene");  // the entry after a tutorial play does not write them
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LAST_LEVEL_PLAYED", -1), 0);
}

TEST_F(PlaySceneTest, TileRootScaleAndPercent) {
  Start();
  Enter(1, 0, "LevelScene");
  EXPECT_FLOAT_EQ(Handler()->TileRootScale().x, 1.0f) << "a full 5 x 5 board";
  EXPECT_FLOAT_EQ(Handler()->TileRootScale().z, 1.0f);
  EXPECT_EQ(Handler()->CurrentPercent(), 0);
  // One row of five on 25 tiles: 5 * 100 / 25 = 20.
  Stroke({0, 1, 2, 3, 4});
  EXPECT_EQ(Handler()->CurrentPercent(), 20);

  // The longer side decides: 5 / 9 fits nine tiles into the room of five, and the further factor
  // 0.9 gives 0.5 in all.
  Enter(4, 0, "LevelScene");
  EXPECT_FLOAT_EQ(Handler()->TileRootScale().x, 5.0f / 9 * 0.9f) << "a 7 x 9 art board";
  EXPECT_FLOAT_EQ(Handler()->tileRootTfm->localScale.y, 5.0f / 9 * 0.9f);

  // Two of three tiles occupied.
  world_->CreateGameObject("x");
  std::vector<Tile*> tiles;
  for (int i = 0; i < 3; ++i) tiles.push_back(world_->CreateGameObject("t")->AddComponent<Tile>());
  // A link on either side makes a tile occupied: the first has only a following tile, the second
  // only a preceding one, the third neither. 2 * 100 / 3 is cut to 66, not rounded to 67.
  tiles[0]->Set(nullptr, tiles[1], 0);
  tiles[1]->Set(tiles[0], nullptr, 0);
  Board::tileList() = tiles;
  EXPECT_EQ(Handler()->CurrentPercent(), 66);
  // The list is static and holds plain pointers to tiles of this world, so it is emptied before
  // the world goes away.
  Board::tileList().clear();
}

TEST_F(PlaySceneTest, TutorialBoardWithGapsIsNotShrunk) {
  Start({{"tutorial", 1, true, false, 0, 5, 5}});
  Enter(0, 0, "MainScene");
  // 24 tiles are left where 5 x 5 would be 25. The same board gives 1.0 in the tutorial and 0.9
  // under DEFAULT, so only the status makes the difference.
  Board::tileList().pop_back();  // a board that is not fully filled
  EXPECT_FLOAT_EQ(Handler()->TileRootScale().x, 1.0f);
  PlaySceneHandler::status() = PLAYSCENE_STATUS::DEFAULT;
  EXPECT_FLOAT_EQ(Handler()->TileRootScale().x, 0.9f);
}

// --- score, quality, clear log ---------------------------------------------------------------------

TEST(PlayScore, ScoreAndQuality) {
  // Moves above the minimum cost their share of it: 12 on 10 is 20 percent over and scores 80,
  // while 20 on 5 would fall to -200 and is held at 0. Fewer moves than the minimum do not lift
  // the score above 100. Quality is negative for the unfinished levels, and for a clear within the
  // minimum it is the plain ratio, 4 / 5 = 0.8.
  struct Case {
    bool cleared;
    int moves, min;
    int score;
    float quality;
  } cases[] = {
      {true, 12, 10, 80, 30}, {true, 10, 10, 100, 1}, {true, 20, 5, 0, 99},
      {false, 3, 8, 100, -49}, {false, 0, 8, 100, -99}, {true, 4, 5, 100, 0.8f},
  };
  for (auto& c : cases) {
    EXPECT_EQ(PlaySceneHandler::GetScore(c.moves, c.min), c.score) << c.moves << "/" << c.min;
    EXPECT_FLOAT_EQ(PlaySceneHandler::GetLevelQuality(c.cleared, c.moves, c.min), c.quality) << c.moves << "/" << c.min;
  }
}

// The deviation is turned into a whole percent first: 7 moves on 5 are -40, which gives 1.4. For 9
// on 8 the rounding loses half a percent, so the result is 1.12 and not 1.125.
TEST(PlayScore, Narrowness) {
  EXPECT_FLOAT_EQ(ClearInfoLogHelper::Narrowness(7, 5), 1.4f);
  EXPECT_FLOAT_EQ(ClearInfoLogHelper::Narrowness(9, 8), 1.12f) << "-12.5 rounds to -12";
  EXPECT_FLOAT_EQ(ClearInfoLogHelper::Narrowness(5, 5), 1.0f);
}

TEST_F(PlaySceneTest, ClearInfoRecordOfAWinAndOfAFail) {
  Start();
  ClearInfoLogHelper::OnStartGame("stage", 3, 5, true);
  ASSERT_NE(ClearInfoLogHelper::clearInfoLogger(), nullptr);
  EXPECT_EQ(ZarnModule::CommonLog::TollivanStage::StageName().rfind("stage&", 0), 0u) << "with the session id";
  // Six characters for "stage&" and 36 for an id in the usual UUID text form.
  EXPECT_EQ(ZarnModule::CommonLog::TollivanStage::StageName().size(), 6u + 36u);
  ClearInfoLogHelper::OnEndGame(true, 7, 5, 80);
  // A logger exists only between a start and its end, and this is what makes a second end do
  // nothing.
  EXPECT_EQ(ClearInfoLogHelper::clearInfoLogger(), nullptr);
  auto* e = Last("Clearinfo");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Get("v1"), "1");
  EXPECT_EQ(e->Get("v3"), "stage");
  EXPECT_EQ(e->Get("v4"), "-1_1");
  EXPECT_EQ(e->Get("v5"), "1.40");
  // 5 given plus 0 earned minus 7 used leaves -2; the remainder may go below zero.
  EXPECT_EQ(e->Get("v6"), "5_0_7_-2") << "given, earned, used, left";
  EXPECT_EQ(e->Get("v10"), "80");
  EXPECT_EQ(e->Get("v11"), "MASTER");
  EXPECT_EQ(e->Get("v12"), "3");

  ClearInfoLogHelper::OnStartGame("stage", 3, 8, false);
  ClearInfoLogHelper::OnEndGame(false, 3, 8, 100);
  e = Last("Clearinfo");
  EXPECT_EQ(e->Get("v1"), "0");
  EXPECT_EQ(e->Get("v4"), "-1_0");
  // A fail counts the whole allowance as used, 8 and not the 3 moves made, so nothing is left. The
  // score passed in is 100, but the record of a fail carries 0.
  EXPECT_EQ(e->Get("v6"), "8_0_8_0");
  EXPECT_EQ(e->Get("v10"), "0");
  const size_t before = sent.size();
  // An end without a start must send nothing, so the number of sent events is compared rather than
  // the last event, which would still be the earlier one.
  ClearInfoLogHelper::OnEndGame(true, 1, 1, 100);  // nothing runs
  EXPECT_EQ(sent.size(), before);
}

TEST_F(PlaySceneTest, BestClearRepairRunsOnce) {
  Start();
  auto pack = Pack(1);
  auto& a = pack->levels[0]->record();  // 5 flows
  auto& b = pack->levels[1]->record();
  auto& c = pack->levels[2]->record();
  // The three records cover the rule: cleared with 5 moves on 5 flows earns the flag, cleared with
  // 6 loses it, and an uncleared level keeps what it has even with a low move count.
  a = {true, false, 5};
  b = {true, true, 6};
  c = {false, false, 3};
  SaveBestClear::Repair();
  EXPECT_TRUE(a.isPerfectClear);
  EXPECT_FALSE(b.isPerfectClear);
  EXPECT_FALSE(c.isPerfectClear) << "uncleared levels are left alone";
  EXPECT_THAT(engine::PlayerPrefs::GetString("regular.0"), ::testing::HasSubstr("\"isPerfectClear\":true"));
  // The flag is made wrong again by hand; a repair that ran a second time would set it back to
  // true.
  a.isPerfectClear = false;
  SaveBestClear::Repair();
  EXPECT_FALSE(a.isPerfectClear) << "once per installation";
}

// The pack name becomes part of a longer text, and its braces would be taken for a placeholder if
// that text went through a formatter again. The name has to arrive unchanged in the author info,
// the profile and the event.
TEST_F(PlaySceneTest, StageNameIsPlainTextEvenWithBraces) {
  Start({{"tutorial", 1}, {"we{0}ird}", 1}});
  Enter(1, 0, "LevelScene");
  EXPECT_EQ(PlaySceneHandler::authorInfo(), "000_NORMAL/001_we{0}ird}/1@unknown");
  EXPECT_EQ(Ombrix::Profile::LastStageName(), "000_NORMAL/001_we{0}ird}/1@unknown");
  Handler()->EndStageEvent(false);
  auto* q = Last("LevelQuality");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Get("v1"), "000_NORMAL/001_we{0}ird}/1@unknown");
  EXPECT_EQ(q->Get("v2"), "0");
  // No move was made and the level is not cleared, which is the -99 case of the score table.
  EXPECT_EQ(q->Get("v3"), "-99");
  EXPECT_EQ(q->Get("v4"), "we{0}ird}");
}

TEST_F(PlaySceneTest, StageEndOfLevel19OfPackOneSetsItsMilestoneEvenWithoutAClear) {
  Start({{"tutorial", 1}, {"regular", 20}});
  // Level indexes count from 0, so 18 is the nineteenth level.
  Enter(1, 18, "LevelScene");
  Handler()->EndStageEvent(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsPlayerOver19"), 1);
  // The second start and end repeat the stage in the same session; the event count below must
  // still be one.
  Handler()->StartStageEvent();
  Handler()->EndStageEvent(false);
  const auto names = EventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "level_19_clear"), 1);
}

// --- pack manager ----------------------------------------------------------------------------------

TEST_F(PlaySceneTest, PacksOpenByTheClearedCountButNotOnSale) {
  // After the name and the number of levels come open, on sale and the unlock number. Pack 1
  // supplies the levels to clear, the other three differ in why they are locked.
  Start({{"tutorial", 1},
         {"regular", 30},
         {"by0", 1, false, false, 0},
         {"by30", 1, false, false, 30},
         {"sale", 1, false, true, 1}});
  PackageManager::SetClearedLevelCount(true);
  EXPECT_EQ(PackageManager::ClearedLevelCount(), 0);
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(Pack(2)->record().isOpen) << "unlock number 0 opens at the first call";
  EXPECT_FALSE(Pack(3)->record().isOpen);
  // 29 is one short of the 30 that "by30" needs, while it is well over the 1 asked for by "sale",
  // so the count cannot be what holds that pack back.
  for (int i = 0; i < 29; ++i) Pack(1)->levels[i]->record().isClear = true;
  PackageManager::SetClearedLevelCount(true);
  EXPECT_EQ(PackageManager::ClearedLevelCount(), 29);
  PackageManager::OpenUnlocked();
  EXPECT_FALSE(Pack(3)->record().isOpen);
  // With true the count is taken from the records again, with false it goes up by one. Here 29
  // becomes 30 although no further record was marked.
  PackageManager::SetClearedLevelCount(false);
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(Pack(3)->record().isOpen);
  EXPECT_FALSE(Pack(4)->record().isOpen) << "on sale stays locked";
  EXPECT_THAT(engine::PlayerPrefs::GetString("packs.by30"), ::testing::HasSubstr("\"isOpen\":true"));
  EXPECT_EQ(PackageManager::Locked().size(), 1u);
}

// --- level end -------------------------------------------------------------------------------------

TEST_F(PlaySceneTest, ThirtiethLevelShowsBandGiftClearPopupAndHavingFunOnce) {
  Start();
  Enter(1, 29, "LevelScene");
  SolveBars(5, 5);
  // Buttons go off with the clear and come back only once the chain of pop-ups has reached the
  // notice, so input cannot cut into the sequence.
  EXPECT_FALSE(PlaySceneHandler::enableBtn());
  EXPECT_EQ(Handler()->band->text(), "CRAZY GOOD!");
  Run(60);
  EXPECT_THAT(Opened(), ElementsAre("OpenCoinPopup"));
  EXPECT_EQ(std::any_cast<std::string>(PopupParam("OpenCoinPopup")), "special");
  // The key holds the pack and level index and stays in the preferences, and the replay below gets
  // no second gift.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gotSpecial_1_29"), 1);
  ASSERT_TRUE(Scene::ClosePopup("OpenCoinPopup", std::string("ok")));
  Run(30);
  // Opened lists the pop-ups in the order they were opened, and closed ones stay in it until the
  // trace is cleared.
  EXPECT_THAT(Opened(), ElementsAre("OpenCoinPopup", "ClearPopup"));
  auto param = std::any_cast<std::vector<std::any>>(PopupParam("ClearPopup"));
  ASSERT_EQ(param.size(), 3u);
  EXPECT_TRUE(std::any_cast<bool>(param[0])) << "5 moves on 5 flows: perfect";
  EXPECT_TRUE(std::any_cast<bool>(param[1])) << "the pack's last level";
  // Each of the five strokes takes a second and the clear comes before the last one's second has
  // run, which puts the time a little above 4.
  EXPECT_GT(std::any_cast<float>(param[2]), 4.0f);
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::any{}));
  Run(30);
  EXPECT_THAT(Opened(), ElementsAre("OpenCoinPopup", "ClearPopup", "NoticePopup"));
  EXPECT_EQ(std::any_cast<std::string>(PopupParam("NoticePopup")), "HavingFun");
  EXPECT_TRUE(PlaySceneHandler::enableBtn());
  ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string("x")));
  Run(30);

  auto level = Pack(1)->levels[29];
  EXPECT_TRUE(level->record().isClear);
  EXPECT_TRUE(level->record().isPerfectClear);
  EXPECT_EQ(level->record().bestMoveCount, 5);
  EXPECT_EQ(PackageManager::ClearedLevelCount(), 1);

  // A replay: band, then the clear pop-up; no gift, no notice, the count unchanged.
  scenetest::Trace().clear();
  // The trace was emptied just before, so the list now holds only what the replay opens. The level
  // was cleared already, hence no gift, no notice and no rise of the cleared count.
  Handler()->DoReplay(false);
  SolveBars(5, 5);
  Run(60);
  EXPECT_THAT(Opened(), ElementsAre("ClearPopup"));
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::any{}));
  Run(30);
  EXPECT_THAT(Opened(), ElementsAre("ClearPopup"));
  EXPECT_EQ(PackageManager::ClearedLevelCount(), 1);
  EXPECT_EQ(Handler()->band->text(), "THUMBS UP!") << "the second band of the scene";
}

TEST_F(PlaySceneTest, ClearSendsStageEndAndNextStartsTheFollowingLevel) {
  Start();
  Enter(1, 3, "LevelScene");
  Stroke({0, 1, 2, 3, 4});
  // If this stroke counted, the level would end with 6 moves on 5 flows, and both the quality of 1
  // and the saved perfect record would fail.
  Stroke({0, 1, 2, 3, 4});  // the same colour again: no new move
  for (int y = 1; y < 5; ++y) Stroke({y * 5, y * 5 + 1, y * 5 + 2, y * 5 + 3, y * 5 + 4});
  Run(60);
  EXPECT_THAT(Opened(), ElementsAre("ClearPopup"));
  // Event names are case sensitive here: "clearinfo" is the stage end, while "Clearinfo" with a
  // capital is the record of ClearInfoLogHelper.
  EXPECT_NE(Last("clearinfo"), nullptr) << "the analytics stage end";
  auto* reset = Last("usedResetCount");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->Get("v1"), "regular_3");
  EXPECT_EQ(Last("LevelQuality")->Get("v2"), "1");
  EXPECT_EQ(Last("LevelQuality")->Get("v3"), "1");
  auto param = std::any_cast<std::vector<std::any>>(PopupParam("ClearPopup"));
  EXPECT_FALSE(std::any_cast<bool>(param[1]));
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("next")));
  Run(30);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 4);
  EXPECT_TRUE(Handler()->isPlaying);
  EXPECT_EQ(Logic::moveCount(), 0);
  // The record is saved under the pack name and the level index, and it must be that of level 3
  // although the scene has moved on to level 4.
  EXPECT_EQ(engine::PlayerPrefs::GetString("regular.3"), R"({"isClear":true,"isPerfectClear":true,"bestMoveCount":5})");
}

TEST_F(PlaySceneTest, ClearPopupXGoesBackToTheLevelList) {
  Start();
  Enter(1, 0, "LevelScene");
  SolveBars(5, 5);
  Run(60);
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("x")));
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
  EXPECT_NE(Last("regular_0_pressX"), nullptr);
}

TEST_F(PlaySceneTest, EditorAndTutorialClearsSaveNoRecord) {
  Start();
  auto* editor = engine::World::Current().CreateGameObject("editor")->AddComponent<EditorSceneHandler>();
  // The editor's list shares the level object with pack 1, so a record saved by mistake would show
  // in that pack's data.
  editor->levels = {Pack(1)->levels[0]};
  Enter(0, 0, "EditorScene");
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::EDITOR);
  SolveBars(5, 5);
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "EditorScene");
  EXPECT_FALSE(Pack(1)->levels[0]->record().isClear);
  // The instance is static and is cleared so that the tutorial part runs without an editor.
  EditorSceneHandler::Instance() = nullptr;

  Enter(0, 0, "MainScene");
  SolveBars(5, 5);
  EXPECT_NE(Last("tutorial"), nullptr);
  EXPECT_TRUE(PlaySceneHandler::enableBtn());
  // A tutorial clear opens no pop-up at all, so the buttons must be on again without one being
  // closed.
  EXPECT_TRUE(Opened().empty());
}

// The clear itself raises the count from 0 to 1 and opens packs at once, before any pop-up is
// answered. Pack 3 stays closed because it is on sale.
TEST_F(PlaySceneTest, ClearOpensPacksWhoseCountIsReached) {
  Start();
  Enter(1, 0, "LevelScene");
  EXPECT_FALSE(Pack(2)->record().isOpen);
  SolveBars(5, 5);
  EXPECT_TRUE(Pack(2)->record().isOpen) << "one star opens the pack that needs one";
  EXPECT_FALSE(Pack(3)->record().isOpen);
}

}  // namespace

namespace {

using playtest::PlaySceneTest;
using ::testing::ElementsAre;

std::shared_ptr<Data::Package> PackOf(int i) { return DataContainer<Data::Root>::Data()->packs.at(i); }

// The same answer leads out to MainScene for an ordinary level, so the scene name at the end is
// the point of this test. The 7 x 9 board has no 5 x 5 bars, hence SolvePlayed.
TEST_F(PlaySceneTest, ArtLevelClearPopupXStaysInThePlayScene) {
  Start();
  Enter(4, 0, "LevelScene");
  SolvePlayed();
  Seconds(4);  // the reveal: fade, shrink, a pause, then 1 s of colouring
  EXPECT_EQ(Handler()->band->text(), "") << "the art reveal takes the band's place";
  EXPECT_THAT(Opened(), ElementsAre("ClearPopup"));
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("x")));
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_NE(Last("art_0_pressX"), nullptr);
}

TEST_F(PlaySceneTest, NextAfterThePacksLastLevelGoesToThePackSelection) {
  Start();
  // Pack 2 has a single level, so index 0 is also its last and there is no following level to
  // start.
  Enter(2, 0, "LevelScene");
  SolvePlayed();
  Run(60);
  auto param = std::any_cast<std::vector<std::any>>(PopupParam("ClearPopup"));
  EXPECT_TRUE(std::any_cast<bool>(param[1])) << "packClear";
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("next")));
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
}

TEST_F(PlaySceneTest, DailyClearMarksTheDayAndNextWalksTheDailyPack) {
  Start();
  auto daily = std::make_shared<Data::Package>();
  daily->name = "dailyPuzzle";
  // The daily pack borrows levels 5 and 6 of pack 1 as shared objects; a level record saved by the
  // daily play would therefore appear in pack 1.
  daily->levels = {PackOf(1)->levels[5], PackOf(1)->levels[6]};
  DailyPuzzle::pack() = daily;
  DailyPuzzle::year() = 2026;
  DailyPuzzle::month() = 12;
  DailyPuzzle::day() = 3;
  Enter(1, 0, "DailyPuzzleScene");
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::DAILY);
  SolvePlayed();
  Run(60);
  // December has 31 digits: two for the first days, the 1 for day 3, and 28 zeros. The digit is
  // the number of levels cleared that day, so the second clear turns it into 2 instead of marking
  // another place.
  EXPECT_EQ(engine::PlayerPrefs::GetString("isClearedDPLv202612"), "001" + std::string(28, '0')) << "a digit a day";
  EXPECT_TRUE(DailyPuzzleLevelManager::GetIsCleared(*foundation::DateTime::FromParts(2026, 12, 3), 1));
  EXPECT_FALSE(PackOf(1)->levels[5]->record().isClear) << "a daily clear saves no level record";
  auto param = std::any_cast<std::vector<std::any>>(PopupParam("ClearPopup"));
  EXPECT_FALSE(std::any_cast<bool>(param[1])) << "packClear reads packs[1]";
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("next")));
  Run(30);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 1);
  SolvePlayed();
  Run(60);
  EXPECT_EQ(engine::PlayerPrefs::GetString("isClearedDPLv202612"), "002" + std::string(28, '0'));
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("next")));
  // The second level was the last of the daily pack, so next now returns to the scene the play
  // came from.
  Run(60);
  EXPECT_EQ(Scene::CurrentScene()->name(), "DailyPuzzleScene");
}

TEST_F(PlaySceneTest, SolverClearSavesTheRecordWithoutStageEvents) {
  Start();
  // Solver mode is set before the entry because the level begins with it; the test makes no stroke
  // and only waits.
  PlaySceneHandler::SetIsSolverMode(true);
  Enter(1, 1, "solver");
  Seconds(8);
  EXPECT_TRUE(PackOf(1)->levels[1]->record().isClear);
  EXPECT_EQ(Last("clearinfo"), nullptr);
  EXPECT_EQ(Last("level_start"), nullptr);
  EXPECT_TRUE(PlaySceneHandler::enableBtn());
}

// The count is raised before the pop-up opens and handed to it as its parameter, so the first
// time-out already shows 1. Continue keeps it for the next time-out, x ends the stage as not
// cleared and sets it to 0.
TEST_F(PlaySceneTest, FailPopupRaisesTheRetryCountUntilItIsLeft) {
  Start();
  Enter(1, 0, "MainScene");
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    Handler()->OnTimerComplete();
    Run(10);
    counts.push_back(std::any_cast<int>(PopupParam("FailPopup")));
    ASSERT_TRUE(Scene::ClosePopup("FailPopup", std::string("continue")));
    Run(10);
  }
  EXPECT_THAT(counts, ElementsAre(1, 2, 3));
  Handler()->OnTimerComplete();
  Run(10);
  ASSERT_TRUE(Scene::ClosePopup("FailPopup", std::string("x")));
  Run(60);
  EXPECT_EQ(Handler()->retryCount, 0);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene") << "back to the pack selection";
  ASSERT_NE(Last("clearinfo"), nullptr);
  EXPECT_EQ(Last("clearinfo")->Get("v1"), "0") << "a stage end without a clear";
}

TEST_F(PlaySceneTest, BackKeyIsIgnoredWhileButtonsAreOff) {
  Start();
  Enter(1, 0, "MainScene");
  // Created after the entry, so that sounds of the scene's start are not among the recorded clips.
  PlayedClips played;
  // The flag is turned off by hand, as it is during the end of a level. The same key press is then
  // repeated with the flag on to show that nothing else blocked it.
  PlaySceneHandler::enableBtn() = false;
  Handler()->OnEscape();
  Run(60);
  EXPECT_TRUE(played.started.empty()) << "not even a sound";
  EXPECT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  PlaySceneHandler::enableBtn() = true;
  Handler()->OnEscape();
  Run(60);
  ASSERT_FALSE(played.started.empty());
  EXPECT_EQ(played.started.back(), "button_back");
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
}

// Twelve packs are needed to have index 11. The event name takes the pack index in three digits
// and the level counted from 1 in four, so index 8 becomes 0009.
TEST_F(PlaySceneTest, FirstClearLogOfTheNinthLevelOfPackElevenWithinFiveDays) {
  std::vector<playtest::PackSpec> packs;
  for (int i = 0; i < 12; ++i) packs.push_back({"p" + std::to_string(i), 9});
  Start(packs);
  Enter(11, 8, "LevelScene");
  SolveBars(5, 5);
  EXPECT_NE(Last("level_clear_011_0009"), nullptr);
  Run(60);
  ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::string("replay")));
  Run(10);
  // The first clear's event would still be found by Last, so the sent events are dropped before
  // the replay.
  sent.clear();
  SolveBars(5, 5);
  EXPECT_EQ(Last("level_clear_011_0009"), nullptr) << "only the first clear";
}

TEST_F(PlaySceneTest, ClearLogIsNotSentSixDaysAfterInstall) {
  std::vector<playtest::PackSpec> packs;
  for (int i = 0; i < 12; ++i) packs.push_back({"p" + std::to_string(i), 9});
  Start(packs);
  // Six days lie outside the five day limit; everything else is as in the test above, so only the
  // install time can stop the event.
  Ombrix::Profile::SetInstallTime(foundation::DateTime::UtcNow().AddDays(-6));
  Enter(11, 8, "LevelScene");
  SolveBars(5, 5);
  EXPECT_EQ(Last("level_clear_011_0009"), nullptr);
}

TEST_F(PlaySceneTest, HeldPackItemOpensOnePackOfThatNamePerCall) {
  // Packs 2 and 3 get one shared name, which makes a single item match both. The edit is
  // registered before Start because Start builds the data.
  editRoot = [](pb::Data::Root& root) {
    for (int i : {2, 3}) root.mutable_packs(i)->set_name("wall");
  };
  AddCatalogue();
  Start();
  ZarnPlatform::Store::TollivanInstance store;
  store.Initialize();
  PackageManager::OpenUnlocked();
  EXPECT_FALSE(PackOf(3)->record().isOpen) << "on sale, and no item held";
  // The item's name is the pack's name with "pack" added. No level is cleared, so after this gain
  // the item alone can open a pack.
  ZarnPlatform::Store::Wallet::Gain("wallpack", 1, std::string("test"));
  PackageManager::SetClearedLevelCount(true);
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(PackOf(2)->record().isOpen || PackOf(3)->record().isOpen);
  PackOf(2)->record().isOpen = false;
  PackOf(3)->record().isOpen = false;
  PackOf(2)->unlockLevelNumber = 99;  // keep the count rule out of the way
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(PackOf(2)->record().isOpen);
  EXPECT_FALSE(PackOf(3)->record().isOpen) << "one pack per name and call, the first in data order";
  // No second item was gained: holding it is enough and a call does not use it up. Pack 2 is open
  // by now, so the next locked pack of the name gets its turn.
  PackageManager::OpenUnlocked();
  EXPECT_TRUE(PackOf(3)->record().isOpen);
}

}  // namespace

namespace {

using playtest::PlaySceneTest;
using ::testing::ElementsAre;

// The aspect is read at the time of the call, 0.75 and then 0.5625, so no new entry is needed in
// between.
TEST_F(PlaySceneTest, TabletAspect) {
  Start();
  engine::Screen::SetResolution(1536, 2048);  // 3:4
  EXPECT_TRUE(PlaySceneHandler::isIpad());
  engine::Screen::SetResolution(1080, 1920);  // 9:16
  EXPECT_FALSE(PlaySceneHandler::isIpad());
}

TEST_F(PlaySceneTest, TutorialStartedDuringAPlayReturnsToTheRememberedLevel) {
  Start();
  Enter(1, 7, "LevelScene");
  // Has to come before the tutorial entry, which overwrites the pack, level and source scene that
  // are to be restored.
  PlaySceneHandler::SaveLastLevel();
  Enter(0, 0, "PlayScene");
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::TUTORIAL);
  EXPECT_TRUE(PlaySceneHandler::isLastLevelSaved());
  // Leaving puts back pack 1, level 7 and the status, and uses up the saved level, so a later
  // leave does not return to it again.
  Handler()->LeaveGame();
  Run(60);
  EXPECT_EQ(PlaySceneHandler::packIdx(), 1);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 7);
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "LevelScene");
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::DEFAULT);
  EXPECT_FALSE(PlaySceneHandler::isLastLevelSaved());
  EXPECT_EQ(PlaySceneHandler::pluperfectSceneName(), std::optional<std::string>(""));
}

TEST_F(PlaySceneTest, TutorialBoardSendsItsStageStartAndClearedEndAtOnce) {
  Start();
  Enter(0, 0, "MainScene");
  EXPECT_NE(Last("level_start"), nullptr);
  ASSERT_NE(Last("clearinfo"), nullptr);
  // No stroke has been made: the entry alone reports the tutorial stage as cleared.
  EXPECT_EQ(Last("clearinfo")->Get("v1"), "1");
  EXPECT_EQ(TollivanLogger::packageInfoCache(), "") << "the tutorial leaves the pack text alone";
  Enter(1, 0, "LevelScene");
  EXPECT_EQ(TollivanLogger::packageInfoCache(), "playscene_basic_regular");
}

TEST_F(PlaySceneTest, FillUpTheBlankReplacesTheNextBand) {
  Start();
  Enter(1, 0, "LevelScene");
  // The event is raised by hand in place of a board whose holes are joined but not filled; its
  // text waits for the next band and takes the place of the praise.
  Handler()->logic->OnAllHoleConnectedButNotCleared.Invoke();
  SolveBars(5, 5);
  EXPECT_EQ(Handler()->band->text(), "Fill up the blank!");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("af_level0_clear"), 1);
}

TEST_F(PlaySceneTest, HavingFunNoLeadsToRateUsWhoseNoMarksTheGameRated) {
  Start();
  // The helper stops with the HavingFun notice open, so the next line answers that one.
  ClearTheThirtiethLevelToHavingFun();
  ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string("no")));
  Run(30);
  EXPECT_EQ(std::any_cast<std::string>(PopupParam("NoticePopup")), "RateUs");
  ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string("no")));
  Run(30);
  EXPECT_TRUE(DataContainer<Data::Root>::Data()->savedata->record().rated);
  EXPECT_THAT(engine::PlayerPrefs::GetString("savedata"), ::testing::HasSubstr("\"rated\":true"));
}

TEST_F(PlaySceneTest, HavingFunYesLeadsToFeedbackWhoseNoOpensTheHelpDesk) {
  // The notice comes once per set of preferences, so both answers need a fresh start. Only "no"
  // may call the help desk; x just closes.
  for (const char* answer : {"no", "x"}) {
    SCOPED_TRACE(answer);
    Start();
    int helps = 0;
    Help::Bind([&helps] { ++helps; });
    ClearTheThirtiethLevelToHavingFun();
    ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string("yes")));
    Run(30);
    EXPECT_EQ(std::any_cast<std::string>(PopupParam("NoticePopup")), "Feedback");
    ASSERT_TRUE(Scene::ClosePopup("NoticePopup", std::string(answer)));
    Run(30);
    EXPECT_EQ(helps, std::string(answer) == "no" ? 1 : 0);
    // The finger goes before the world it works on, and the preferences file is removed only after
    // the world is gone. Left in place, it would carry the gift and notice state into the second
    // round.
    finger_.reset();
    world_.reset();
    std::filesystem::remove(dir_ / "prefs.db");
  }
}

TEST_F(PlaySceneTest, LeavingResetsTheRetryCount) {
  Start();
  Enter(1, 0, "LevelScene");
  // Set directly, so the reset is shown to come from LeaveGame and not from closing a fail pop-up.
  Handler()->retryCount = 2;
  Handler()->LeaveGame();
  Run(60);
  EXPECT_EQ(Handler()->retryCount, 0);
  EXPECT_FALSE(Handler()->isPlaying);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
}

}  // namespace
