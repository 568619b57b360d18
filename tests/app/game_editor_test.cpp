// pipepuzzle --editor: the level editor as the developer start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(EditorStart, EntersTheEditorSceneAndDrawsIt) {
  const fs::path dir = fs::temp_directory_path() / ("pp_game_editor_" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart; a folder left under a reused id is cleared first, so
  // an old screenshot can't pass for a new one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Gives the exit code and the merged stdout and stderr of one run. A hung game is ended after 90
  // s and yields 124, which matches neither code expected below.
  auto run = [&](const std::string& args) {
    const std::string cmd = "cd '" + std::string(PP_SOURCE_DIR) + "' && timeout -k 5 90 '" + PP_GAME_BIN + "' " + args +
                            " --headless --data-dir '" + (dir / "data").string() + "' >'" + (dir / "out").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out");
    std::stringstream s;
    s << in.rdbuf();
    // The status is a wait status, so 256 decodes to exit code 1; -1 means the shell did not exit
    // normally.
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
  };
  auto [rc, out] = run("--editor --frames 60 --screenshot '" + (dir / "editor.png").string() + "'");
  EXPECT_EQ(rc, 0) << out;
  EXPECT_THAT(out, ::testing::HasSubstr("[ EditorScene ]"));
  EXPECT_GT(fs::file_size(dir / "editor.png"), 1000u);

  std::tie(rc, out) = run("--editor --level 0 0 --frames 1");
  EXPECT_EQ(rc, 2);
  EXPECT_THAT(out, ::testing::HasSubstr("--editor and --level are two different starts"));
  fs::remove_all(dir);
}

}  // namespace
