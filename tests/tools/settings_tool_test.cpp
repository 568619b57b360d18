// pipepuzzle-tools settings run: a line per token; account deletion through to the wipe after a
// restart, data sync, the update pop-up, the back-key recovery and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Gives each test a folder of its own for the store and the error text, and removes it afterwards.
// Calls to Tool within one test share the store, so settings and logins carry over from one call
// to the next unless the test deletes p.db.
class SettingsToolTest : public ::testing::Test {
 protected:
  // Process id and test name together keep tests apart even when several run at once. The
  // initialiser may ask for the current test because the fixture is built while that test is
  // running.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("settingstool_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  SettingsToolTest() { std::filesystem::create_directories(dir); }
  ~SettingsToolTest() override { std::filesystem::remove_all(dir); }

  // code starts at -1 and keeps that meaning for a tool that did not exit normally. lines has one
  // entry per script token, with no start line, so token n is line n.
  struct Result {
    int code = -1;
    std::vector<json> lines;
    std::string err;
  };
  // Runs the script through a shell and collects both outputs. The script is put in single quotes
  // and must not contain one itself, while options is passed on as written, so it can hold several
  // options.
  Result Tool(const std::string& script, const std::string& options = "") {
    // The pieces join at compile time, so both PP_ macros have to be string literals.
    const std::string cmd = PP_TOOLS_BIN " settings run --store '" + (dir / "p.db").string() + "' --resources '" PP_SOURCE_DIR
                            "/assets/Resources' --script '" + script + "' " + options + " 2>'" + (dir / "err").string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The pipe is read to its end first; pclose then waits for the tool and returns a wait status
    // that is unpacked below.
    const int status = pclose(p);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) r.lines.push_back(json::parse(l));
    std::ifstream e(dir / "err");
    // The default-made second iterator means end of stream, so this reads the whole file.
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
  }
};

TEST_F(SettingsToolTest, ADeletedAccountLeavesNoSettingAfterRestart) {
  // Music and notifications are switched off first so that the store holds values the wipe has to
  // remove. An untouched store would pass the last check without proving much.
  auto r = Tool("open:SettingPopup click:BGMBtn click:NotiBtn click:DeleteAccount confirm:yes ok restart",
                "--login google --sync-id s1");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 7u);
  EXPECT_EQ(r.lines[1]["prefs"]["Sound.enableBGM"], 0);
  EXPECT_EQ(r.lines[2]["prefs"]["enableNoti"], 0);
  EXPECT_EQ(r.lines[3]["window"], "confirm");
  EXPECT_EQ(r.lines[3]["locked"], true);
  const json& confirmed = r.lines[4];
  EXPECT_EQ(confirmed["window"], "complete");
  // Confirming sets a mark but does not yet clear the store. The wipe happens at the restart,
  // which also removes the mark, so a later start does not wipe again.
  EXPECT_EQ(confirmed["prefs"]["ACCOUNT_DELETED"], 1);
  EXPECT_EQ(confirmed["events"], json::parse(R"([["account_deletion", ["success", "", "", ""]]])"));
  EXPECT_EQ(confirmed["quit"], false);
  EXPECT_EQ(r.lines[5]["quit"], true);
  EXPECT_EQ(r.lines[5]["locked"], false);
  // Bound as const, so a missing key may not be indexed. The check below asks contains first, and
  // accepts either a missing key or a null.
  const json& after = r.lines[6];
  for (const char* key : {"Sound.enableBGM", "enableNoti", "wakeUpRegistered", "ACCOUNT_DELETED", "savedata"})
    EXPECT_TRUE(!after["prefs"].contains(key) || after["prefs"][key].is_null()) << key;
  EXPECT_EQ(after["popups"], json::array());
}

TEST_F(SettingsToolTest, FailedDeletionsKeepEverythingAndFreeTheLocks) {
  // The two cases fail at different stages: the first while removing the synced data, the second
  // while deleting the login. Each has its own reason in the event, so the log tells them apart.
  const struct {
    const char* options;
    const char* window;
    const char* events;  // the data-sync and login facades each report their own failed deletion
  } cases[] = {
      {"--login google --sync-id s1 --remove fail", "fail", R"([["account_deletion", ["fail", "remove user data failed", "", ""]]])"},
      {"--login facebook --delete fail", "fail", R"([["account_deletion", ["fail", "delete user failed", "", ""]]])"},
  };
  for (const auto& c : cases) {
    // Starts each case without the login and settings of the one before.
    std::filesystem::remove(dir / "p.db");
    auto r = Tool("open:SettingPopup click:DeleteAccount confirm:yes ok", c.options);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[2]["window"], c.window) << c.options;
    // The mark must stay unset after a failure, or the next start would wipe an account that was
    // not deleted.
    EXPECT_TRUE(r.lines[2]["prefs"]["ACCOUNT_DELETED"].is_null()) << c.options;
    EXPECT_EQ(r.lines[2]["events"], json::parse(c.events)) << c.options;
    EXPECT_EQ(r.lines[3]["window"], nullptr);
    // "ok" closes the failure window and releases the lock without quitting, in contrast to a
    // successful deletion.
    EXPECT_EQ(r.lines[3]["locked"], false) << c.options;
    EXPECT_EQ(r.lines[3]["quit"], false) << c.options;
  }
  auto offline = Tool("open:SettingPopup click:DeleteAccount", "--offline");
  ASSERT_EQ(offline.code, 0) << offline.err;
  // Without a network the click opens a notice at once, and the confirmation window does not
  // appear.
  EXPECT_EQ(offline.lines[1]["opened"], json::parse(R"([["DataSyncNotiPopup", "network"]])"));
  EXPECT_EQ(offline.lines[1]["window"], nullptr);
}

