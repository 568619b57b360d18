// pipepuzzle-tools notify: a line per token over the stand-in Java class; the start-up step, a
// pause, a restart and the switch; a schedule; failing Java answers; bad input. And the game
// itself: a fresh install's start-up schedules the wake-up reminders, the settings switch
// cancels them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// Each test starts with an empty directory. The store in it lasts for the whole test, so a second
// Notify call sees what the first one saved.
class NotifyToolTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = fixtures::FreshTestDir("notifytool"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Each call is a separate run with its own fixed clock; only the store file links them. The
  // script is put in single quotes here, while options go in as they are and must bring their own
  // quotes.
  testutil::ToolResult Notify(const std::string& now, const std::string& script, const std::string& options = "") {
    return RunTool("notify --store '" + (dir / "p.db").string() + "' --resources '" PP_SOURCE_DIR
                   "/assets/Resources' --now '" + now + "' --script '" + script + "' " + options);
  }
  // Shortens each call to its method and alarm index, such as "regist 0". A regist call has the
  // index in slot 5, after the text, title, time and a flag; an unregist call has it in slot 1.
  static std::vector<std::string> Methods(const json& calls) {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c[0].get<std::string>() + " " + std::to_string(c[c[0] == "regist" ? 5 : 1].get<int>()));
    return out;
  }
  std::filesystem::path dir;
};

TEST_F(NotifyToolTest, StartPauseRestartAndTheSwitch) {
  auto r = Notify("2025-03-05 09:30:00", "start pause restart noti w2");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  const json& start = r.lines[0];
  // Checks the key order on the raw text, because the parsed json type sorts its keys. Each key
  // must be found at or after the place of the one before it.
  size_t at = 0;
  for (const char* key : {"token", "clock", "calls", "scheduled", "alarm", "indexes", "prefs", "handles", "log"}) {
    const size_t next = r.text[0].find("\"" + std::string(key) + "\":");
    EXPECT_TRUE(next != std::string::npos && next >= at) << key << " in order";
    at = next;
  }
  EXPECT_EQ(start["clock"], "2025-03-05 09:30:00");
  ASSERT_EQ(start["calls"].size(), 3u);
  // Nothing cleared yet: the shipped data's "Wall" pack opens at 20 stars, so it is near.
  const std::set<std::string> near = {"Play 20 levels & unlock Wall package!",
                                      "Just clear 20 levels & play more fun package!"};
  // The three reminders fall on the next three days, the 6th to the 8th, at the time of day the
  // clock shows now.
  int day = 6;
  for (auto& c : start["calls"]) {
    EXPECT_EQ(c[0], "regist");
    EXPECT_TRUE(near.count(c[1].get<std::string>())) << c[1];
    EXPECT_EQ(c[2], "Pellovar");
    EXPECT_EQ(c[3], "03/0" + std::to_string(day++) + "/2025 09:30:00");
    EXPECT_EQ(c[4], true);
    EXPECT_EQ(c[6], false);
    EXPECT_TRUE(c[7].is_null() && c[8].is_null());
  }
  EXPECT_EQ(start["scheduled"].size(), 3u);
  // The key endings run from 2 to 4, while the indexes given to the Java side start at 0.
  EXPECT_EQ(start["indexes"], json::parse(R"({"OMB_ALARM_WakeUpDay_2":0,"OMB_ALARM_WakeUpDay_3":1,"OMB_ALARM_WakeUpDay_4":2})"));
  // A null means that the preference has not been set, which differs from a stored 0.
  EXPECT_EQ(start["prefs"], json::parse(R"({"wakeUpRegistered":1,"wakeUpPassed":null,"dailyRewardNotiRegistered":null,"enableNoti":null})"));
  EXPECT_EQ(start["handles"], 0);
  // The alarm preference is a string that itself holds JSON, so it is parsed a second time here
  // and compared as the text "[]" further down.
  EXPECT_EQ(json::parse(start["alarm"].get<std::string>()).size(), 3u);
  bool regt = false;
  // rfind with position 0 tests for a prefix. The text after it is left open, as either of the two
  // messages may be chosen.
  for (auto& l : start["log"]) regt = regt || l.get<std::string>().rfind("(1) regt: 2025/03/06 09:30:00 content: ", 0) == 0;
  EXPECT_TRUE(regt) << start["log"];

  const json& pause = r.lines[1];
  // A pause takes back all three alarms before it registers them again, so the indexes 0 to 2 are
  // reused instead of growing. The registered mark goes from 1 to 0.
  EXPECT_EQ(Methods(pause["calls"]), (std::vector<std::string>{"unregist 0", "unregist 1", "unregist 2", "regist 0",
                                                               "regist 1", "regist 2"}));
  EXPECT_EQ(pause["prefs"]["wakeUpRegistered"], 0);

  const json& restart = r.lines[2];
  EXPECT_EQ(restart["calls"], json::array());
  EXPECT_EQ(restart["scheduled"], pause["scheduled"]) << "the Java side keeps what it holds";
  EXPECT_EQ(restart["alarm"], pause["alarm"]);

  const json& off = r.lines[3];
  // Switching notifications off removes the alarms from the Java side, the saved list and the
  // index table alike.
  EXPECT_EQ(Methods(off["calls"]), (std::vector<std::string>{"unregist 0", "unregist 1", "unregist 2"}));
  EXPECT_EQ(off["scheduled"], json::array());
  EXPECT_EQ(off["alarm"], "[]");
  EXPECT_EQ(off["indexes"], json::object());
  EXPECT_EQ(off["prefs"]["enableNoti"], 0);
  // The w2 token moves the clock on by two seconds; the steps before it took no time.
  EXPECT_EQ(r.lines[4]["clock"], "2025-03-05 09:30:02");

  // Saved at the end: a second run reads it back.
  auto again = Notify("2025-03-05 10:00:00", "start");
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.lines[0]["calls"], json::array()) << "notifications are off";
  EXPECT_EQ(again.lines[0]["prefs"]["enableNoti"], 0);
}

