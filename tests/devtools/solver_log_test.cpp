// The solver log endpoint of batch runs: one GET a play and a "TOTAL" one at the end, against a
// loopback server; the address is a setting, and query values are URL-escaped.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "devtools/cheat/environment_argument_helper.h"
#include "devtools/cheat/solver_web_request.h"
#include "engine/core/application.h"
#include "engine/core/url.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

// The three cells go out as the numbered query values v1 to v3. The level and the result come from
// fields the base type holds, which the test fills in.
struct Row : ZarnModule::CheatPad::IBaseSheetData {
  std::vector<std::string> GetValue() const override { return {"vonderil", "7", "WIN"}; }
};

class SolverLog : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  std::filesystem::path root = fixtures::FreshTestDir("solver-log");
  // The server handles requests on its own threads while the test thread polls the count, so the
  // list is shared between them.
  std::mutex mutex;
  std::vector<std::string> targets;
  std::unique_ptr<engine::World> world;
  testutil::LogCapture log;

  SolverLog() {
    // The route is added before the server starts. The raw target is stored, with its query still
    // escaped, because the tests compare the escaping itself.
    loopback.server.Get("/log.xlg", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      targets.push_back(req.target);
      res.set_content("ok", "text/plain");
    });
    loopback.Start();
  }
  ~SolverLog() override {
    world.reset();
    std::filesystem::remove_all(root);
  }
  // Without an address no settings file is written at all, so the setting is missing rather than
  // empty.
  void NewWorld(bool withUrl) {
    if (withUrl) std::ofstream(root / "zarnmodule.configuration") << "{\"solver_log_url\": \"" << loopback.Url() << "\"}";
    engine::World::Options o;
    o.resourcesRoot = root;
    world = std::make_unique<engine::World>(o);
  }
  size_t Received() {
    std::lock_guard lock(mutex);
    return targets.size();
  }
};

TEST_F(SolverLog, APlayGoesOutWithItsKeysInOrderAndEscapedValues) {
  NewWorld(true);
  DefaultSolverWebRequestParameter p;
  p.RunGroup = "a&b c";
  p.LevelIndex = 7;
  // 83.5 seconds is 1 minute 23.5 seconds, written as 00:01:23.5000000 with seven decimals. In the
  // query each colon becomes %3a, in lower case.
  p.ExecutionTime = foundation::TimeSpan::FromSeconds(83.5);
  p.EndResult = "WIN";
  p.InitialMoveCount = 0;
  p.UsedMoveCount = 5;
  p.Values = std::vector<std::string>{"x", "y=z"};
  SolverWebRequest::SendLog(p);
  ASSERT_TRUE(testutil::TickUntilReal(*world, [&] { return Received() == 1; }));
  const std::string q = targets[0].substr(targets[0].find('?') + 1);
  const std::string head = "AppId=";
  // The first key is checked by position only and its value is left open. From AppVersion on, the
  // whole text is compared, so a changed order, a missing key or an extra one fails the test.
  EXPECT_EQ(q.rfind(head, 0), 0u) << q;
  const std::string rest = q.substr(q.find("&AppVersion="));
  EXPECT_EQ(rest, "&AppVersion=" + engine::EscapeURL(engine::Application::version()) +
                      "&RunGroup=a%26b+c&LevelIndex=7&ExecutionTime=00%3a01%3a23.5000000&EndResult=WIN"
                      "&InitialMoveCount=0&UsedMoveCount=5&v1=x&v2=y%3dz");
  EXPECT_EQ(targets[0].rfind("/log.xlg?", 0), 0u);
}

TEST_F(SolverLog, ABatchRunSendsEachPlayAndATotalWithoutValues) {
  NewWorld(true);
  // The group is a path inside the test folder because the helper also keeps a text file in the
  // folder the group names. The destructor then removes that file with the rest.
  const std::string group = (root / "G").string();
  EnvironmentArgumentHelper::ParseArguments({"RunGroup=" + group});
  auto row = std::make_shared<Row>();
  row->LevelIndex = 7;
  row->EndResult = "WIN";
  EnvironmentArgumentHelper::OnEndGame(row);
  EnvironmentArgumentHelper::OnStopSolver();
  ASSERT_TRUE(testutil::TickUntilReal(*world, [&] { return Received() == 2; }));
  // The two requests may arrive in either order. find gives npos, the largest value, for a play,
  // so the total sorts to the front; the two picks below would work in either order.
  std::sort(targets.begin(), targets.end(), [](auto& a, auto& b) { return a.find("TOTAL") < b.find("TOTAL"); });
  const auto play = targets[0].find("TOTAL") == std::string::npos ? targets[0] : targets[1];
  const auto total = targets[0].find("TOTAL") == std::string::npos ? targets[1] : targets[0];
  EXPECT_NE(play.find("&LevelIndex=7&"), std::string::npos) << play;
  EXPECT_NE(play.find("&v1=vonderil&v2=7&v3=WIN"), std::string::npos) << play;
  // The closing request stands for the whole run, so it carries level 0 and the result TOTAL
  // instead of a play's values.
  EXPECT_NE(total.find("&LevelIndex=0&"), std::string::npos) << total;
  EXPECT_NE(total.find("&EndResult=TOTAL&"), std::string::npos) << total;
  EXPECT_EQ(total.find("&v1="), std::string::npos) << "no numbered values at the end";
  // The quit is asked for during a later frame, once the requests are finished, so the world has
  // to keep ticking here.
  EXPECT_TRUE(testutil::TickUntilReal(*world, [&] { return world->IsQuitRequested(); }))
      << "the game quits once the requests ended";
}

TEST_F(SolverLog, UnsetAddressWarnsNamingTheSettingAndSendsNothing) {
  NewWorld(false);
  // BuildUrl gives no value when the address is unset and logs the warning itself, so there is no
  // address to send to.
  EXPECT_FALSE(SolverWebRequest::BuildUrl({}));
  EXPECT_FALSE(log.From("Setting \"solver_log_url\" is not set").empty());
  for (int i = 0; i < 20; ++i) world->Tick(1.0f / 60);
  EXPECT_EQ(Received(), 0u);
}

}  // namespace
