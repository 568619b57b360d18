// The game executable starts through the loading scene to the hub from any folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Run {
  int code;
  std::string out;
};

Run Game(const std::string& args) {
  const std::string cmd = "cd / && " + std::string(PP_GAME_BIN) + " --headless " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class GameStart : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("game_start_" + std::to_string(::getpid()));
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

}  // namespace
