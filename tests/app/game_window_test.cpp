// The game binary's developer start: --level enters a starter level from the hub, a replayed
// --input script of mouse drags clears it and the clear pop-up follows, the saved records are the
// same headless and in a window under Xvfb and both screenshots show the cleared board;
// Escape reaches the play scene as the back key; closing the window saves the preference store.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/composition/play_screens.h"
#include "tests/fixtures/agreed_store.h"
#include "engine/core/world.h"
#include "engine/input/input_replay.h"
#include "engine/render/art.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"
#include "tests/app/board_picture.h"
#include "tests/app/developer_start.h"
#include "tests/fixtures/played_clips.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevelData = "Data.Root.MASTER.bin";

using apptest::EnterStarterLevel;
using apptest::TestFolder;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int code = -1;
  std::string out;
};

Outcome Shell(const std::string& cmd, const fs::path& out) {
  const int status = std::system((cmd + " >'" + out.string() + "' 2>&1").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

class GameWindow : public TestFolder {
 protected:
  // The game on the staged resources, its working folder the staged one; never
  // longer than a minute and a half, Xvfb included.
  Outcome Game(const std::string& args, bool window) {
    // The run's data folder has the terms agreed, so the start passes the consent window.
    if (const size_t at = args.find("--data-dir '"); at != std::string::npos) {
      const size_t from = at + 12, to = args.find('\'', from);
      fixtures::AgreedStore(args.substr(from, to - from));
    }
    const std::string source = PP_SOURCE_DIR;
    std::string cmd = "cd '";
    cmd += (dir_ / "stage").string();
    cmd += "' && timeout -k 5 90 ";
    if (window) {
      // The sound library keeps its runtime files under the configuration folder: the test's own.
      cmd += "env -u SDL_VIDEODRIVER LSAN_OPTIONS=suppressions='" + source + "/tests/app/display_leaks.supp' ";
      cmd += "XDG_CONFIG_HOME='" + (dir_ / "config").string() + "' ";
      cmd += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
    }
    cmd += "'" + std::string(PP_GAME_BIN) + "' --resources '" + resources_.string() + "' " + args;
    if (!window) cmd += " --headless";
    return Shell(cmd, dir_ / "out.txt");
  }

  // The played level's saved record in a store, as the prefs tool lists it.
  std::string LevelRecord(const fs::path& store) {
    const Outcome r = Shell("'" + std::string(PP_TOOLS_BIN) + "' prefs dump --store '" + store.string() + "'", dir_ / "dump.txt");
    std::istringstream in(r.out);
    std::string records;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(levelKey_ + "\t", 0) == 0) records += line + "\n";
    return records;
  }

  // The solution of pack 1, level 0 as mouse drags at its cells' screen pixels, from 1 s after
  // the entry on, one event every 50 ms; then `tail`, or with `quitAtTheClear` a quit 0.2 s
  // after the last release, while the cleared board still shows before its clear pop-up.
  fs::path SolutionInput(const std::string& tail, bool quitAtTheClear = false) {
    pb::Data::Root root;
    EXPECT_TRUE(root.ParseFromString(ReadFile(resources_ / kLevelData)));
    const auto& level = root.packs(1).levels(0);
    levelKey_ = level.key();
    levelCols_ = level.width();
    levelRows_ = level.height();
    auto world = EnterStarterLevel(resources_);
    for (int i = 0; i < 60; ++i) world->Tick(1.0f / 60);

    std::ostringstream script;
    script << "# pack 1, level 0 solved\n";
    double t = 1.0;
    std::vector<std::vector<std::uint8_t>> flows;
    for (auto& f : level.flows()) flows.emplace_back(f.begin(), f.end());
    script << apptest::SolutionReplay(flows, level.width(), t);
    script << tail;
    if (quitAtTheClear) script << t - 1.05 + 0.2 << " quit\n";  // the script ends "u w1"
    const fs::path file = dir_ / "input.txt";
    std::ofstream(file) << script.str();
    return file;
  }

  // The screenshot shows the board with every cell under a line: no cell's centre shows the
  // empty floor or the tile's back. The praise band of the clear covers the screen in black of
  // this opacity (its "bg" in the play scene's description).
  static constexpr float kBandCover = 0.35f;
  void ExpectClearedBoard(const fs::path& png, const std::string& where) {
    apptest::Picture loaded(IMG_Load(png.c_str()));
    ASSERT_TRUE(loaded) << where << ": " << IMG_GetError();
    const apptest::BoardBox box = apptest::BoardIn(loaded.get(), kBandCover);
    ASSERT_TRUE(box.found()) << where << ": no board in the screenshot";
    const apptest::Picture rgba = apptest::Rgba(loaded.get());
    for (int r = 0; r < levelRows_; ++r)
      for (int c = 0; c < levelCols_; ++c) {
        const auto [x, y] = box.Centre(c, r, levelCols_, levelRows_);
        const engine::Color32 p = apptest::PixelOf(rgba.get(), x, y);
        for (engine::Color32 empty : {engine::render::kTileFloor, engine::render::kTileBack})
          EXPECT_FALSE(apptest::Near(p, apptest::Covered(empty, kBandCover), 1)) << where << ": cell " << c << "," << r;
      }
  }

  std::string levelKey_;
  int levelCols_ = 0, levelRows_ = 0;
};

TEST_F(GameWindow, ReplayedDragsClearTheLevelAlikeHeadlessAndInAWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // Played to its end, the clear shows the game's own clear pop-up.
  const Outcome played = Game("--level 1 0 --frames 900 --trace-scenes --input '" + SolutionInput("").string() +
                                  "' --data-dir '" + (dir_ / "played").string() + "'",
                              false);
  ASSERT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find(R"("name":"ClearPopup","trace":"popup")"), std::string::npos) << played.out;

  const fs::path input = SolutionInput("", true);
  const std::string args = "--level 1 0 --frames 900 --input '" + input.string() + "' --data-dir '";

  const Outcome headless = Game(args + (dir_ / "headless").string() + "' --screenshot '" + (dir_ / "h.png").string() + "'", false);
  ASSERT_EQ(headless.code, 0) << headless.out;
  const Outcome window = Game(args + (dir_ / "window").string() + "' --screenshot '" + (dir_ / "w.png").string() + "'", true);
  ASSERT_EQ(window.code, 0) << window.out;
  EXPECT_EQ(window.out.find("no display"), std::string::npos) << window.out;
  EXPECT_EQ(window.out.find("ALSA lib"), std::string::npos) << "the sound library's own lines are silenced";

  const std::string records = LevelRecord(dir_ / "headless/prefs.db");
  EXPECT_NE(records.find(R"(isClear\":true)"), std::string::npos) << records;
  EXPECT_EQ(LevelRecord(dir_ / "window/prefs.db"), records);
  ExpectClearedBoard(dir_ / "h.png", "headless");
  ExpectClearedBoard(dir_ / "w.png", "window");
}

