// The notification schedules over the alarm store: the wake-up window of the first three days
// with its near-unlock texts, configured schedules and their dates, the daily-reward reminders,
// and the notification switch.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/data/data_container.h"
#include "foundation/startup/profile.h"
#include "live/notifications/alarm.h"
#include "live/notifications/daily_reward_push.h"
#include "live/notifications/push_handler.h"
#include "live/notifications/push_manager.h"
#include "live/notifications/wake_up_push.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/packs/package_manager.h"
#include "metagame/settings/setting_popup_handler.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "tests/live/notification_fixture.h"

namespace notifytest {
namespace {

// Installed on 5 March 2025 (a Wednesday) at 09:30.
const DateTime D = At(2025, 3, 5);

// Adds the real level data and the start-up state to the notification fixture, so schedules run
// against the same packs, install time and components as after a launch.
class ScheduleTest : public NotificationTest {
 protected:
  engine::World::Options WorldOptions() override {
    auto o = NotificationTest::WorldOptions();
    // Extends the base options instead of replacing them, which keeps the temporary store path.
    o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
    return o;
  }
  void SetUp() override {
    // The base goes first: it opens the world and the log sink that Boot relies on.
    NotificationTest::SetUp();
    Boot();
  }
  // What start-up sets up: the level data (every pack open, so none is near), the install time
  // and the scene's reminder components.
  void Boot() {
    DataContainer<Data::Root>::SetPostfix("MASTER");
    ASSERT_TRUE(DataContainer<Data::Root>::Data());
    for (auto& pack : Packs()) pack->isOpen = true;
    // Written only when absent, so a restart keeps the original install time. After a DeleteAll
    // the next Boot sets it again.
    if (!PlayerPrefs::HasKey("InstallTime")) Ombrix::Profile::SetInstallTime(D.Add(Hours(9.5)));
    // The old component died with the previous world, so the pointer has to be renewed on each
    // boot.
    wake = world_->CreateGameObject("WakeUpPush")->AddComponent<WakeUpPush>();
    wake->messages = {"general"};
  }
  void RestartAt(DateTime now) {
    // Restart puts the clock back to its earlier time, so the new time is set after it and before
    // Boot. The log is cleared last, leaving just the lines of the test's own calls.
    Restart();
    SetNow(now);
    Boot();
    log.clear();
  }
  // Goes through seconds so that fractions work: 9.5 hours is 34200 seconds, giving the 09:30
  // install.
  static foundation::TimeSpan Hours(double h) { return foundation::TimeSpan::FromSeconds(h * 3600); }
  static std::vector<std::shared_ptr<Data::Package>>& Packs() { return DataContainer<Data::Root>::Data()->packs; }
  PushHandler* Schedule(const std::string& key, std::vector<int> afterInstall, int hour, bool cancelToday) {
    // Adding the component is enough to make it known to PushManager; the tests find it by key
    // without calling Add, even though the key is set afterwards.
    auto* h = world_->CreateGameObject(key)->AddComponent<PushHandler>();
    h->key = key;
    h->title = "Title";
    h->messageList = {"text"};
    h->dayListAfterInstall = std::move(afterInstall);
    h->sendingHour = hour;
    h->isShouldCancledToday = cancelToday;
    return h;
  }
  // "OMB_ALARM_" keys held, with their index.
  std::map<std::string, int> Keys() {
    std::map<std::string, int> out;
    // The prefix is ten characters long, so "OMB_ALARM_S_0" is listed as "S_0". std::get throws if
    // such a key holds anything but an int.
    for (auto& [k, v] : engine::PlayerPrefs::Store().values())
      if (k.rfind("OMB_ALARM_", 0) == 0) out[k.substr(10)] = std::get<int32_t>(v);
    return out;
  }
  std::vector<std::string> ScheduledDates() {
    std::vector<std::string> out;
    for (auto& [i, s] : Java().scheduled) out.push_back(s.title + " " + s.date);
    return out;
  }
  // The default of -1 tells a flag that was never written from one stored as 0.
  int Int(const char* key) { return PlayerPrefs::GetInt(key, -1); }