TEST_F(NotifyToolTest, ASchedulesDatesAndMessages) {
  // This run only creates the store, which fixes the 5th as the install day that the schedule
  // below counts from.
  ASSERT_EQ(Notify("2025-03-05 09:30:00", "wake:off").code, 0);  // installed now
  const std::string schedule =
      R"(--schedule '{"key":"S","title":"Ti","messageList":["x"],"dayListAfterInstall":[1,3],"sendingHour":19}')";
  auto r = Notify("2025-03-06 20:00:00", "push:register:S push:off:S push:all push:none", schedule);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  // Days 1 and 3 after the install are the 6th and the 8th, at 19:00. It is already 20:00 on the
  // 6th, so only the second date is registered, though the log lists both.
  EXPECT_EQ(r.lines[0]["calls"], json::parse(R"([["regist","x","Ti","03/08/2025 19:00:00",true,0,false,null,null]])"));
  // The key ends in the date's place in the schedule, here 1, while the value 0 is the first free
  // alarm index.
  EXPECT_EQ(r.lines[0]["indexes"], json::parse(R"({"OMB_ALARM_S_1":0})"));
  EXPECT_NE(std::find(r.lines[0]["log"].begin(), r.lines[0]["log"].end(),
                      "(0) regd: 2025/03/06 19 cont: x\n(1) regd: 2025/03/08 19 cont: x\n"),
            r.lines[0]["log"].end())
      << r.lines[0]["log"];
  EXPECT_EQ(Methods(r.lines[1]["calls"]), (std::vector<std::string>{"unregist 0"}));
  EXPECT_EQ(Methods(r.lines[2]["calls"]), (std::vector<std::string>{"regist 0"}));
  EXPECT_EQ(r.lines[3]["indexes"], json::object());

  auto flags = Notify("2025-03-06 20:00:00", "push:register:W",
                      R"(--schedule '{"key":"W","title":"T","messageList":["m"],"thursday":true,"date6":true}')");
  ASSERT_EQ(flags.code, 0) << flags.err;
  // Thursday 6 March twice (past, not scheduled), then the next four Thursdays at 00:00.
  EXPECT_EQ(flags.lines[0]["indexes"].size(), 4u);
  // The two past entries use up the places 0 and 1, so the first key that is stored ends in 2.
  EXPECT_EQ(flags.lines[0]["indexes"].count("OMB_ALARM_W_2"), 1u);
}