using DeveloperStart = TestFolder;

TEST_F(DeveloperStart, ReplayedEscapeIsThePlaySceneBackKey) {
  auto world = EnterStarterLevel(resources_);
  std::string error;
  auto replay = engine::InputReplay::Parse("1 key escape\n", error);
  ASSERT_TRUE(replay) << error;
  PlayedClips played;
  auto backs = [&played] { return std::count(played.started.begin(), played.started.end(), "button_back"); };
  for (int i = 0; i < 120; ++i) {
    replay->Advance(world->clock().unscaledTime());
    world->Tick(1.0f / 60);
  }
  EXPECT_EQ(backs(), 1);
}

TEST_F(GameWindow, ClosingTheWindowEndsTheGameAndSavesTheStore) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  // No --frames: only the close ends the run. The session count is set at the quit itself.
  const fs::path input = dir_ / "close.txt";
  std::ofstream(input) << "0.5 key escape\n1 quit\n";
  const Outcome run = Game("--input '" + input.string() + "' --data-dir '" + (dir_ / "data").string() + "'", true);
  ASSERT_EQ(run.code, 0) << run.out;
  const Outcome dump =
      Shell("'" + std::string(PP_TOOLS_BIN) + "' prefs dump --store '" + (dir_ / "data/prefs.db").string() + "'", dir_ / "dump.txt");
  EXPECT_NE(dump.out.find("AccumSessionCount\tint\t1\n"), std::string::npos) << dump.out;
}