  WakeUpPush* wake = nullptr;
};

// Each wake-up comes at the install's time of day, 09:30, on the following three days. The key
// counts the install day as day 1, so 6 March is WakeUpDay_2, while the log numbers the same
// reminder (1).
TEST_F(ScheduleTest, AStartOnTheInstallDayRegistersTheThreeWakeUps) {
  SetNow(D.Add(Hours(12)));
  wake->Register();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"regist 0 Pellovar 03/06/2025 09:30:00",
                                                    "regist 1 Pellovar 03/07/2025 09:30:00",
                                                    "regist 2 Pellovar 03/08/2025 09:30:00"}));
  EXPECT_EQ(Keys(), (std::map<std::string, int>{{"WakeUpDay_2", 0}, {"WakeUpDay_3", 1}, {"WakeUpDay_4", 2}}));
  EXPECT_TRUE(Logged("(1) regt: 2025/03/06 09:30:00 content: general\n"
                     "(2) regt: 2025/03/07 09:30:00 content: general\n"
                     "(3) regt: 2025/03/08 09:30:00 content: general\n"));
  EXPECT_EQ(Int("wakeUpRegistered"), 1);
  EXPECT_TRUE(wake->HasRegistered());
  for (const auto& c : Java().calls) EXPECT_TRUE(c.isSoundEnabled && !c.bigText && !c.pictureName && !c.background);
}

TEST_F(ScheduleTest, AStartOnTheThirdDayRefreshesAndCancelsThatDaysReminder) {
  SetNow(D.Add(Hours(12)));
  wake->Register();
  // 7 March at 08:00: the reminder of the 6th has passed, and today's, due at 09:30, is still
  // ahead.
  RestartAt(D.AddDays(2).Add(Hours(8)));
  wake->Register();
  // The stored flag sends Register down the refresh path. It cancels the three old alarms, then
  // registers the two future ones with indexes counted again from 0. Today's reminder holds index
  // 0, which explains the last "unregist 0": the player has already come back.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"unregist 0", "unregist 1", "unregist 2",
                                                    "regist 0 Pellovar 03/07/2025 09:30:00",
                                                    "regist 1 Pellovar 03/08/2025 09:30:00", "unregist 0"}))
      << "the passed day is skipped, today's is re-registered and then cancelled";
  EXPECT_TRUE(Logged("Unregister WakeUpDay_3"));
  EXPECT_EQ(Keys(), (std::map<std::string, int>{{"WakeUpDay_4", 1}}));
  EXPECT_EQ(Int("wakeUpRegistered"), 0) << "a refresh leaves it unregistered";
  // Saved: the file holds it.
  engine::PrefsStore file(store_, engine::PrefsStore::Mode::ReadOnly);
  // Restart saved before this Register ran, so a 0 in the file shows that the refresh did its own
  // save.
  EXPECT_EQ(file.GetInt("wakeUpRegistered", -1), 0);
  EXPECT_EQ(file.GetString("Alarm"), PlayerPrefs::GetString("Alarm"));
}

TEST_F(ScheduleTest, TheWindowEndsByDateAndThenForGood) {
  // 23.99 hours is 23:59:24 on 8 March. The last wake-up time has gone by, yet the flag is still
  // set, because the window is measured in calendar days and not from the 09:30 install.
  RestartAt(D.AddDays(3).Add(Hours(23.99)));
  wake->Register();
  EXPECT_EQ(Int("wakeUpRegistered"), 1) << "the third day after install is still in the window";
  EXPECT_EQ(Int("wakeUpPassed"), -1);
  // The registered flag is looked at before the date. The first call on day 4 therefore refreshes
  // and clears the flag, and it takes the second call, with the flag at 0, to mark the window as
  // passed.
  RestartAt(D.AddDays(4));
  wake->Register();
  EXPECT_EQ(Int("wakeUpPassed"), -1) << "registered: refreshed, not ended";
  EXPECT_EQ(Int("wakeUpRegistered"), 0);
  wake->Register();
  EXPECT_EQ(Int("wakeUpPassed"), 1);
  Java().calls.clear();
  // Sets the flag by hand so that a refresh would have something to do; the passed mark must win
  // over it in both calls.
  PlayerPrefs::SetInt("wakeUpRegistered", 1);
  wake->Register();
  wake->Refresh();
  EXPECT_TRUE(Java().calls.empty()) << "passed is final";
  EXPECT_EQ(Int("wakeUpRegistered"), 1);
  engine::PrefsStore file(store_, engine::PrefsStore::Mode::ReadOnly);
  EXPECT_EQ(file.GetInt("wakeUpPassed", -1), 1);
}

