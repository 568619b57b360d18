// The alarm store and its Android bridge: index allocation, the stored list and index keys, the
// Java calls with their argument order and date text, failures of the Java side, and the list
// read back after a restart.
#include "live/notifications/alarm.h"

#include <gtest/gtest.h>

#include "engine/android/java_bridge.h"
#include "engine/core/application.h"
#include "live/notifications/alarm_android.h"
#include "tests/live/notification_fixture.h"

namespace notifytest {
namespace {

using Ombrix::Alarm;

class AlarmTest : public NotificationTest {
 protected:
  // Schedules a number of hours from now with sound on, big text off and no picture or background,
  // so the tests vary just the key, time and texts.
  void RegisterIn(const std::string& key, double hours, const std::string& title = "T", const std::string& msg = "M") {
    Alarm::Register(key, title, msg, hours, true, false, std::nullopt, std::nullopt);
  }
  void RegisterAt(const std::string& key, DateTime at) {
    Alarm::Register(key, "T", "M", at, true, false, std::nullopt, std::nullopt);
  }
  // Reads the index stored under the alarm's own key. The -1 stands for "no index", which cannot
  // be mistaken for a real one because indexes start at 0.
  int Index(const std::string& key) { return PlayerPrefs::GetInt("OMB_ALARM_" + key, -1); }
};

TEST_F(AlarmTest, TheSmallestFreeIndexIsGiven) {
  const struct {
    std::vector<int> used;
    int want;
  } cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {{1, 2}, 0}, {{3, 0, 1}, 2}};
  for (const auto& c : cases) {
    std::vector<Alarm::Entry> list;
    for (int i : c.used) list.push_back({"OMB_ALARM_k" + std::to_string(i), i, "T", "M"});
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("Alarm", Alarm::ToJson(list));
    // The list is read once per world, so the text put into the preferences above takes effect
    // after a restart.
    Restart();
    RegisterIn("new", 1);
    EXPECT_EQ(Index("new"), c.want) << ::testing::PrintToString(c.used);
    ASSERT_FALSE(Java().calls.empty());
    EXPECT_EQ(Java().calls.back().index, c.want);
    EXPECT_EQ(Alarm::entrys().size(), c.used.size() + 1);
  }
}

TEST_F(AlarmTest, TheListAndTheIndexKeyAreStoredAtEveryChange) {
  RegisterIn("WakeUpDay_2", 24, "Pellovar", "Come \"back\"");
  EXPECT_EQ(PlayerPrefs::GetString("Alarm"),
            R"([{"key":"OMB_ALARM_WakeUpDay_2","index":0,"title":"Pellovar","msg":"Come \"back\""}])");
  EXPECT_EQ(Index("WakeUpDay_2"), 0);
  RegisterIn("other", 2);
  EXPECT_EQ(Index("other"), 1);
  // Unregistering removes the index key and the list entry but does not renumber the others:
  // "other" keeps index 1, which is the number its scheduled notification is known by on the Java
  // side.
  Alarm::Unregister("WakeUpDay_2");
  EXPECT_FALSE(PlayerPrefs::HasKey("OMB_ALARM_WakeUpDay_2"));
  EXPECT_EQ(PlayerPrefs::GetString("Alarm"), R"([{"key":"OMB_ALARM_other","index":1,"title":"T","msg":"M"}])");
  RegisterIn("third", 3);
  EXPECT_EQ(Index("third"), 0) << "the cancelled index is free again";
  // The dates follow from a current time of 03/05/2025 10:00:00: 24 hours give 10:00 on the next
  // day, 2 hours give 12:00 and 3 hours give 13:00.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"regist 0 Pellovar 03/06/2025 10:00:00",
                                                    "regist 1 T 03/05/2025 12:00:00", "unregist 0",
                                                    "regist 0 T 03/05/2025 13:00:00"}));
  // Saved: the store file holds what memory holds.
  engine::PrefsStore file(store_, engine::PrefsStore::Mode::ReadOnly);
  EXPECT_EQ(file.GetString("Alarm"), PlayerPrefs::GetString("Alarm"));
  EXPECT_EQ(file.GetInt("OMB_ALARM_third", -1), 0);
}

TEST_F(AlarmTest, RegisteringAKeyAgainCancelsItsOldNotificationFirst) {
  RegisterIn("a", 1);
  RegisterIn("b", 1);
  // The old entry is cancelled before a free index is sought, so "a" gets 0 back instead of moving
  // to 2. With the calls the other way round, the cancel of index 0 could remove the new
  // notification.
  RegisterIn("a", 5);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"regist 0 T 03/05/2025 11:00:00", "regist 1 T 03/05/2025 11:00:00",
                                                    "unregist 0", "regist 0 T 03/05/2025 15:00:00"}));
  EXPECT_EQ(Alarm::entrys().size(), 2u);
  EXPECT_EQ(Java().scheduled.at(0).date, "03/05/2025 15:00:00");
}

