// pipepuzzle-tools login, social and match: their lines, traces and stores, masked tokens, the
// restart with a saved record, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Gives each test a private copy of the resources and, for login and social, a store file below
// the same directory. Run builds the command line and returns the tool's exit code and its output
// lines as parsed JSON; the tests then pick lines by the position of the step in the script.
class LoginToolsTest : public ::testing::Test {
 protected:
  fs::path dir = fixtures::FreshTestDir("logintools");
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path res = dir / "res";
  LoginToolsTest() {
    // Copied so that the two files written next can be added or replaced without touching the
    // source tree.
    fs::copy(fs::path(PP_SOURCE_DIR) / "assets/Resources", res, fs::copy_options::recursive);
    std::ofstream(res / "zarnmodule.configuration") << R"({"protected_storage_key": "tool test key"})";
    // The id "ac1" stands in both lists with different keys, which lets the social test check
    // which list a lookup prefers.
    std::ofstream(res / "SocialPlatformScriptable.json")
        << R"({"achievements": [{"id": "ac1", "googleKey": "G_shared"}, {"id": "ac2", "googleKey": "G_ac2"}],
               "leaderboards": [{"id": "lb1", "googleKey": "G_lb1"}, {"id": "ac1", "googleKey": "G_lb_dup"}]})";
  }
  ~LoginToolsTest() override { fs::remove_all(dir); }
  // The trace without the start-up's own analytics events.
  static json Own(const json& trace) {
    // Keeps the order of the remaining entries, so tests can compare the whole array or index into
    // it. The two analytics events that belong to a login or a deletion stay in.
    json out = json::array();
    for (auto& e : trace)
      if (e[0] != "analytics" || e[1] == "login" || e[1] == "account_deletion") out.push_back(e);
    return out;
  }
  testutil::ToolResult Run(const std::string& tool, const std::string& script, const std::string& options = "") {
    // match gets no store option. The other tools get the same p.db on each call, so a second Run
    // within one test would start from what the first one saved.
    const std::string store = tool == "match" ? "" : " --store '" + (dir / "p.db").string() + "'";
    // The script sits in single quotes, so it may contain JSON with double quotes but no single
    // quote. options is left unquoted because it can hold several words.
    return testutil::RunTool(tool + store + " --resources '" + res.string() + "' --script '" + script + "' " + options);
  }
};