TEST_F(ScheduleTest, NearUnlockTextsNameTheLevelsStillNeeded) {
  ASSERT_GE(Packs().size(), 3u);
  // Each call adds one to the count of cleared levels.
  for (int i = 0; i < 5; ++i) PackageManager::SetClearedLevelCount(false);  // 5 cleared
  auto& reached = *Packs()[0];
  auto& near = *Packs()[1];
  auto& far = *Packs()[2];
  // Boot opened every pack, so closing these three makes them the sole candidates.
  reached.isOpen = near.isOpen = far.isOpen = false;
  reached.unlockLevelNumber = 5;
  near.unlockLevelNumber = 12;
  near.title = "Sunny";
  far.unlockLevelNumber = 26;
  // With 5 cleared, the packs need 5 - 5 = 0, 12 - 5 = 7 and 26 - 5 = 21 more levels. Zero counts
  // as reached and 21 is too many, which leaves the middle one.
  EXPECT_EQ(wake->NearUnlock().get(), &near) << "a reached pack is not near";
  std::set<std::string> texts;
  // Moves the clock by a millisecond a turn to try forty different times; together they must
  // produce both wordings and nothing else.
  for (int ms = 0; ms < 40; ++ms) {
    world_->clock().SetUtcNow(D.Add(Hours(12)).ToWallTime() + std::chrono::milliseconds(ms));
    texts.insert(wake->GetNearUnlockMessage());
  }
  EXPECT_EQ(texts, (std::set<std::string>{"Play 7 levels & unlock Sunny package!",
                                          "Just clear 7 levels & play more fun package!"}));
  near.isOpen = true;
  EXPECT_EQ(wake->NearUnlock(), nullptr) << "21 more levels are not near";
  // 25 - 5 = 20, so the limit itself still counts as near.
  far.unlockLevelNumber = 25;
  EXPECT_EQ(wake->NearUnlock().get(), &far) << "20 are";
  SetNow(D.Add(Hours(12)));
  wake->Register();
  ASSERT_EQ(Java().calls.size(), 3u);
  // The wake-ups now carry the near-unlock text in place of "general". Just the shared fragment is
  // compared, since either wording may be picked.
  EXPECT_NE(Java().calls[0].message.find(" 20 levels"), std::string::npos) << Java().calls[0].message;
}

