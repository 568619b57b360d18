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

constexpr const char* kUsage =
    "usage: pipepuzzle-tools render FILE PACK LEVEL --out BOARD.png [--daily YYYY-MM-DD] [--script \"TOKENS\"] "
    "[--size WxH]\n";

bool ToInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  return x != std::string::npos && ToInt(std::string_view(s).substr(0, x), w) &&
         ToInt(std::string_view(s).substr(x + 1), h) && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool ParseDate(const std::string& s, int& y, int& m, int& d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  const std::string_view v(s);
  if (!ToInt(v.substr(0, 4), y) || !ToInt(v.substr(5, 2), m) || !ToInt(v.substr(8, 2), d)) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

}  // namespace

int RunRender(const Args& args) {
  std::vector<std::string> positional;
  std::string out, script, date;
  int width = 1080, height = 1920;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--out" && hasValue) {
      out = args[++i];
    } else if (args[i] == "--script" && hasValue) {
      script = args[++i];
    } else if (args[i] == "--daily" && hasValue) {
      date = args[++i];
    } else if (args[i] == "--size" && hasValue) {
      if (!ParseSize(args[++i], width, height)) {
        std::fprintf(stderr, "render: --size takes WxH, each 1..8192, not '%s'\n", args[i].c_str());
        return 2;
      }
    } else if (args[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "render: unknown option %s\n%s", args[i].c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  int pack = 0, level = 0, y = 0, m = 0, d = 0;
  if (positional.size() != 3 || out.empty() || !ToInt(positional[1], pack) || !ToInt(positional[2], level)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (!date.empty() && !ParseDate(date, y, m, d)) {
    std::fprintf(stderr, "render: expected --daily YYYY-MM-DD with a valid date, not '%s'\n", date.c_str());
    return 2;
  }
  std::vector<TouchToken> tokens;
  if (!SceneTokens("render", script, tokens)) return 2;
  const std::filesystem::path file = positional[0];
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "render: %s: no such level data file\n", file.c_str());
    return 2;
  }
  tools::LevelRoot root;
  if (int code = root.Stage("render", file)) return code;
  engine::Log::SetSink([](engine::LogType, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;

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
