// pipepuzzle-tools analytics sim: the senders over the stand-ins and a loopback log service;
// bad options and tokens exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/loopback_server.h"
#include "tests/tools/tool_run.h"

namespace {

using json = nlohmann::ordered_json;

// Runs the tool against a local log service and keeps each request target, query included, so a
// test can compare what the tool printed with what really arrived.
class AnalyticsSimTest : public ::testing::Test {
 protected:
  AnalyticsSimTest() {
    server.server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread, so the list is shared and needs the lock here and in
      // the tests.
      std::lock_guard lock(mutex);
      received.push_back(req.target);
      res.set_content("ok", "text/plain");
    });
    server.Start();
  }
  std::vector<json> Sim(const std::string& options, int* code = nullptr) {
    auto r = testutil::RunTool("analytics sim " + options);
    if (code) *code = r.code;
    return {r.lines.begin(), r.lines.end()};
  }
  // Finds a line by the exact text of its script token; a repeated token gives its first line.
  // Every line must have a "token" key, since indexing a const JSON object by a missing key is
  // undefined.
  static const json* Line(const std::vector<json>& lines, const std::string& token) {
    for (const auto& l : lines)
      if (l["token"] == token) return &l;
    return nullptr;
  }

  testutil::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> received;
};

TEST_F(AnalyticsSimTest, EventsReachEachSdkAndTheLogServiceAsTheGameSendsThem) {
  int code = -1;
  const auto lines =
      Sim("--now \"2026-03-10 12:00:00\" --country US --show Purchase_Count --log-url " + server.Url() +
              " --script \"ev:session:15:1,2.5,x nv:buy:4:price=2.5,name=n prop:vid=dev ev:after:8 "
              "af-start ev:third:8 sync throw:base throw:derived tollivan:Buy:shop:coin:10 "
              "ci:start:-1:1:10 ci:earn:5 ci:cont ci:finish:1:1:2:80\"",
          &code);
  ASSERT_EQ(code, 0);
  // One line for the start and one for each of the 14 script tokens.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0]["token"], "start");
  EXPECT_EQ(lines[0]["t"], "2026-03-10 12:00:00");

  const auto* session = Line(lines, "ev:session:15:1,2.5,x");
  ASSERT_NE(session, nullptr);
  ASSERT_GE((*session)["cloud"].size(), 1u);
  EXPECT_EQ((*session)["cloud"][0][0], "session");
  // The second of the positional values 1, 2.5 and x.
  EXPECT_EQ((*session)["cloud"][0][1]["v2"], "2.5") << "positional values are texts";
  ASSERT_GE((*session)["quask"].size(), 1u);
  EXPECT_NE((*session)["quask"][0].get<std::string>().find("?event=session&logdate="), std::string::npos);
  EXPECT_TRUE((*session)["attribution"].empty()) << "queued until the wrapper starts";

  const auto* buy = Line(lines, "nv:buy:4:price=2.5,name=n");
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ((*buy)["cloud"][0][1]["price"], 2.5) << "a named number stays a number";

  const auto* third = Line(lines, "ev:third:8");
  ASSERT_NE(third, nullptr);
  // The events sent before af-start come out ahead of "third", in sending order. "buy", sent with
  // 4, is absent, while "session" with 15 and the two sent with 8 are there.
  json names = json::array();
  for (auto& e : (*third)["attribution"]) names.push_back(e[0]);
  EXPECT_EQ(names, json::array({"session", "after", "third"}));
  // Index 1 is "after", the first of these events sent once prop had set vid; "session" came
  // before it.
  EXPECT_EQ((*third)["attribution"][1][1]["vid"], "dev");

  const auto* sync = Line(lines, "sync");
  ASSERT_NE(sync, nullptr);
  {
    // The tool has exited by now, but the list was filled on the server's thread.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                            [](auto& r) { return r.rfind("/?event=session&", 0) == 0; }));
  }

  const auto* base = Line(lines, "throw:base");
  ASSERT_NE(base, nullptr);
  // Both exception lines are assertions of the remote log; the base type is also reported by
  // the unhandled-exception hook.
  EXPECT_EQ((*base)["crash"].size(), (*Line(lines, "throw:derived"))["crash"].size() + 1);
  // Even the report from the unhandled-exception hook must be nonfatal.
  for (const auto& r : (*base)["crash"]) EXPECT_EQ(r[0], "nonfatal");

  const auto* tollivan = Line(lines, "tollivan:Buy:shop:coin:10");
  ASSERT_NE(tollivan, nullptr);
  // The --show option names this key, and one Buy brings it to 1.
  EXPECT_EQ((*tollivan)["prefs"]["Purchase_Count"], 1);

  const auto* finish = Line(lines, "ci:finish:1:1:2:80");
  ASSERT_NE(finish, nullptr);
  ASSERT_EQ((*finish)["cloud"].size(), 1u);
  EXPECT_EQ((*finish)["cloud"][0][0], "Clearinfo");
  EXPECT_EQ((*finish)["cloud"][0][1]["v4"], "-1_1");
  // 10 comes from ci:start, 5 from ci:earn and 2 from ci:finish; the 13 between them is 10 + 5 -
  // 2.
  EXPECT_EQ((*finish)["cloud"][0][1]["v6"], "10_5_13_2");
  EXPECT_EQ((*finish)["cloud"][0][1]["v8"], "1");
  for (const auto& l : lines) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and lets "M|" appear later in a text.
    for (const auto& text : l["log"]) EXPECT_NE(text.get<std::string>().rfind("M|", 0), 0u) << text;
    EXPECT_EQ(l.dump().find("stand-in-token"), std::string::npos) << "the push token shows by its length only";
  }
}

TEST_F(AnalyticsSimTest, BadInputExitsWithTwo) {
  // Where the script is a plain "w1", the option alone must cause the refusal. One case joins two
  // remote options that are each given properly but do not go together.
  for (const char* options : {"--script \"ev:x\"", "--script \"add:AEO_LEVEL:many\"", "--script \"jump\"",
                              "--check maybe --script \"w1\"", "--now yesterday --script \"w1\"",
                              "--remote-pending --remote-fail error --script \"w1\"",
                              "--bogus 1 --script \"w1\"", "--script \"tollivan:Sell:shop:coin:1\""}) {
    int code = -1;
    const auto lines = Sim(options, &code);
    EXPECT_EQ(code, 2) << options;
    // Not even the start line may appear, so the input has to be refused before the run prints
    // anything.
    EXPECT_TRUE(lines.empty()) << options;
  }
}

}  // namespace