TEST_F(ScheduleTest, ASchedulesDatesAreNumberedAndOnlyFutureOnesScheduled) {
  // Days 1 and 3 after install are 6 and 8 March. On 6 March at 20:00 the first date has passed,
  // but it still takes number 0 and a log line, so the 8th keeps key S_1 although its Java index
  // is 0. With cancelToday, today's date is dropped before numbering, and the 8th becomes S_0.
  const struct {
    DateTime now;
    bool cancelToday;
    std::vector<std::string> calls, keys;
    std::string log;
  } cases[] = {
      {D.Add(Hours(20)), false,
       {"regist 0 Title 03/06/2025 19:00:00", "regist 1 Title 03/08/2025 19:00:00"},
       {"S_0", "S_1"},
       "(0) regd: 2025/03/06 19 cont: text\n(1) regd: 2025/03/08 19 cont: text\n"},
      {D.AddDays(1).Add(Hours(20)), false,
       {"regist 0 Title 03/08/2025 19:00:00"},
       {"S_1"},
       "(0) regd: 2025/03/06 19 cont: text\n(1) regd: 2025/03/08 19 cont: text\n"},
      {D.AddDays(1).Add(Hours(20)), true,
       {"regist 0 Title 03/08/2025 19:00:00"},
       {"S_0"},
       "(0) regd: 2025/03/08 19 cont: text\n"},
  };
  for (const auto& c : cases) {
    RestartAt(c.now);
    Schedule("S", {1, 3}, 19, c.cancelToday);
    PushManager::Register("S");
    EXPECT_EQ(TakeCalls(), c.calls) << c.now.ToString();
    std::vector<std::string> keys;
    for (auto& [k, i] : Keys()) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.now.ToString();
    EXPECT_TRUE(Logged(c.log)) << c.now.ToString();
    EXPECT_EQ(PushManager::log(), c.log);
    // In the second case S_0 was never scheduled. The gap must not stop the cancelling before it
    // reaches S_1.
    PushManager::Unregister("S");
    EXPECT_TRUE(Keys().empty()) << "cancelling walks every date";
    // Clears keys and flags between cases; the next Boot then stores the install time anew.
    PlayerPrefs::DeleteAll();
  }
}

TEST_F(ScheduleTest, TheDateListTakesEachSourceInOrder) {
  SetNow(D.Add(Hours(10)));
  auto* h = Schedule("S", {2}, 8, false);
  // Counted from today, 5 March, and not from the install: one day later is the 6th.
  h->dayListAfterLastPlay = {1};
  // Both date notations are accepted. Text that cannot be read as a date is logged and skipped,
  // without ending the list.
  h->specificDates = {"2025-04-01", "04/02/2025", "not a date"};
  h->wednesday = true;
  h->date(5) = true;
  h->date(3) = true;
  std::vector<std::string> dates;
  for (auto& d : h->GetDateList()) dates.push_back(foundation::FormatInvariant(d, "MM-dd HH"));
  // The list is in source order, not sorted. Listed dates carry the sending hour 8, flagged days
  // hour 0. The 30 days run from 5 March to 3 April, so the 3rd matches in April, and 5 March
  // appears twice as a Wednesday and as the 5th.
  EXPECT_EQ(dates, (std::vector<std::string>{"03-07 08", "03-06 08", "04-01 08", "04-02 08", "03-05 00", "03-05 00",
                                             "03-12 00", "03-19 00", "03-26 00", "04-02 00", "04-03 00"}))
      << "install day, today, fixed dates, then 30 days of flags (a day twice when both match)";
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("PushHandler.GetDateList") == 0 && l.find("not a date") != std::string::npos;
  }));
  // The 30 days start today; days 29 to 31 have no flag.
  auto* late = Schedule("L", {}, 0, false);
  late->date(28) = true;
  // From 28 January the 30 days end on 26 February, just before the flag for the 28th would match
  // again.
  SetNow(At(2025, 1, 28, 10));
  dates.clear();
  for (auto& d : late->GetDateList()) dates.push_back(foundation::FormatInvariant(d, "MM-dd"));
  EXPECT_EQ(dates, (std::vector<std::string>{"01-28"}));
  EXPECT_THROW(late->date(29), std::out_of_range);
}

