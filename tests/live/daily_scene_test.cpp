// The daily puzzle screen in the started game: calendar cells and arrows, the gauge and its
// gift, the play button by status, choosing days, the way in and out, and the hub's badge.
#include <gmock/gmock.h>

#include "economy/store/wallet.h"
#include "engine/input/collider.h"
#include "live/daily/daily_puzzle.h"
#include "live/daily/daily_puzzle_button.h"
#include "live/daily/daily_puzzle_scene.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/special_level_clear.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using ::testing::ElementsAre;
using PlayerPrefs = engine::PlayerPrefs;
using STATUS = DailyPuzzlePlayButton::STATUS;
using foundation::DateTime;

// Dereferences the result unchecked, so the parts must form a real date.
DateTime Date(int y, int m, int d) { return *DateTime::FromParts(y, m, d); }

// Packs up to position 9, so that every date has its levels: 40 regular levels (30 cleared when
// `cleared`), and 20 of each width 5..9 at positions 5..9.
Start DailyStart(int cleared = 30, std::function<void(engine::PrefsStore&)> more = {}) {
  Start s;
  s.packs = {{"tutorial", 1}, {"regular", 40}, {"art", 1}, {"regular2", 20}, {"wall", 1},
             {"5x5", 20, true, false, 0, 5, 5}, {"6x6", 20, true, false, 0, 6, 6}, {"7x7", 20, true, false, 0, 7, 7},
             {"8x8", 20, true, false, 0, 8, 8}, {"9x9", 20, true, false, 0, 9, 9}};
  // Captures by value, because the function is stored in the returned Start and runs after the
  // arguments are gone.
  s.prefs = [cleared, more](engine::PrefsStore& p) {
    // The day before the tests' today, 10 March 2026.
    p.SetString("lastPlayed", "2026-03-09 10:00:00");
    p.SetInt("TutoDone", 1);
    for (int i = 0; i < cleared; ++i) p.SetString("regular." + std::to_string(i), R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":5})");
    // Runs last, so a test can overwrite the defaults written above.
    if (more) more(p);
  };
  return s;
}

// The month text of March 2026 with the given days cleared (their weekday's count).
std::string ClearedDays(std::initializer_list<int> days, int partial = 0) {
  // One digit per day, with day d at index d - 1.
  std::string digits(31, '0');
  // A day counts as cleared when its digit equals its weekday's level count. 3 March is a Tuesday
  // with seven levels, so index 2 becomes '7'.
  for (int d : days) digits[static_cast<size_t>(d - 1)] = static_cast<char>('0' + DailyPuzzleLevelManager::GetLevelNumByDayOfWeek(Date(2026, 3, d).DayOfWeek()));
  // Overwrites today's digit, even if 10 is among the given days; 0 leaves it alone. As a Tuesday
  // needs 7, a partial of 2 means two levels done and the day not cleared.
  if (partial) digits[9] = static_cast<char>('0' + partial);  // today, the 10th
  return digits;
}

// Drives the real screen: Enter boots the game and goes in through the hub's button, the tests
// then call the handlers directly, and Report returns what is shown as JSON. Each Report call is a
// fresh snapshot, so values must be read again after a change.
class DailySceneTest : public StartupTest {
 protected:
  void Enter(const Start& s = DailyStart()) {
    BootToHub(s);
    Hub().OnClickDailyPuzzleBtn();
    Run(90);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(Scene::CurrentScene()->name(), "DailyPuzzleScene");
  }
  DailyPuzzleSceneHandler& Daily() { return *DailyPuzzleSceneHandler::Instance(); }
  nlohmann::json Report() { return Daily().Report(); }
  nlohmann::json Cell(int day) {
    // Kept in a variable because looping over the cells of a temporary report would leave the loop
    // with a dangling reference.
    const auto report = Report();
    for (const auto& c : report["cells"])
      if (c["day"] == day) return c;
    // A missing day gives null. Indexing that null gives null again, so an expectation on it fails
    // instead of throwing.
    return nullptr;
  }
  void Video(bool ready) {
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [ready](const std::string&) { return ready; };
    v.showVideo = [this](const std::string& zone, RewardVideo::OnClose close, int) {
      zones.push_back(zone);
      close(RewardVideo::Result::COMPLETE_SHOW);
    };
    v.bannerReload = [] {};
  }
  std::vector<std::string> zones;
};