TEST_F(SettingsToolTest, SignOutThroughTheSyncPopups) {
  // The first case signs out and the button returns to "Data Sync". In the second the login
  // service is not ready, so the player stays signed in and the label does not change.
  const struct {
    const char* options;
    const char* then;
    const char* label;
  } cases[] = {
      {"--login apple", "success_logout", "Data Sync"},
      {"--login google --login-ready false", "not_initialized", "Sign Out"},
  };
  for (const auto& c : cases) {
    auto r = Tool("open:SettingPopup click:DataSyncBtn answer:no answer:x", c.options);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[0]["view"]["syncLabel"], "Sign Out");
    EXPECT_EQ(r.lines[1]["opened"], json::parse(R"([["DataSyncResultPopup", "signout"]])"));
    EXPECT_EQ(r.lines[2]["closed"], json::parse(R"([["DataSyncResultPopup", "no"]])"));
    // The arrays are spelled out because nlohmann reads a braced list of a string and a value as
    // an object entry, which would never equal the nested array in the output.
    EXPECT_EQ(r.lines[2]["opened"], json::array({json::array({"DataSyncResultPopup", c.then})})) << c.options;
    EXPECT_EQ(r.lines[3]["popups"], json::array({"SettingPopup"}));
    EXPECT_EQ(r.lines[3]["view"]["syncLabel"], c.label) << c.options;
  }
  // With no login given, the same button opens the sync pop-up instead of the sign-out question.
  auto r = Tool("open:SettingPopup click:DataSyncBtn");
  EXPECT_EQ(r.lines[1]["opened"], json::parse(R"([["DataSyncPopup", ""]])"));
}

TEST_F(SettingsToolTest, TheTutorialFromThePlaySceneAndTheThemeFromTheSettings) {
  auto r = Tool("open:SettingPopup click:ThemeBtn click:btn,theme,4 back click:TutoBtn w1", "--scene PlayScene");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[1]["popups"], json::parse(R"(["SettingPopup", "ThemePopup"])"));
  EXPECT_EQ(r.lines[2]["theme"], "VALENTINE");
  EXPECT_EQ(r.lines[2]["view"], json::parse(R"({"checked": ["VALENTINE"]})"));
  // The back key closes the theme pop-up without an answer, hence null, and only that one: the
  // settings stay open for the tutorial click.
  EXPECT_EQ(r.lines[3]["closed"], json::parse(R"([["ThemePopup", null]])"));
  EXPECT_EQ(r.lines[4]["closed"], json::parse(R"([["SettingPopup", "close"]])"));
  // The scene may load with the click or during the second that follows, so the loads of both
  // lines are joined. Comparing the whole list also shows that it loads just once.
  json scenes = r.lines[4]["scenes"];
  scenes.insert(scenes.end(), r.lines[5]["scenes"].begin(), r.lines[5]["scenes"].end());
  EXPECT_EQ(scenes, json::parse(R"([["PlayScene", [0, 0, "PlayScene"]]])"));
}

TEST_F(SettingsToolTest, TheUpdatePopupByPriority) {
  // Priority 5 is the forced update with no close button; 3 shows the button. The back key acts
  // the same for both: it opens the store link and leaves the pop-up up.
  for (int priority : {5, 3}) {
    auto r = Tool("open:StoreUpdatePopup back", "--update-priority " + std::to_string(priority));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[0]["view"]["closeButton"], priority != 5);
    EXPECT_EQ(r.lines[0]["view"]["description"], "New version is now available!\nUpdate from Google Play\n& enjoy Pellovar! more!");
    EXPECT_EQ(r.lines[1]["urls"], json::array({"market://details?id=com.ombrix.pipepuzzle"}));
    EXPECT_EQ(r.lines[1]["popups"], json::array({"StoreUpdatePopup"})) << "it stays";
  }
}

TEST_F(SettingsToolTest, BackDuringTheConfirmationRecoversAndTheNextBackCloses) {
  // The first "back" falls while the confirmation holds the lock, so it removes the window but
  // does not reach the settings. Half a second later the lock is gone, and the second "back"
  // closes them.
  auto r = Tool("open:SettingPopup w1 click:DeleteAccount back w0.5 back w0.5");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[2]["window"], "confirm");
  EXPECT_EQ(r.lines[3]["window"], nullptr) << "the window is destroyed at once";
  EXPECT_EQ(r.lines[3]["popups"], json::array({"SettingPopup"})) << "the locked director took no back key";
  EXPECT_EQ(r.lines[4]["locked"], false);
  EXPECT_EQ(r.lines[5]["closed"], json::parse(R"([["SettingPopup", "close"]])"));
  // Backing out of the confirmation counts as no deletion, so the mark is not set.
  EXPECT_TRUE(r.lines[6]["prefs"]["ACCOUNT_DELETED"].is_null());
}

TEST_F(SettingsToolTest, BadInputExitsTwoBeforeAnythingRuns) {
  // An unknown token, an answer other than the allowed ones, a negative wait and an empty name.
  for (const char* script : {"open:SettingPopup jump", "confirm:maybe", "w-1", "open:"}) {
    auto r = Tool(script);
    EXPECT_EQ(r.code, 2) << script;
    // The first script begins with a valid token, yet no line is printed for it: the whole script
    // is checked before its first step runs.
    EXPECT_TRUE(r.lines.empty()) << script;
  }
  auto r = Tool("open:SettingPopup jump");
  EXPECT_NE(r.err.find("'jump'"), std::string::npos) << r.err;
  EXPECT_EQ(Tool("back", "--login twitter").code, 2);
  EXPECT_EQ(Tool("back", "--scene Hub").code, 2);
}

}  // namespace
