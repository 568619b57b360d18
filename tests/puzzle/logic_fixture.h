#pragma once
// A fresh world whose level data holds one pack of small boards, a LogicScript on one of them,
// and readers of lines, tiles and analytics events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "foundation/data/data_container.h"
#include "live/daily/daily_puzzle.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/hint.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/logic_script.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"

namespace testutil {

struct LevelSpec {
  int width = 0, height = 0;
  std::vector<std::vector<int>> flows;
  std::vector<std::pair<int, int>> walls;
};

// Levels of pack 0, by index.
enum TestLevel {
  kBars = 0,      // 5 x 5, colour k joins the ends of row k
  kUTurn = 1,     // 4 x 2, one colour 0 -> 3 -> 7 -> 4: holes 0 and 4 are neighbours
  kLong = 2,      // 32 x 2, colour 0 along row 0, colour 1 along row 1
  kUTurnGap = 3,  // kUTurn with an empty second flow
  kBarsWall = 4,  // kBars with a wall between cells 3 and 4
  kHook = 5,      // 3 x 3, colour 0 along 0 -> 2 -> 8, colour 1 along 3 -> 6 -> 7, cell 4 a gap
};

inline std::vector<LevelSpec> TestLevels() {
  LevelSpec bars{5, 5, {{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}}, {}};
  LevelSpec wall = bars;
  wall.walls = {{3, 4}};
  return {bars,
          {4, 2, {{0, 3, 7, 4}}, {}},
          {32, 2, {{0, 31}, {32, 63}}, {}},
          {4, 2, {{0, 3, 7, 4}, {}}, {}},
          wall,
          {3, 3, {{0, 2, 8}, {3, 6, 7}}, {}}};
}

// Records every analytics event by name.
class RecordingSender : public IAnalyticsSender {
 public:
  std::vector<std::string> names;
  std::vector<std::vector<AnalyticsValue>> values;
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  EventParameters MakeParamsFromValues(const std::vector<AnalyticsValue>& v) override {
    values.push_back(v);
    return IAnalyticsSender::MakeParamsFromValues(v);
  }
  void SendLog(const std::string& name, const EventParameters&) override { names.push_back(name); }
};

class LogicTest : public ::testing::Test {
 protected:
  LogicTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "logic-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    WriteLevels(TestLevels());
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/OmbSoundSettings.json",
                               dir_ / "OmbSoundSettings.json");
    engine::World::Options o;
    o.resourcesRoot = dir_;
    world_ = std::make_unique<engine::World>(o);
    sender_ = std::make_shared<RecordingSender>();
    AnalyticsHelper::AddSender(sender_);
  }
  ~LogicTest() override {
    play_.reset();
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void WriteLevels(const std::vector<LevelSpec>& specs) {
    pb::Data::Root root;
    auto* pack = root.add_packs();
    pack->set_num(0);
    pack->set_name("test");
    for (size_t i = 0; i < specs.size(); ++i) {
      auto* lv = pack->add_levels();
      lv->set_num(static_cast<int>(i));
      lv->set_width(specs[i].width);
      lv->set_height(specs[i].height);
      lv->set_key("test." + std::to_string(i));
      for (const auto& f : specs[i].flows) lv->add_flows(std::string(f.begin(), f.end()));
      for (auto [a, b] : specs[i].walls)
        lv->add_walls(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    std::ofstream(dir_ / "Data.Root.bin", std::ios::binary) << root.SerializeAsString();
  }

  // The current world plays pack 0 as the daily pack of 2024-03-05, as the daily screens leave it.
  static void PlayDaily() {
    DailyPuzzle::year() = 2024;
    DailyPuzzle::month() = 3;
    DailyPuzzle::day() = 5;
    PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;
    PlaySceneHandler::lastSceneName() = "DailyPuzzleScene";
    DailyPuzzle::pack() = DataContainer<Data::Root>::Data()->packs.at(0);
  }

  void Open(int level) {
    std::string error;
    play_ = LogicScript::Open(0, level, error);
    ASSERT_TRUE(play_) << error;
    play_->Take("");
  }

  // Runs the tokens; the snapshot of each, in order.
  std::vector<LogicScript::Snapshot> Play(const std::string& script) {
    std::vector<LogicScript::Snapshot> out;
    for (const auto& t : TouchScript::Tokenize(script)) {
      std::string error;
      EXPECT_TRUE(play_->Run(t, error)) << error;
      out.push_back(play_->Take(t));
    }
    return out;
  }
  // Sounds (or events) of a whole script, in order.
  std::vector<std::string> Sounds(const std::string& script) {
    std::vector<std::string> all;
    for (auto& s : Play(script)) all.insert(all.end(), s.sounds.begin(), s.sounds.end());
    return all;
  }
  std::vector<std::string> Events(const std::string& script) {
    std::vector<std::string> all;
    for (auto& s : Play(script)) all.insert(all.end(), s.events.begin(), s.events.end());
    return all;
  }

  Logic& logic() { return play_->logic(); }
  std::vector<int> Line(int c) {
    std::vector<int> out;
    for (const Tile* t : logic().pipeLines.at(c)) out.push_back(t->index);
    return out;
  }
  Tile* T(int cell) { return TileUtil::GetTile(cell); }
  int Pipe(int cell) { return T(cell)->pipeColorIdx; }
  bool Floor(int cell) { return T(cell)->IsFloorColored(); }
  int PrevOf(int cell) { return T(cell)->prev ? T(cell)->prev->index : -1; }
  int NextOf(int cell) { return T(cell)->next ? T(cell)->next->index : -1; }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<RecordingSender> sender_;
  std::unique_ptr<LogicScript> play_;
};

}  // namespace testutil