TEST_F(DailySceneTest, TheCalendarShowsTodaysMonth) {
  Enter(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({2})); }));
  auto r = Report();
  EXPECT_EQ(r["year"], "2026");
  EXPECT_EQ(r["month"], "March");
  EXPECT_EQ(r["chosen"], "2026-03-10");
  EXPECT_EQ(r["cells"].size(), 31u);
  EXPECT_EQ(r["arrows"], nlohmann::json::array({false, false})) << "the first month of use and the current month";
  // On a cleared day the star takes the place of the number, hence the empty label.
  EXPECT_EQ(Cell(2)["star"], true);
  EXPECT_EQ(Cell(2)["label"], "");
  // Days up to today share this blue; the grey one below marks days after it.
  EXPECT_EQ(Cell(10)["color"], nlohmann::json::array({131, 210, 255, 255}));
  EXPECT_EQ(Cell(10)["choose"], true);
  EXPECT_EQ(Cell(11)["color"], nlohmann::json::array({129, 129, 129, 255})) << "after today";
  EXPECT_EQ(Cell(11)["label"], "11");
  // March 2026 starts on a Sunday; the 31st is a Tuesday of row 4: top 2.5, step 1.125.
  EXPECT_EQ(Cell(31)["pos"], nlohmann::json::array({-1.2, -2.0, -1}));
  EXPECT_EQ(r["counters"]["star"], nlohmann::json::array({-0.98, -0.56, -10}));
  EXPECT_EQ(r["counters"]["coin"], nlohmann::json::array({1.58, -0.56, -10}));
  EXPECT_EQ(r["pack"].size(), 7u) << "a Tuesday";
  EXPECT_EQ(PlayerPrefs::GetInt("startYear"), 2026);
  EXPECT_EQ(PlayerPrefs::GetString("HAS_UPDATED_DAILYREWARDCOUNTKEY"), "TRUE");
  EXPECT_EQ(ScreenLog::Get().entered.back().name, "DailyPuzzleScene");

  // Earlier months: every day blue; arrows both ways once the start month is left behind.
  Player::SetEnableCheat(true);
  // Both arrows were reported as off, so the cheat flag is set before the handler is called. The
  // new month starts with its first day chosen.
  Daily().calendar->OnClickLeft(nullptr);
  r = Report();
  EXPECT_EQ(r["month"], "February");
  EXPECT_EQ(r["cells"].size(), 28u);
  EXPECT_EQ(Cell(28)["color"], nlohmann::json::array({131, 210, 255, 255}));
  EXPECT_EQ(r["chosen"], "2026-02-01");
  EXPECT_EQ(r["arrows"], nlohmann::json::array({true, true}));
  Daily().calendar->OnClickRight(nullptr);
  // The second step is the one that passes the current month: February to March, then March to
  // April.
  Daily().calendar->OnClickRight(nullptr);
  EXPECT_EQ(Report()["month"], "April");
  EXPECT_EQ(Cell(1)["color"], nlohmann::json::array({129, 129, 129, 255})) << "a later month";
}

