// The game executable starts through the loading scene to the hub from any folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fixtures/agreed_store.h"
#include "tests/fixtures/loopback_server.h"

namespace {

struct GameRun {
  int code;
  std::string out;
};

// The game (the build's, unless `binary` names another) headless from the root folder.
GameRun Game(const std::string& args, const std::string& binary = PP_GAME_BIN) {
  const std::string cmd = "cd / && env -u PIPEPUZZLE_RESOURCES '" + binary + "' --headless " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return GameRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class GameStart : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("game_start_" + std::to_string(::getpid()));
  // The data folder's store has the terms agreed: the runs pass the consent window.
  void SetUp() override { fixtures::AgreedStore(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(GameStart, ReachesTheHubFromAnotherFolderAndTracesTheScenes) {
  const auto r = Game("--frames 120 --trace-scenes --data-dir " + dir.string());
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {R"({"frame":1,"name":"Loading","trace":"engine"})", R"("name":"play","trace":"engine")",
                           R"("name":"MainScene","trace":"scene")", R"("name":"MainScene","trace":"sub")"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
}

TEST_F(GameStart, MissingResourcesNameThePathsTried) {
  const auto r = Game("--frames 1 --resources /nonexistent/res --data-dir " + dir.string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("pipepuzzle: resources not found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/nonexistent/res"), std::string::npos) << r.out;
}

// The installed game finds the installed resources from any folder: a level data resource
// broken in the installed copy only is what stops it, naming that file.
TEST_F(GameStart, TheInstalledGameRunsOnTheInstalledResources) {
  const auto prefix = dir / "prefix";
  const std::string install = "cmake --install '" + std::string(PP_BINARY_DIR) + "' --prefix '" + prefix.string() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  for (const char* f : {"bin/pipepuzzle", "bin/pipepuzzle-tools", "share/pipepuzzle/Resources/zarnplatform.configuration",
                        "share/pipepuzzle/Resources/Data.Root.MASTER.bin", "share/pipepuzzle/Resources/play.json"})
    EXPECT_TRUE(std::filesystem::exists(prefix / f)) << f;
  fixtures::AgreedStore(dir / "data");
  auto installed = [&](const std::string& args) {
    return Game(args + " --data-dir '" + (dir / "data").string() + "'", (prefix / "bin/pipepuzzle").string());
  };
  const auto ok = installed("--frames 120 --trace-scenes");
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_NE(ok.out.find(R"("name":"MainScene","trace":"scene")"), std::string::npos) << ok.out;

  const auto data = prefix / "share/pipepuzzle/Resources/Data.Root.MASTER.bin";
  std::ofstream(data, std::ios::binary | std::ios::trunc) << std::string("\x0a\xff\xff\xff\x0f", 5);
  const auto broken = installed("--frames 10");
  EXPECT_EQ(broken.code, 2) << broken.out;
  EXPECT_NE(broken.out.find("pipepuzzle: cannot read the level data " + std::filesystem::weakly_canonical(data).string()),
            std::string::npos)
      << broken.out;
}

}  // namespace

// KEY=VALUE arguments start an auto-play batch run at the hub: each play and the run's end go
// to the run group's text log, and the game quits when the list is done.
TEST_F(GameStart, KeyValueArgumentsRunTheLevelsAndQuit) {
  const auto group = dir / "G";
  const auto r = Game("--frames 20000 --data-dir " + dir.string() + " RunGroup=" + group.string() +
                      " levels=1-2 PlayCount=1 ignored=a=b");
  EXPECT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(std::filesystem::is_directory(group)) << r.out;
  std::string text;
  for (const auto& e : std::filesystem::directory_iterator(group)) {
    std::ifstream in(e.path());
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t plays = 0;
  for (size_t at = text.find("OnEndGame: "); at != std::string::npos; at = text.find("OnEndGame: ", at + 1)) ++plays;
  EXPECT_EQ(plays, 2u) << text;
  EXPECT_NE(text.find("OnEndSolver: "), std::string::npos) << text;
  EXPECT_EQ(text.find("ignored"), std::string::npos) << "an argument with two '=' is not a parameter";
  EXPECT_EQ(Game("--frames 1 --level 1 1 Levels=1").code, 2);
}

TEST_F(GameStart, ABatchRunSendsItsPlaysAndTheTotalToTheSolverLogEndpoint) {
  testutil::LoopbackServer loopback;
  std::mutex mutex;
  std::vector<std::string> targets;
  loopback.server.Get("/log.xlg", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    targets.push_back(req.target);
    res.set_content("ok", "text/plain");
  });
  loopback.Start();
  const auto res = dir / "Resources";
  std::filesystem::create_directories(dir);
  std::filesystem::copy(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources", res,
                        std::filesystem::copy_options::recursive);
  std::ofstream(res / "zarnmodule.configuration") << "{\"solver_log_url\": \"" << loopback.Url() << "\"}";
  const auto r = Game("--frames 20000 --resources " + res.string() + " --data-dir " + dir.string() +
                      " RunGroup=" + (dir / "G").string() + " Levels=1-2");
  EXPECT_EQ(r.code, 0) << r.out;
  std::lock_guard lock(mutex);
  ASSERT_EQ(targets.size(), 3u) << r.out;
  for (size_t i = 0; i < 2; ++i) EXPECT_NE(targets[i].find("&EndResult=WIN&"), std::string::npos) << targets[i];
  EXPECT_NE(targets[2].find("&EndResult=TOTAL&"), std::string::npos) << targets[2];
}

// A fresh store waits at the first-run window of the device's region (the world one here); the
// mouse on its check box and Start, at their pixels on the 1080 x 1920 screen, leads to the hub.
TEST(GameFirstRun, WaitsAtTheConsentWindowUntilTheMouseAgrees) {
  const auto fresh = std::filesystem::temp_directory_path() / ("game_first_run_" + std::to_string(::getpid()));
  std::filesystem::remove_all(fresh);
  const auto waiting = Game("--frames 300 --trace-scenes --data-dir " + (fresh / "waiting").string());
  EXPECT_EQ(waiting.code, 0) << waiting.out;
  EXPECT_EQ(waiting.out.find(R"("name":"MainScene")"), std::string::npos) << waiting.out;
  std::filesystem::create_directories(fresh);
  std::ofstream(fresh / "agree.txt") << "1.0 down 167 978\n1.05 up 167 978\n1.5 down 540 632\n1.55 up 540 632\n";
  const auto agreed = Game("--frames 900 --trace-scenes --input " + (fresh / "agree.txt").string() + " --data-dir " +
                           (fresh / "agreed").string());
  EXPECT_EQ(agreed.code, 0) << agreed.out;
  EXPECT_NE(agreed.out.find(R"("name":"MainScene","trace":"scene")"), std::string::npos) << agreed.out;
  std::filesystem::remove_all(fresh);
}