// Five lines come from four commands, because the start-up reports a line first and restart
// reports another "start".
TEST_F(LoginToolsTest, LoginSignsInMasksTokensAndSignsInAgainAfterARestartWithoutAScreen) {
  auto r = Run("login", "login facebook; restart; login facebook; logout", "--fb ok:u7:tok-abcdefgh1234");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u) << r.err;
  EXPECT_EQ(r.lines[0]["step"], "start");
  EXPECT_EQ(r.lines[0]["state"]["finished"], true);
  const json& login = r.lines[1];
  EXPECT_EQ(Own(login["trace"]), json::parse(R"([
    ["sdk", "fb.login", ["public_profile", "email"]],
    ["sdk", "fb.graph", "me/picture?type=normal&redirect=false"],
    ["sdk", "auth.signIn", "facebook:***1234"],
    ["analytics", "login", 4, {"method": "FACEBOOK"}],
    ["event", "OnSuccessLogin", "FACEBOOK", "u7"],
    ["callback", "Login", true]])"));
  EXPECT_EQ(login["state"]["userId"], "cu-u7");
  EXPECT_EQ(login["state"]["loggedInType"], "FACEBOOK");
  // The plain part shows false for FB_LB_INFO while the protected part holds the record, with its
  // token already masked for display.
  EXPECT_EQ(login["plain"], json::parse(R"({"LH_LOGGEDIN_TYPE": 1, "FB_LB_INFO": false, "GO_LB_INFO": false})"));
  EXPECT_EQ(login["protected"]["FB_LB_INFO"],
            json::parse(R"({"picture": "https://pic.test/u7", "token": "***1234", "userId": "u7"})"));
  EXPECT_EQ(r.lines[2]["step"], "start");
  EXPECT_EQ(Own(r.lines[2]["trace"]), json::parse(R"([["event", "OnInitWithLoggedIn", "FACEBOOK", "u7"]])"));
  const json& again = r.lines[3];
  // After the restart the saved record is enough: the first SDK call is auth.link, with no
  // fb.login before it.
  EXPECT_EQ(again["trace"][0], json::parse(R"(["sdk", "auth.link", "facebook:***1234"])")) << again["trace"];
  EXPECT_EQ(again["trace"].back(), json::parse(R"(["callback", "Login", true])"));
  EXPECT_EQ(r.lines[4]["state"]["isLogin"], false);
  EXPECT_EQ(r.lines[4]["protected"]["FB_LB_INFO"], nullptr);
  // Looks for the middle of the token, since its last four characters are meant to show as
  // ***1234. The output, the error text and the raw store file are all searched.
  for (auto& t : r.text) EXPECT_EQ(t.find("abcdefgh"), std::string::npos) << t;
  EXPECT_EQ(r.err.find("abcdefgh"), std::string::npos);
  EXPECT_EQ(fixtures::ReadFile(dir / "p.db").find("abcdefgh"), std::string::npos);
}

TEST_F(LoginToolsTest, LoginGoogleAnswersByJavaCallsAndEngineMessagesAndDeletes) {
  // The answers form a list, and the single login here meets the cancel, so its callback is false
  // and the later delete finds nobody signed in.
  auto r = Run("login", "login google; delete", "--google cancel,ok:g9:gtok-99998888 --auth ok");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  const json first = Own(r.lines[1]["trace"]);
  EXPECT_EQ(first[0], json::parse(R"(["java", "signIn"])"));
  EXPECT_EQ(first[1], json::parse(R"(["message", "GoogleSignIn", "OnSignInUserCancel"])"));
  EXPECT_EQ(first.back(), json::parse(R"(["callback", "Login", false])"));
  const json& del = r.lines[2]["trace"];
  EXPECT_EQ(del.back(), json::parse(R"(["callback", "DeleteUser", {"isOk": false, "reason": "Not Logined"}])"));
}

TEST_F(LoginToolsTest, LoginOfflineEndsTheCheckAfterSixteenSecondsAndBadInputExits2) {
  auto r = Run("login", "login facebook", "--offline");
  ASSERT_EQ(r.code, 0) << r.err;
  // The time on the start line already includes the wait for the connection check, so the failed
  // check is over before the login command runs.
  EXPECT_GE(r.lines[0]["t"].get<double>(), 16.0);
  EXPECT_EQ(r.lines[0]["state"]["success"], false);
  EXPECT_EQ(Own(r.lines[1]["trace"]), json::parse(R"([["callback", "Login", false]])"));
  // An unknown provider, a negative wait and an unknown command: each has to be refused with exit
  // code 2.
  for (const char* bad : {"login twitter", "w-1", "jump"}) EXPECT_EQ(Run("login", bad).code, 2) << bad;
  // The answer lacks the token after the user id; the complete form is ok:u7:tok-abcdefgh1234.
  EXPECT_EQ(Run("login", "logout", "--fb ok:onlyuser").code, 2);
  EXPECT_EQ(Run("login", "logout", "--auth maybe").code, 2);
}

TEST_F(LoginToolsTest, SocialKeepsAReportMadeWhileSignedOutAndSendsItAfterSignIn) {
  // Seven lines: the start-up and one for each of the six commands.
  auto r = Run("social", "score lb1 42; auth; sync-lb; lookup index nope; lookup key ac1; restart", "--sign ok");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 7u);
  EXPECT_EQ(r.lines[0]["platform"], "GooglePlayGames");
  EXPECT_EQ(r.lines[0]["authenticated"], false);
  EXPECT_EQ(r.lines[1]["trace"], json::parse(R"([["callback", "ReportScore", false]])"));
  // The callback reports failure, but the score of 42 is kept under the leaderboard's id until
  // sync-lb sends it. The entry must then be gone, or the score could be sent again.
  EXPECT_EQ(r.lines[1]["prefs"]["sync_lb_lb1"], 42.0);
  EXPECT_EQ(r.lines[2]["prefs"]["AutoSocialAuth"], 1);
  EXPECT_EQ(r.lines[3]["trace"][0], json::parse(R"(["sdk", "reportScore", 42, "lb1"])"));
  EXPECT_EQ(r.lines[3]["prefs"]["sync_lb_lb1"], nullptr);
  // An unknown id yields index 0 and no error, so this result alone does not prove that an entry
  // was found.
  EXPECT_EQ(r.lines[4]["trace"], json::parse(R"([["result", 0]])"));
  // Both lists hold "ac1"; the achievement's key is returned, not G_lb_dup.
  EXPECT_EQ(r.lines[5]["trace"], json::parse(R"([["result", "G_shared"]])"));
  // AutoSocialAuth, set to 1 by the earlier auth, survives in the store and makes the restart sign
  // in without a command.
  EXPECT_EQ(r.lines[6]["trace"], json::parse(R"([["sdk", "authenticate"]])")) << "signs in again at start";
  EXPECT_EQ(r.lines[6]["authenticated"], true);
}