TEST_F(AlarmTest, ATimeNotAfterNowSchedulesNothingAndKeepsTheEarlierOne) {
  RegisterAt("k", At(2025, 3, 6, 9));
  const std::string stored = PlayerPrefs::GetString("Alarm");
  Java().calls.clear();
  // The first time is exactly now and the second lies in the past; both count as too late. The
  // check comes before the old alarm is cancelled, so the one set for the next day survives with
  // its index and stored entry.
  for (DateTime past : {At(2025, 3, 5, 10), At(2025, 3, 4, 23, 59, 59)}) RegisterAt("k", past);
  EXPECT_TRUE(Java().calls.empty());
  EXPECT_EQ(PlayerPrefs::GetString("Alarm"), stored);
  EXPECT_EQ(Index("k"), 0);
}

TEST_F(AlarmTest, TheJavaCallTakesMessageBeforeTitleAndAnInvariant24HourDate) {
  // Now is not on a whole second: the asked time still keeps its own second.
  world_->clock().SetUtcNow(At(2025, 3, 5, 9, 0, 0).ToWallTime() + std::chrono::microseconds(123457));
  // The Thai culture uses the Buddhist calendar, in which 2025 is 2568. The date handed to Java
  // has to ignore the current culture, or the other side would read a wrong year.
  engine::Application::Settings().cultureName = "th-TH";
  Alarm::Register("k", "Title", "Message", At(2025, 3, 5, 14, 7, 9), true, false, std::nullopt, std::string("bg"));
  ASSERT_EQ(Java().calls.size(), 1u);
  const auto& c = Java().calls[0];
  EXPECT_EQ(c.message, "Message");
  EXPECT_EQ(c.title, "Title");
  EXPECT_EQ(c.date, "03/05/2025 14:07:09");
  EXPECT_TRUE(c.isSoundEnabled);
  EXPECT_FALSE(c.bigText);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.pictureName, std::nullopt) << "Java null";
  EXPECT_EQ(c.background, std::optional<std::string>("bg"));
  EXPECT_TRUE(Logged("AlarmRegister : Success  (Title - 03/05/2025 14:07:09)"));
  EXPECT_EQ(Java().Handles(), 0) << "both handles released";
  // One second past midnight shows the 24-hour clock: the hour is 00, where a 12-hour pattern
  // would give 12.
  EXPECT_EQ(Ombrix::AlarmAndroid::DateText(At(2025, 12, 31, 0, 0, 1)), "12/31/2025 00:00:01");
}

// The stored entry and the Java schedule can differ: after a failed call the key, index and list
// entry remain although nothing is scheduled. The caller sees no exception, so the log is the
// place where the failure shows.
TEST_F(AlarmTest, AFailedScheduleIsOnlyLoggedAndTheEntryStays) {
  const struct {
    const char* name;
    std::function<void(LocalNotification&)> script;
    const char* errorPart;
  } cases[] = {
      {"false", [](LocalNotification& j) { j.answer = LocalNotification::Answer::False; }, nullptr},
      {"thrown", [](LocalNotification& j) { j.answer = LocalNotification::Answer::Throw; }, "registNotification failed"},
      {"no class",
       [](LocalNotification&) {
         engine::android::JavaClassRegistry::Current().Unregister(sdk::android::kLocalNotificationClass);
       },
       "ClassNotFoundException"},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    Restart();
    log.clear();
    c.script(Java());
    EXPECT_NO_THROW(RegisterIn("k", 2));
    EXPECT_TRUE(Logged("AlarmRegister : Fail  (T - 03/05/2025 12:00:00)")) << c.name;
    EXPECT_EQ(Index("k"), 0) << c.name;
    EXPECT_EQ(Alarm::entrys().size(), 1u) << c.name;
    EXPECT_TRUE(Java().scheduled.empty()) << c.name;
    // Handles have to be released on the failing paths too, including the one where the class is
    // not found.
    EXPECT_EQ(Java().Handles(), 0) << c.name;
    if (c.errorPart) {
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
        return l.find("AlarmAndroid.Register") == 0 && l.find(c.errorPart) != std::string::npos;
      })) << c.name;
    }
    // Cancelling fails the same way and still forgets the key.
    log.clear();
    EXPECT_NO_THROW(Alarm::Unregister("k"));
    EXPECT_TRUE(Logged("AlarmUnregister : Fail")) << c.name;
    EXPECT_TRUE(Logged("AlarmUnregister failCnt : 1")) << c.name;
    EXPECT_FALSE(PlayerPrefs::HasKey("OMB_ALARM_k")) << c.name;
    // The entry is removed even though the cancel failed, so the list becomes an empty array.
    // Keeping it would hold the index and leave a key that can never be cleared while Java fails.
    EXPECT_EQ(PlayerPrefs::GetString("Alarm"), "[]") << c.name;
  }
}

