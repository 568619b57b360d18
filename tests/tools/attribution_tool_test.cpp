// The attribution tools: a consenting launch over the stand-in SDK, and a cross-promotion report
// reaching a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fixtures/loopback_server.h"
#include "tool_run.h"

namespace {

using testutil::RunTool;
using json = nlohmann::json;

// The first event of that name in a line's events, else null.
json Named(const json& line, const std::string& name) {
  for (auto& e : line["events"])
    if (e[0] == name) return e;
  // Becomes a JSON null, which callers can test with is_null; indexing it gives null again, so a
  // missing event fails a comparison instead of crashing the test.
  return nullptr;
}

// Starts with a space so that it can be appended to any command, and quotes the path for the
// shell.
const std::string kResources = std::string(" --resources '") + PP_SOURCE_DIR + "/assets/Resources'";

TEST(AttributionToolTest, ALaunchStartsTheSdkAndFollowsTheScript) {
  const auto r = RunTool(
      "attribution start --now '2026-03-08 10:00:00' --install '2026-03-01 09:00:00' --country US"
      " --script 'token:SECRET-TOKEN conversion:{\"campaign\": null, \"media_source\": \"x y\"} consent:tos:no restart'" +
      kResources);
  ASSERT_EQ(r.code, 0) << r.err;
  // The start line plus four tokens: the conversion data counts as one token although its braces
  // contain spaces.
  ASSERT_EQ(r.lines.size(), 5u) << r.err;
  const auto& start = r.lines[0];
  EXPECT_EQ(start["token"], "start");
  EXPECT_TRUE(start["instance"]);
  EXPECT_TRUE(start["initialized"]);
  EXPECT_TRUE(start["object"]);
  // The whole list is compared, so the order matters too: the debug flag, then init, then start.
  EXPECT_EQ(start["sdk"], json::parse(R"([["debug", false], ["init", "com.ombrix.pipepuzzle", true], ["start"]])"));
  // From the install on 1 March at 09:00 to the launch on 8 March at 10:00 is seven days and an
  // hour, which makes this the day-7 launch.
  EXPECT_EQ(Named(start, "af_d7"), json::parse(R"(["af_d7", ["APPSFLYER"], {"af_d7": "1"}])"));
  EXPECT_EQ(Named(start, "d7")[1], json::parse(R"(["FIREBASE"])"));
  // Only the presence of the property is checked, not its value.
  bool afId = false;
  for (auto& p : start["userProperties"]) afId = afId || p[0] == "af_id";
  EXPECT_TRUE(afId);

  EXPECT_EQ(r.lines[1]["token"], "token:***");
  // SECRET-TOKEN has 12 characters; the length is all that may be shown of it.
  EXPECT_EQ(r.lines[1]["sdk"], json::parse(R"j([["uninstallToken", "(12 characters)"]])j"));
  EXPECT_EQ(r.lines[2]["profile"]["MediaSource"], "x y");
  EXPECT_EQ(r.lines[2]["profile"]["Campaign"], "");
  EXPECT_EQ(r.lines[3]["sdk"], json::parse(R"([["stop", true]])"));
  EXPECT_EQ(r.lines[4]["token"], "restart");
  EXPECT_EQ(r.lines[4]["sdk"], start["sdk"]) << "outside the region the next launch starts it again";
  EXPECT_FALSE(Named(r.lines[4], "af_d7").is_null()) << "each launch on the day sends again";
  EXPECT_EQ(r.lines[4]["profile"]["MediaSource"], "x y") << "the profile is kept in the store";
  // Looks through the raw text of every line as well as standard error, so the token cannot slip
  // out in a field that no other check reads.
  for (auto& line : r.text) EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos);
  EXPECT_EQ(r.err.find("SECRET-TOKEN"), std::string::npos);
}

TEST(AttributionToolTest, BadInputExitsWithTwoNamingIt) {
  // Covers broken JSON, an unknown token, an unreadable time, a missing script, a click without
  // parameters and an unknown report kind. The resources are passed each time, so their absence
  // cannot be the cause.
  for (const char* args : {"attribution start --script 'conversion:{bad'", "attribution start --script 'frob'",
                           "attribution start --now yesterday --script w1", "attribution start",
                           "attribution cp click", "attribution cp tap --param a=b"}) {
    const auto r = RunTool(std::string(args) + kResources);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_TRUE(r.lines.empty()) << args;
  }
}

TEST(AttributionToolTest, AnImpressionReachesTheLoopbackServer) {
  testutil::LoopbackServer server;
  std::mutex m;
  std::vector<std::string> targets;
  // Matches every path, so a request to a wrong address is recorded too and fails the checks
  // below.
  server.server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    targets.push_back(req.target);
    res.set_content("ok", "text/plain");
  });
  server.Start();
  const auto r = RunTool("attribution cp impression --impression-url " + server.Url("/imp") +
                         " --param appid=com.maker.game --param af_siteid=s --param af_ad=a --param af_cost_value=1"
                         " --param c=strip" + kResources);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  const auto& line = r.lines[0];
  EXPECT_TRUE(line["valid"]);
  EXPECT_EQ(line["result"], "");
  ASSERT_TRUE(line["url"].is_string());
  const std::string url = line["url"];
  // The app id moves into the path instead of the query. The check stops at "idfa=" because the
  // value after it is not fixed here.
  EXPECT_EQ(url.rfind(server.Url("/imp/com.maker.game?&idfa="), 0), 0u) << url;
  // The given parameters keep their order, and the added ones follow them.
  EXPECT_NE(url.find("&af_siteid=s&af_ad=a&af_cost_value=1&c=strip&pid=ombrix&af_cost_model=CPI&af_cost_currency=USD"),
            std::string::npos);
  EXPECT_EQ(line["map"].back(), json::parse(R"(["af_cost_currency", "USD"])"));
  std::lock_guard lock(m);
  ASSERT_EQ(targets.size(), 1u);
  // The recorded target includes the query, so this shows that the printed address is exactly the
  // one requested.
  EXPECT_EQ(server.Url(targets[0]), url);

  const auto invalid = RunTool("attribution cp click --param appid=123 --param af_siteid=s" + kResources);
  ASSERT_EQ(invalid.code, 0) << "a report's outcome never changes the exit code";
  // Using at() makes missing output throw, where plain indexing would be undefined.
  EXPECT_FALSE(invalid.lines.at(0)["valid"]);
  EXPECT_TRUE(invalid.lines[0]["url"].is_null());
  EXPECT_TRUE(invalid.lines[0]["result"].is_null());
}

}  // namespace