TEST_F(DailySceneTest, CellPositionsFollowTheMonthsRows) {
  Enter();
  auto& cal = *Daily().calendar;
  // x is the weekday column and y the row, both from 0. 31 May 2021 has 6 cells before the month
  // and 30 days before it: 36 is row 5, column 1. Spacing depends on the row count: six rows start
  // at 2.6 with step 1.05, five at 2.5 with 1.125, four at 2.4 with 1.2. So row 5 of six lies at
  // 2.6 - 5.25 = -2.65.
  struct Case {
    int year, month, day;
    float x, y;
    engine::Vector3 pos;
  } cases[] = {
      {2021, 5, 31, 1, 5, {-2.4f, -2.65f, -1}},  // starts on a Saturday: six rows
      {2021, 5, 1, 6, 0, {3.6f, 2.6f, -1}},
      {2015, 2, 1, 0, 0, {-3.6f, 2.4f, -1}},  // 28 days from a Sunday: four rows
      {2015, 2, 28, 6, 3, {3.6f, -1.2f, -1}},
      {2026, 3, 8, 0, 1, {-3.6f, 1.375f, -1}},
  };
  for (const auto& c : cases) {
    // GetCoordi takes only the day; year and month come from this shared state, so both must be
    // set before the call.
    DailyPuzzle::year() = c.year;
    DailyPuzzle::month() = c.month;
    const auto at = cal.GetCoordi(c.day);
    EXPECT_EQ(at.x, c.x) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(at.y, c.y) << c.year << "-" << c.month << "-" << c.day;
    const auto p = cal.GetPos(at);
    EXPECT_NEAR(p.x, c.pos.x, 1e-5);
    EXPECT_NEAR(p.y, c.pos.y, 1e-5);
    EXPECT_EQ(p.z, c.pos.z);
  }
}

TEST_F(DailySceneTest, ThePlayButtonFollowsTheChosenDay) {
  // The 3rd is cleared and today has two of its seven levels, so today can still be played without
  // a video.
  Enter(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({3}, 2)); }));
  // Builds a new report on each call, so every check sees the button as it is now.
  auto play = [&] { return Report()["play"]; };
  EXPECT_EQ(play()["status"], "PLAY");
  EXPECT_EQ(play()["label"], "Play!");
  EXPECT_EQ(play()["sprite"], "btn_long_green");
  EXPECT_EQ(play()["video"], false);
  // An earlier day: a video is needed.
  Video(true);
  Daily().ChooseDay(Date(2026, 3, 3));
  EXPECT_EQ(play()["status"], "PLAY_WITH_VIDEO");
  EXPECT_EQ(play()["label"], "   Play!");
  EXPECT_EQ(play()["video"], true);
  EXPECT_EQ(play()["timer"], nullptr);
  // Availability is switched before the day is chosen, since choosing is what updates the button
  // here.
  Video(false);
  Daily().ChooseDay(Date(2026, 3, 4));
  EXPECT_EQ(play()["status"], "CANNOT_WATCH");
  EXPECT_EQ(play()["sprite"], "btn_long_grey");
  EXPECT_EQ(play()["timer"], nullptr) << "the limit still allows a view";
  // With the collider off, touches no longer reach the button; calling OnClick directly would
  // bypass this.
  EXPECT_FALSE(Daily().playBtn->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
  // Five counts use up the view limit. Only then does the button show a timer, although the status
  // stays the same.
  for (int i = 0; i < 5; ++i) RewardManager::AddLimitCount("Daily5");
  Daily().playBtn->Refresh();
  Run(70);
  EXPECT_EQ(play()["status"], "CANNOT_WATCH");
  // 11:5x left until midnight means that the game's clock stands within ten minutes after noon.
  EXPECT_THAT(play()["timer"].get<std::string>(), ::testing::StartsWith("11:5")) << "to midnight";
  // Every event names the status, the video, the limit and "cleared/needed/rewards".
  auto events = Events("DailyPuzzleBtn");
  ASSERT_FALSE(events.empty());
  // One cleared day, the 3rd, of ten needed, and no reward taken. Today's two levels don't count
  // as a cleared day.
  EXPECT_THAT(events.back(), ElementsAre("CANNOT_WATCH", "False", "False", "1/10/0"));
  // A future day is refused without cheats.
  Daily().ChooseDay(Date(2026, 3, 20));
  EXPECT_EQ(Report()["chosen"], "2026-03-04");
  EXPECT_EQ(Cell(4)["choose"], true);
  // Today again, cleared: replay.
  Daily().ChooseDay(Date(2026, 3, 10));
  // 7 is the full count for a Tuesday. The stored change is shown after the Refresh that follows.
  DailyPuzzleLevelManager::SetIsCleared(Date(2026, 3, 10), 7);
  Daily().playBtn->Refresh();
  // Today needs no video, so the status is REPLAY even though none can be shown.
  EXPECT_EQ(play()["status"], "REPLAY");
  EXPECT_EQ(play()["label"], "Replay!");
}