TEST_F(AlarmTest, CancellingAnIndexCancelsEveryEntryOfItAndCountsTheFailures) {
  // Entries a and c share index 0, a state that normal registration does not produce but a stored
  // list can contain. Only a has an index key, yet cancelling it also removes c, because entries
  // are matched by index and not by key.
  PlayerPrefs::SetString("Alarm", Alarm::ToJson({{"OMB_ALARM_a", 0, "T", "M"},
                                                 {"OMB_ALARM_b", 1, "T", "M"},
                                                 {"OMB_ALARM_c", 0, "T", "M"}}));
  PlayerPrefs::SetInt("OMB_ALARM_a", 0);
  Restart();
  Alarm::Unregister("a");
  // One Java call is made per matching entry, so index 0 is cancelled twice and two Success lines
  // are logged. Entry b, at index 1, is left alone.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"unregist 0", "unregist 0"}));
  EXPECT_EQ(Count("AlarmUnregister : Success"), 2u);
  EXPECT_EQ(Count("AlarmUnregister failCnt : 0"), 0u) << "no count line without a failure";
  EXPECT_EQ(Alarm::entrys(), (std::vector<Alarm::Entry>{{"OMB_ALARM_b", 1, "T", "M"}}));

  log.clear();
  // The first cancel deleted the index key, so repeating it finds nothing to do, just like a key
  // that was never registered.
  Alarm::Unregister("a");
  Alarm::Unregister("never");
  EXPECT_TRUE(TakeCalls().empty()) << "a key without an index makes no Java call";
  EXPECT_TRUE(log.empty());
}

TEST_F(AlarmTest, TheListIsReadBackAtFirstUse) {
  // This first read is what loads the list; the initializer line is logged then, even though there
  // is nothing stored.
  EXPECT_TRUE(Alarm::entrys().empty()) << "no \"Alarm\": empty";
  EXPECT_EQ(Count("Alarm static initializer called"), 1u);
  RegisterIn("a", 1, "Ta", "Ma");
  RegisterIn("b", 2, "Tb", "Mb");
  Restart();
  log.clear();
  EXPECT_EQ(Alarm::entrys(), (std::vector<Alarm::Entry>{{"OMB_ALARM_a", 0, "Ta", "Ma"}, {"OMB_ALARM_b", 1, "Tb", "Mb"}}));
  Alarm::entrys();
  EXPECT_EQ(Count("Alarm static initializer called"), 1u) << "once a world";
  // The index comes from the preferences written before the restart, so an alarm set in an earlier
  // run can still be cancelled by its key.
  Alarm::Unregister("b");
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"unregist 1"}));
}

TEST_F(AlarmTest, AnUnreadableListStartsEmptyAndStaysStoredUntilTheNextWrite) {
  // The texts fail at different depths: not JSON at all, an object in place of an array, an entry
  // without an index, a key that is a number, and a negative index. One bad entry is enough to
  // reject the list.
  for (const char* text : {"not json", R"({"key":"x"})", R"([{"key":"OMB_ALARM_a"}])", R"([{"key":1,"index":0}])",
                           R"([{"key":"a","index":-1}])"}) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("Alarm", text);
    Restart();
    log.clear();
    EXPECT_TRUE(Alarm::entrys().empty()) << text;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.find("Alarm.Init") == 0 && l.find("\"Alarm\"") != std::string::npos;
    })) << text;
    // Reading must not overwrite the bad text; it is replaced when the next registration stores a
    // list, and the new alarm then starts at index 0.
    EXPECT_EQ(PlayerPrefs::GetString("Alarm"), text);
    RegisterIn("k", 1);
    EXPECT_EQ(PlayerPrefs::GetString("Alarm"), R"([{"key":"OMB_ALARM_k","index":0,"title":"T","msg":"M"}])");
  }
  // Members may be missing title and message.
  EXPECT_EQ(Alarm::FromJson(R"([{"key":"k","index":4}])"), (std::vector<Alarm::Entry>{{"k", 4, "", ""}}));
}

TEST_F(AlarmTest, AnEmptyTitleOrMessageIsAssertedAndStillScheduled) {
  RegisterIn("k", 1, "", "M");
  // The assert writes a log line and does not stop the call, so the notification is scheduled with
  // the empty title.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("[ASSERT]_Alarm.RegisterInternal") == 0; }));
  EXPECT_EQ(Java().scheduled.size(), 1u);
  EXPECT_TRUE(Logged("Alarm.Register index : 0 title: message:M date:" + At(2025, 3, 5, 11).ToString() +
                     " isSoundEnabled:True bigText:False pictureName:"));
}

}  // namespace
}  // namespace notifytest