// A batch run (KEY=VALUE arguments) turns the window into the small batch window at its first
// frame, plays its level there and quits; the last frame is the 90 x 160 screen.
TEST_F(GameWindow, ABatchRunPlaysInTheSmallBatchWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = dir_ / "batch.png";
  const Outcome run = Game("--data-dir '" + (dir_ / "batch").string() + "' --screenshot '" + shot.string() +
                               "' RunGroup='" + (dir_ / "G").string() + "' Levels=0",
                           true);
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("no display"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("desktop window: 90 x 160, windowed"), std::string::npos) << run.out;
  apptest::Picture picture(IMG_Load(shot.c_str()));
  ASSERT_TRUE(picture) << IMG_GetError();
  EXPECT_EQ(picture->w, 90);
  EXPECT_EQ(picture->h, 160);
}

// The popups a --trace-scenes run opened, in order.
std::vector<std::string> PopupsTraced(const std::string& out) {
  std::vector<std::string> names;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind('{', 0) == 0)
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object() && j.value("trace", "") == "popup")
        names.push_back(j["name"]);
  return names;
}

// From a fresh store, by finger alone on the shipped packs: skip the tutorial, play, and on each
// category page (turned by a swipe) tap its last pack; the premium list is dragged up until its
// last pack shows. Each tap opens that pack's lock notice or lock pop-up, alike headless and in
// a window.
TEST_F(GameWindow, SwipesAndDragsReachTheLastPackOfEachCategory) {
  resources_ = fs::path(PP_SOURCE_DIR) / "assets/Resources";
  const fs::path input = dir_ / "packs.txt";
  auto tap = [](double t, int x, int y) {
    return std::to_string(t) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(t + 0.05) +
           " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };
  auto stroke = [](double t, int x0, int y0, int x1, int y1, double seconds, double hold) {
    std::string s = std::to_string(t) + " down " + std::to_string(x0) + " " + std::to_string(y0) + "\n";
    for (int i = 1; i <= 10; ++i)
      s += std::to_string(t + seconds * i / 10) + " move " + std::to_string(x0 + (x1 - x0) * i / 10) + " " +
           std::to_string(y0 + (y1 - y0) * i / 10) + "\n";
    return s + std::to_string(t + seconds + hold) + " up " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
  };
  // Each pop-up slides in for 0.7 s before the back key closes it, with room for a loaded machine.
  std::ofstream(input) << tap(3.0, 540, 816)                                 // skip the tutorial
                       << tap(3.8, 540, 1044)                                // play
                       << tap(4.8, 400, 760) << "6.0 key escape\n"          // BASIC: its third and last pack
                       << stroke(6.8, 900, 900, 300, 900, 0.15, 0)           // BONUS
                       << tap(7.6, 400, 1413) << "8.8 key escape\n"
                       << stroke(9.6, 900, 900, 300, 900, 0.15, 0)           // PREMIUM: eight packs
                       << stroke(10.4, 540, 400, 540, 1648, 1.0, 0.3) << tap(12.2, 400, 376) << "13.4 key escape\n"
                       << stroke(14.2, 900, 900, 300, 900, 0.15, 0)          // TIME: its second pack
                       << tap(15.0, 400, 1087);
  const std::vector<std::string> expected{"NoticePopup", "NoticePopup", "PackageLockPopup", "NoticePopup"};
  for (bool window : {false, true}) {
    if (window && !HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string data = (dir_ / (window ? "window" : "headless")).string();
    const Outcome run = Game("--trace-scenes --frames 960 --input '" + input.string() + "' --data-dir '" + data + "'", window);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(PopupsTraced(run.out), expected) << (window ? "window" : "headless") << "\n" << run.out.substr(0, 4000);
  }
}

}  // namespace