TEST_F(DailySceneTest, PlayEntersTheNextLevelOfTheChosenDay) {
  Enter(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({3}, 2)); }));
  // Calls the handler itself, without going through the collider.
  Daily().playBtn->OnClick(Daily().playBtn->gameObject());
  Run(90);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  // Level indexes start at 0: with levels 0 and 1 done, the next is 2.
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 2) << "two of today's levels are cleared";
  EXPECT_EQ(PlaySceneHandler::packIdx(), 1);
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "DailyPuzzleScene");
  EXPECT_EQ(PlaySceneHandler::status(), PLAYSCENE_STATUS::DAILY);
  // A cleared earlier day replays its last level after a video; back from play it stays chosen.
  Scene::ChangeTo("DailyPuzzleScene", std::string("PlayScene"));
  Run(90);
  Video(true);
  Daily().ChooseDay(Date(2026, 3, 3));
  ASSERT_EQ(Report()["play"]["status"], "PLAY_WITH_VIDEO");
  Daily().playBtn->OnClick(Daily().playBtn->gameObject());
  Run(90);
  EXPECT_THAT(zones, ElementsAre("DailypuzzlePlayButton"));
  EXPECT_THAT(Events("Reward"), ::testing::Contains(ElementsAre("impression", "Daily_Reward")));
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 6) << "a Tuesday's seven levels, all cleared: the last";
  Scene::ChangeTo("DailyPuzzleScene", std::string("PlayScene"));
  Run(90);
  EXPECT_EQ(Report()["chosen"], "2026-03-03") << "kept on the way back from play";
}

TEST_F(DailySceneTest, TheGaugeGiftGivesOneHintPerMilestone) {
  // Five cleared days are half of the ten that one gift needs.
  Enter(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({1, 2, 3, 4, 5})); }));
  auto gauge = [&] { return Report()["gauge"]; };
  EXPECT_EQ(gauge()["label"], "5/10");
  // The width fits 30 + 390 * share: 30 + 195 = 225 at 5/10, and 420 at 10/10.
  EXPECT_EQ(gauge()["bar"], nlohmann::json::array({225, 35}));
  EXPECT_EQ(gauge()["sprite"], "Mar");
  EXPECT_EQ(gauge()["gift"], false);
  EXPECT_EQ(gauge()["breath"], false);
  // Writing the preference goes past the screen, so the gauge and the play button must each be
  // refreshed by hand.
  PlayerPrefs::SetString("isClearedDPLv202603", ClearedDays({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  Daily().gauge->Refresh();
  Daily().playBtn->Refresh();
  EXPECT_EQ(gauge()["label"], "10/10");
  EXPECT_EQ(gauge()["bar"], nlohmann::json::array({420, 35}));
  EXPECT_EQ(gauge()["gift"], true);
  EXPECT_EQ(gauge()["breath"], true);
  EXPECT_EQ(gauge()["minus"], true);
  // A waiting gift comes before REPLAY, although today is cleared as well.
  EXPECT_EQ(Report()["play"]["status"], "GET_REWARD");
  EXPECT_EQ(Report()["play"]["sprite"], "btn_long_red");

  // Read before the gift is taken, so the check below doesn't depend on how many hints the game
  // starts with.
  const int hints = ZarnPlatform::Store::Wallet::GetItemCount("hint");
  Daily().gauge->OnClickGift();
  Daily().gauge->OnClickGift();  // a second touch before the box opens
  // The reward is counted on the first touch, before the hint is paid, and the second touch adds
  // nothing.
  EXPECT_EQ(DailyPuzzle::DailyPuzzleRewardCount(), 1);
  EXPECT_EQ(Report()["box"], true);
  Daily().gauge->getReward->OnClickGetHintBtn();
  Run(150);
  EXPECT_EQ(ZarnPlatform::Store::Wallet::GetItemCount("hint"), hints + 1);
  EXPECT_EQ(Report()["box"], false);
  // The ten cleared days are used up by the one reward taken, which leaves 0 towards the next.
  EXPECT_EQ(gauge()["label"], "0/10");
  EXPECT_EQ(gauge()["gift"], false);
  EXPECT_EQ(Report()["play"]["status"], "REPLAY") << "today is one of the ten";
  EXPECT_THAT(Events("Economy"), ::testing::Contains(ElementsAre("CLEAR_DAILY_QUEST", "hint", "0", "19.8")));
  auto tollivan = Events("Tollivan");
  // Stops the test here, because back() on an empty list is undefined.
  ASSERT_FALSE(tollivan.empty());
  EXPECT_EQ(tollivan.back()[1], "Earn");
  EXPECT_EQ(tollivan.back()[2], "daily_reward");
  EXPECT_EQ(tollivan.back()[6], "0.198");
}

TEST_F(DailySceneTest, ThePlayButtonTakesAGiftThroughTheCoinPopup) {
  Enter(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); }));
  ASSERT_EQ(Report()["play"]["status"], "GET_REWARD");
  Daily().playBtn->OnClick(Daily().playBtn->gameObject());
  Run(30);
  // As with the gift itself, the reward is already counted when the pop-up opens.
  EXPECT_EQ(DailyPuzzle::DailyPuzzleRewardCount(), 1);
  ASSERT_NE(Scene::CurrentPopup(), nullptr);
  EXPECT_EQ(Scene::CurrentPopup()->name(), "OpenCoinPopup");
  // any_cast throws unless the stored value is exactly a std::string, so passing a string literal
  // as the pop-up's value would break this line.
  EXPECT_EQ(std::any_cast<std::string>(ScreenLog::Get().opened.back().value), "daily");
}

