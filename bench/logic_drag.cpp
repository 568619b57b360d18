// Line logic on a 16 x 16 board with 16 colours, colour k joining the ends of row k, every line
// drawn. The worst drag event: a finger that jumps six rows up from the middle of line 0, so each
// of the six steps cuts another colour's line. The release: the stroke that did so is let go
// (move count, undo point, dropping the cut tiles, floors, the all-connected test).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/board/board.h"
#include "puzzle/board/data_util.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/logic_script.h"

namespace {

constexpr int kSide = 16;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<LogicScript> play;

  Fixture() {
    engine::Log::SetSink([](engine::LogType, const std::string&) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "logic-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    pb::Data::Root root;
    auto* pack = root.add_packs();
    pack->set_name("bench");
    auto* lv = pack->add_levels();
    lv->set_width(kSide);
    lv->set_height(kSide);
    for (int k = 0; k < kSide; ++k)
      lv->add_flows(std::string{static_cast<char>(k * kSide), static_cast<char>(k * kSide + kSide - 1)});
    std::ofstream(dir / "Data.Root.bin", std::ios::binary) << root.SerializeAsString();

    engine::World::Options o;
    o.resourcesRoot = dir;
    world = std::make_unique<engine::World>(o);
    std::string error;
    play = LogicScript::Open(0, 0, error);
    for (int k = 0; k < kSide; ++k) {
      const int a = k * kSide, b = a + kSide - 1;
      Run("d" + std::to_string(a));
      for (int i = 0; i < 3; ++i) Run("m" + std::to_string(b));
      Run("u");
      Run("w1");
    }
  }
  ~Fixture() {
    play.reset();
    world.reset();
    engine::Log::SetSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Run(const std::string& token) {
    std::string error;
    play->Run(token, error);
  }
};

const std::string kStart = "m7";  // middle of line 0

void BM_DragSixInvadingSteps(benchmark::State& state) {
  Fixture f;
  f.Run("d7");
  Logic& logic = f.play->logic();
  for (auto _ : state) {
    Logic::SetTileIndexOnMouse(7 + 6 * kSide);
    logic.OnMouseDrag();
    state.PauseTiming();
    if (logic.pipeLines[0].size() != 14) state.SkipWithError("the drag did not lay six tiles");
    // Drawing back restores every cut line whole.
    f.Run(kStart);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DragSixInvadingSteps);

void BM_ReleaseAfterSixCuts(benchmark::State& state) {
  Fixture f;
  Logic& logic = f.play->logic();
  for (auto _ : state) {
    state.PauseTiming();
    f.Run("w0.6");  // no double tap; the last check after a release runs out
    Logic::SetTileIndexOnMouse(7);
    logic.onMouseDown();
    Logic::SetTileIndexOnMouse(7 + 6 * kSide);
    logic.OnMouseDrag();
    state.ResumeTiming();
    logic.OnMouseUp();
    benchmark::DoNotOptimize(logic.AllHoleConnectedButNotCleared());
    state.PauseTiming();
    logic.Undo();
    if (logic.pipeLines[1].size() != kSide) state.SkipWithError("undo did not restore the lines");
    state.ResumeTiming();
  }
}
// Each iteration lays the stroke again untimed (ticks included), so a fixed count keeps the run short.
BENCHMARK(BM_ReleaseAfterSixCuts)->Iterations(3000);

}  // namespace