TEST_F(NotifyToolTest, AlarmsDailyRemindersAndFailingAnswers) {
  // The eight tokens give eight lines, all with a Java side that fails every call, to show what
  // the game records even so.
  auto r = Notify("2025-03-05 10:00:00",
                  "alarm:in:k:1.5 alarm:at:k:2025-03-05T14:07:09 alarm:at:k:2025-03-05T09:00:00 alarm:off:k "
                  "daily:register daily:register clock:2025-03-07T08:00:00 daily:off",
                  "--answer fail");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 8u);
  // The delay is in hours: 10:00 plus 1.5 hours is 11:30.
  EXPECT_EQ(r.lines[0]["calls"], json::parse(R"([["regist","M","T","03/05/2025 11:30:00",true,0,false,null,null]])"));
  EXPECT_EQ(r.lines[0]["scheduled"], json::array()) << "the Java side failed";
  EXPECT_EQ(r.lines[0]["indexes"], json::parse(R"({"OMB_ALARM_k":0})")) << "kept as for a false answer";
  auto logged = [](const json& line, const std::string& text) {
    return std::find(line["log"].begin(), line["log"].end(), text) != line["log"].end();
  };
  EXPECT_TRUE(logged(r.lines[0], "AlarmRegister : Fail  (T - 03/05/2025 11:30:00)")) << r.lines[0]["log"];
  EXPECT_EQ(r.lines[0]["handles"], 0);
  // Setting the same key again first takes back the old alarm. That works only because its index
  // was kept after the failed call.
  EXPECT_EQ(Methods(r.lines[1]["calls"]), (std::vector<std::string>{"unregist 0", "regist 0"}));
  EXPECT_TRUE(logged(r.lines[1], "AlarmUnregister failCnt : 1"));
  EXPECT_EQ(r.lines[2]["calls"], json::array()) << "a time not after now";
  EXPECT_EQ(r.lines[3]["indexes"], json::object());
  EXPECT_EQ(r.lines[4]["calls"].size(), 6u);
  EXPECT_EQ(r.lines[4]["calls"][0][1], "Get daily reward and fill more pipe! Only 6 days left!");
  EXPECT_EQ(r.lines[4]["prefs"]["dailyRewardNotiRegistered"], 1);
  // The mark set by the first registration makes the second one do nothing.
  EXPECT_EQ(r.lines[5]["calls"], json::array()) << "once";
  EXPECT_EQ(r.lines[6]["clock"], "2025-03-07 08:00:00");
  // The clock has moved on by nearly two days, yet switching the reminders off still makes a call
  // for each of the six.
  EXPECT_EQ(r.lines[7]["calls"].size(), 6u);
}

TEST_F(NotifyToolTest, BadInputExits2BeforeAnythingRuns) {
  // Each row has one mistake, in the script, an option or the time, and the error must quote it.
  // The friday row has a known field of the wrong type, the keys row an unknown field.
  const struct {
    std::string now, script, options, named;
  } cases[] = {
      {"2025-03-05 10:00:00", "start bogus", "", "bogus"},
      {"2025-03-05 10:00:00", "alarm:in:k:soon", "", "alarm:in:k:soon"},
      {"2025-03-05 10:00:00", "alarm:at:k:2025-03-05", "", "alarm:at:k:2025-03-05"},
      {"2025-03-05 10:00:00", "wake:sleep", "", "wake:sleep"},
      {"2025-03-05 10:00:00", "start", "--answer maybe", "maybe"},
      {"2025-03-05 10:00:00", "start", R"(--schedule '{"key":"S","friday":1}')", "friday"},
      {"2025-03-05 10:00:00", "start", R"(--schedule '{"keys":"S"}')", "keys"},
      {"2025-03-05 10:00:00", "start", "--set int:x=y", "int:x=y"},
      {"yesterday", "start", "", "yesterday"},
      {"2025-03-05 10:00:00", "start", "--frames 3", "--frames"},
  };
  for (const auto& c : cases) {
    auto r = Notify(c.now, c.script, c.options);
    EXPECT_EQ(r.code, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(r.lines.empty()) << c.named;
    // No store file may appear, which shows that the input is checked before the store is opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.db")) << c.named;
    // Clears up after a failed row, so that its leftover file does not make the following rows
    // fail too. Removing a missing file is no error.
    std::filesystem::remove(dir / "p.db");
  }
}

TEST_F(NotifyToolTest, AFreshInstallsStartUpSchedulesTheWakeUpsAndTheSwitchCancelsThem) {
  // The store does not exist yet, which makes this a fresh install. The lines checked are the hub
  // at 1, the settings popup after the first tap at 2 and the state after the switch at 3.
  auto r = RunTool("session --set string:TOS_Agreed=yes --resources '" PP_SOURCE_DIR "/assets/Resources' --store '" + (dir / "s.db").string() +
                   "' --now '2025-03-05 09:30:00' --show Alarm,wakeUpRegistered --nav 'tap Setting; tap NotiBtn' --json");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u) << r.err;
  const json& hub = r.lines[1];
  EXPECT_EQ(hub["prefs"]["wakeUpRegistered"], 1);
  // Gathers the keys from the JSON text in the Alarm preference. A set is enough, since their
  // order does not matter here.
  std::set<std::string> keys;
  for (auto& e : json::parse(hub["prefs"]["Alarm"].get<std::string>())) keys.insert(e["key"].get<std::string>());
  for (const char* key : {"OMB_ALARM_WakeUpDay_2", "OMB_ALARM_WakeUpDay_3", "OMB_ALARM_WakeUpDay_4"})
    EXPECT_EQ(keys.count(key), 1u) << key;
  EXPECT_EQ(keys.count("OMB_ALARM_FirstWeek_0"), 1u) << "the shipped schedules too";
  EXPECT_EQ(r.lines[2]["popup"], "SettingPopup");
  EXPECT_EQ(r.lines[3]["prefs"]["wakeUpRegistered"], 0);
  EXPECT_EQ(r.lines[3]["prefs"]["Alarm"], "[]");
}

}  // namespace