TEST_F(DailySceneTest, TheWayInAndOut) {
  Enter();
  Player::SetEnableCheat(true);
  // Moves away from today first; otherwise the checks at the end couldn't tell a reset from a
  // month that never changed.
  Daily().calendar->OnClickLeft(nullptr);
  // Set by hand to imitate a redirected visit. Leaving must clear it again, or it would still be
  // set for the next one.
  Director::isDailyPuzzleRedirection() = true;
  Daily().OnEscape();
  Run(90);
  ASSERT_EQ(Scene::CurrentScene()->name(), "MainScene");
  EXPECT_FALSE(Director::isDailyPuzzleRedirection());
  EXPECT_EQ(MainSceneHandler::currentScene(), Hub().gameObject()) << "landed on the hub's own page";
  // From the hub the date is today again.
  Hub().OnClickDailyPuzzleBtn();
  Run(90);
  EXPECT_EQ(Report()["chosen"], "2026-03-10");
  EXPECT_EQ(Report()["month"], "March");
}

TEST_F(DailySceneTest, TheHubBadgeShowsTheRestStarsOfAnOpenDailyPuzzle) {
  BootToHub(DailyStart(30, [](engine::PrefsStore& p) { p.SetString("isClearedDPLv202603", ClearedDays({1, 2})); }));
  EXPECT_FALSE(Hub().dailyPuzzleBtn->IsLocked());
  EXPECT_TRUE(Hub().dailyPuzzleBtn->restStars->activeSelf());
  // Ten needed minus two cleared days leaves 8.
  EXPECT_EQ(Hub().dailyPuzzleBtn->restStarLabel->text, "8");
  EXPECT_TRUE(Hub().timeAttackBtn->IsLocked());
  EXPECT_FALSE(Hub().timeAttackBtn->restStars->activeSelf()) << "never on time attack";
}

TEST_F(DailySceneTest, ALockedDailyPuzzleShowsNoBadge) {
  // Ten cleared regular levels are too few to open the daily puzzle; the default of 30 is enough.
  BootToHub(DailyStart(10));
  EXPECT_TRUE(Hub().dailyPuzzleBtn->IsLocked());
  EXPECT_FALSE(Hub().dailyPuzzleBtn->restStars->activeSelf());
  EXPECT_TRUE(Hub().dailyPuzzleBtn->locked->activeSelf());
}

}  // namespace
}  // namespace startuptest
