// pipepuzzle-tools render FILE PACK LEVEL --out BOARD.png [--daily YYYY-MM-DD] [--script "..."]
// [--size WxH]: lays the level out in the play scene headless (staged as `play --scene` stages
// it), plays the optional touch script (d<cell> m<cell> u w<seconds>), lets the board settle for a
// second and writes the frame through the offscreen renderer, 1080 x 1920 unless --size says.
// Exit 2 on bad arguments, a missing file or level, or a bad token; 1 when the PNG cannot be
// written.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tools/level_root.h"
#include "app/tools/scene_stage.h"
#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "live/daily/daily_puzzle.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/touch_script.h"

namespace tools {

namespace {

}  // namespace

int RunRender(const Args& args) {
  auto app = cli::Make("render", "Lays a level out in the play scene headless and writes the frame as a PNG.");
  std::string fileText, out, script, date, size = "1080x1920";
  int pack = 0, level = 0;
  app->add_option("FILE", fileText, "a level data file")->required()->check(cli::RegularFile);
  app->add_option("PACK", pack, "the pack's index")->required()->check(cli::Between(0, INT32_MAX));
  app->add_option("LEVEL", level, "the level's index in the pack")->required()->check(cli::Between(0, INT32_MAX));
  app->add_option("--out", out, "the PNG written")->required()->check(cli::OutputFile);
  app->add_option("--daily", date, "the daily board of that day")->check(cli::Day);
  app->add_option("--script", script, "touch tokens played first (d<cell> m<cell> u w<s>)");
  app->add_option("--size", size, "the screen; another shape shows the whole screen letterboxed")->check(cli::ScreenSize);
  if (auto code = cli::Parse(*app, args)) return *code;
  const cli::Size screen = cli::ParseSize(size);
  const int width = screen.width, height = screen.height;
  const cli::Date day = date.empty() ? cli::Date{} : cli::ParseDay(date);
  const int y = day.year, m = day.month, d = day.day;
  std::vector<TouchToken> tokens;
  if (!SceneTokens("render", script, tokens)) return 2;
  const std::filesystem::path file = fileText;
  tools::LevelRoot root;
  if (int code = root.Stage("render", file)) return code;

  engine::World::Options options;
  options.resourcesRoot = root.dir();
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  RegisterStageTypes();
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  auto data = DataContainer<Data::Root>::Data();
  if (!data || pack >= static_cast<int>(data->packs.size()) || level >= static_cast<int>(data->packs[pack]->levels.size())) {
    std::fprintf(stderr, "render: no level %d in pack %d\n", level, pack);
    return 2;
  }
  PackageManager::SetClearedLevelCount(true);
  std::string error;
  if (!LoadStage(error)) {
    std::fprintf(stderr, "render: %s\n", error.c_str());
    return 1;
  }
  std::string source = "LevelScene";
  if (!date.empty()) {
    DailyPuzzle::year() = y;
    DailyPuzzle::month() = m;
    DailyPuzzle::day() = d;
    DailyPuzzle::pack() = data->packs[pack];  // the daily board is this pack's level, transformed by the date
    source = "DailyPuzzleScene";
  }
  Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, source});
  Frames(world, 1);
  if (engine::Camera* camera = PlaySceneCamera()) {
    TouchPlayer finger(camera);
    for (const auto& t : tokens) finger.Play(t);
  } else {
    std::fprintf(stderr, "render: the play scene has no camera\n");
    return 1;
  }
  Frames(world, 1);  // the lines' colours settle

  if (!engine::render::SavePng(world, out, width, height, error)) {
    std::fprintf(stderr, "render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