TEST_F(LoginToolsTest, MatchLoopBackOpensAndReadiesASecondEachAndPairsFinishWithTheMaster) {
  auto r = Run("match", R"(open 7; w1; ready {"n":1} "hi"; w1)");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0]["a"]["state"], "OPEN");
  EXPECT_EQ(r.lines[1]["a"]["state"], "OPENED");
  EXPECT_EQ(r.lines[1]["a"]["trace"], json::parse(R"([["callback", "open", true]])"));
  EXPECT_EQ(r.lines[1]["a"]["isMaster"], true);
  EXPECT_EQ(r.lines[3]["a"]["state"], "PLAY");
  EXPECT_EQ(r.lines[3]["a"]["trace"].back(), json::parse(R"(["callback", "ready", {"n": 1}, "hi"])"));

  // The prefix b: sends a command to the second player. Counting from 0, command 2 is the wait
  // after both opens, 6 the first fin, 8 the repeated one and 12 the wait after both votes.
  r = Run("match", R"(open 1; b:open 1; w0.1; ready 1 0; b:ready 2 0; w0.1; b:fin "done"; w0.1; b:fin "again"; w0.1; rematch yes; b:rematch no; w0.1)",
          "--pair");
  ASSERT_EQ(r.code, 0) << r.err;
  const json& opened = r.lines[2];
  EXPECT_EQ(opened["a"]["isMaster"], true);
  EXPECT_EQ(opened["b"]["isMaster"], false);
  // The other player asks the master, whose FIN reaches both in the same frame.
  const json& reqfin = r.lines[6];
  EXPECT_EQ(reqfin["b"]["trace"][0], json::parse(R"(["send", "REQFIN", "done"])"));
  EXPECT_EQ(reqfin["a"]["trace"], json::parse(R"([["recv", "REQFIN", "done"], ["send", "FIN", "done"], ["event", "OnFin", "done"]])"));
  EXPECT_EQ(reqfin["b"]["trace"].back(), json::parse(R"(["event", "OnFin", "done"])"));
  EXPECT_EQ(reqfin["a"]["state"], "FIN");
  EXPECT_EQ(reqfin["b"]["state"], "FIN");
  // The repeated request comes after the match has finished and is logged as a duplicate. The text
  // is matched with the spelling the tool prints.
  EXPECT_NE(r.lines[8]["log"].dump().find("packet.reqfin dupplicated"), std::string::npos) << r.lines[8];
  const json& votes = r.lines[12];
  // One yes and one no: both players return to OPENED and no new round starts.
  EXPECT_EQ(votes["a"]["state"], "OPENED");
  EXPECT_EQ(votes["b"]["state"], "OPENED");

  EXPECT_EQ(Run("match", "raw 0102").code, 2) << "raw needs a pair";
  // An unclosed brace is not valid JSON, so the command is refused as bad input.
  EXPECT_EQ(Run("match", "ready {").code, 2);
}

}  // namespace