TEST_F(ScheduleTest, PushManagerKnowsEachScheduleOnceByExactKey) {
  // "A" and "a" are two schedules because keys are compared with case. Adding the first a second
  // time leaves the count at 2.
  auto* a = Schedule("A", {1}, 9, false);
  Schedule("a", {2}, 9, false);
  PushManager::Add(a);
  EXPECT_EQ(PushManager::pushList().size(), 2u);
  EXPECT_EQ(PushManager::Find("A"), a);
  EXPECT_EQ(PushManager::Find("missing"), nullptr);
  PushManager::Register("missing");
  EXPECT_TRUE(Java().calls.empty());
  PushManager::RegisterAll();
  // Schedules draw their Java indexes from one shared sequence, so the second schedule's first
  // date gets 1.
  EXPECT_EQ(Keys(), (std::map<std::string, int>{{"A_0", 0}, {"a_0", 1}}));
  world_->Destroy(a->gameObject());
  // Destroy takes effect at the end of a frame, so a tick is needed before the list shrinks.
  world_->Tick(1.0f / 60);
  EXPECT_EQ(PushManager::pushList().size(), 1u) << "a destroyed schedule leaves the list";
  PushManager::UnRegisterAll();
  // Cancelling walks the schedules in the list. The alarm of the destroyed "A" therefore stays
  // held, which means a schedule has to be unregistered before it is destroyed.
  EXPECT_EQ(Keys(), (std::map<std::string, int>{{"A_0", 0}}));
}

TEST_F(ScheduleTest, DailyRewardRemindersCountDownAtNoonAndRegisterOnce) {
  // At 13:00 today's noon has passed, so the first of the six reminders falls on 6 March and the
  // last on the 11th.
  SetNow(D.Add(Hours(13)));
  DailyRewardPush::Register();
  const auto calls = TakeCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls.front(), "regist 0 DailyReward 03/06/2025 12:00:00");
  EXPECT_EQ(calls.back(), "regist 5 DailyReward 03/11/2025 12:00:00");
  std::vector<std::string> texts;
  // TakeCalls emptied the call record but not the scheduled set, which still holds the texts. They
  // count down from 6 on the first day to 1 on the last.
  for (auto& [i, s] : Java().scheduled) texts.push_back(s.message);
  EXPECT_EQ(texts.front(), "Get daily reward and fill more pipe! Only 6 days left!");
  EXPECT_EQ(texts.back(), "Get daily reward and fill more pipe! Only 1 days left!");
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("(0) regt: 2025/03/06 12:00:00 content: Get daily reward", 0) == 0;
  }));
  EXPECT_EQ(Int("dailyRewardNotiRegistered"), 1);
  // The stored flag turns a second call into a no-op; the call record was emptied above, so it
  // must remain empty.
  DailyRewardPush::Register();
  EXPECT_TRUE(Java().calls.empty()) << "registered once";
  DailyRewardPush::UnRegisterAll();
  EXPECT_EQ(TakeCalls().size(), 6u);
  EXPECT_TRUE(Keys().empty());
}

TEST_F(ScheduleTest, TheSwitchCancelsEveryReminderAndBringsTheScheduledOnesBack) {
  SetNow(D.Add(Hours(12)));
  Schedule("S", {1, 3}, 19, false);
  Director::StartNotifications();
  DailyRewardPush::Register();
  // StartNotifications brings 3 wake-ups and 2 schedule dates. The 6 daily-reward reminders come
  // from their own Register call.
  EXPECT_EQ(Java().scheduled.size(), 3u + 2u + 6u);
  SettingPopupHandler::SwitchNotifications();
  EXPECT_FALSE(Player::EnableNoti());
  EXPECT_TRUE(Java().scheduled.empty());
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(PlayerPrefs::GetString("Alarm"), "[]");
  // The cleared flag lets a later switch-on register the wake-ups again instead of refreshing
  // them.
  EXPECT_EQ(Int("wakeUpRegistered"), 0);
  Java().calls.clear();
  RestartAt(D.Add(Hours(13)));
  // Schedules are components of the old world, so the restart needs a new one. The switch itself
  // is read back from the store.
  Schedule("S", {1, 3}, 19, false);
  Director::StartNotifications();
  EXPECT_TRUE(Java().calls.empty()) << "off at start-up: nothing to cancel, nothing registered";
  SettingPopupHandler::SwitchNotifications();
  EXPECT_TRUE(Player::EnableNoti());
  EXPECT_EQ(Java().scheduled.size(), 3u + 2u) << "the wake-ups and schedules, not the daily reward";
  EXPECT_EQ(Int("wakeUpRegistered"), 1);
}

}  // namespace
}  // namespace notifytest
