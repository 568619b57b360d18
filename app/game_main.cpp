// The game: runs the load phases, then the frame loop until quit or --frames N, in a window when
// a display is there and --headless is not given, else headless.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/composition/play_screens.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/desktop/sound.h"
#include "engine/desktop/window.h"
#include "engine/input/input_replay.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/core/scene_manager.h"
#include "foundation/startup/platform.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"

namespace {

constexpr const char* kUsage =
    "usage: pipepuzzle [--headless] [--frames N] [--window WxH] [--screenshot FILE.png] [--input FILE]\n"
    "                  [--resources DIR] [--data-dir DIR] [--trace-scenes] [--level PACK LEVEL | --editor]\n";

struct Options {
  bool headless = false;
  long frames = -1;  // -1: until quit
  int windowWidth = 540, windowHeight = 960;
  bool windowGiven = false;  // the default size shrinks to fit the desktop
  std::string screenshot, input;
  std::filesystem::path dataDir;
  std::optional<std::filesystem::path> resources;
  bool traceScenes = false;
  int pack = -1, level = -1;  // -1: no developer start
  bool editor = false;        // the level editor's developer start
};

std::optional<long> Count(std::string_view text) {
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](int n) {
      if (i + n < argc) return true;
      error = a + " needs " + (n == 1 ? "a value" : std::to_string(n) + " values");
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace-scenes") {
      o.traceScenes = true;
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--frames") {
      if (!value(1)) return std::nullopt;
      const auto n = Count(argv[++i]);
      if (!n) return error = "--frames takes a count of 0 or more, not '" + std::string(argv[i]) + "'", std::nullopt;
      o.frames = *n;
    } else if (a == "--window") {
      if (!value(1)) return std::nullopt;
      const std::string_view v = argv[++i];
      const size_t x = v.find('x');
      const auto w = x == v.npos ? std::nullopt : Count(v.substr(0, x));
      const auto h = x == v.npos ? std::nullopt : Count(v.substr(x + 1));
      if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384)
        return error = "--window takes WIDTHxHEIGHT in pixels (1 to 16384), not '" + std::string(v) + "'", std::nullopt;
      o.windowWidth = static_cast<int>(*w);
      o.windowHeight = static_cast<int>(*h);
      o.windowGiven = true;
    } else if (a == "--screenshot" || a == "--input" || a == "--data-dir" || a == "--resources") {
      if (!value(1)) return std::nullopt;
      const std::string v = argv[++i];
      if (v.empty()) return error = a + " takes a path", std::nullopt;
      if (a == "--screenshot") o.screenshot = v;
      else if (a == "--input") o.input = v;
      else if (a == "--resources") o.resources = v;
      else o.dataDir = v;
    } else if (a == "--level") {
      if (!value(2)) return std::nullopt;
      const auto p = Count(argv[i + 1]), l = Count(argv[i + 2]);
      if (!p || !l || *p > 100000 || *l > 100000)
        return error = "--level takes a pack and a level index, not '" + std::string(argv[i + 1]) + " " + argv[i + 2] + "'",
               std::nullopt;
      o.pack = static_cast<int>(*p);
      o.level = static_cast<int>(*l);
      i += 2;
    } else {
      return error = "unknown option '" + a + "'", std::nullopt;
    }
  }
  if (o.editor && o.pack >= 0) return error = "--editor and --level are two different starts", std::nullopt;
  return o;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle: %s\n", why.c_str());
  return 2;
}

std::filesystem::path Executable(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self;
}

// One line on stdout each time the engine scene, the director's scene, the hub's sub-scene or
// the pop-up on top changes.
class SceneTrace {
 public:
  void Poll(engine::World& world) {
    Report(world, "engine", engineScene_, engine::SceneManager::Get().GetActiveScene().name());
    Report(world, "scene", scene_, Scene::CurrentScene() ? Scene::CurrentScene()->name() : "");
    std::string sub;
    if (auto* hub = MainSceneHandler::Instance(); hub && MainSceneHandler::currentScene())
      sub = MainSceneHandler::currentScene() == hub->gameObject() ? "MainScene" : MainSceneHandler::currentScene()->name();
    if (Scene::CurrentScene() && Scene::CurrentScene()->name() != "MainScene") sub.clear();
    Report(world, "sub", sub_, sub);
    Report(world, "popup", popup_, Scene::CurrentPopup() ? Scene::CurrentPopup()->name() : "");
  }

 private:
  static void Report(engine::World& world, const char* kind, std::string& last, const std::string& now) {
    if (now == last) return;
    last = now;
    if (now.empty()) return;
    const nlohmann::json line = {{"trace", kind}, {"name", now}, {"frame", world.clock().frameCount()}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
  }
  std::string engineScene_, scene_, sub_, popup_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto opt = Parse(argc, argv, error);
  if (!opt) {
    std::fprintf(stderr, "pipepuzzle: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  std::optional<engine::InputReplay> replay;
  if (!opt->input.empty() && !(replay = engine::InputReplay::Load(opt->input, error))) return Fail(error);

  std::unique_ptr<engine::desktop::Window> window;
  if (!opt->headless) {
    const engine::ScreenSettings screen;
    window = engine::desktop::Window::Open(opt->windowWidth, opt->windowHeight, screen.width, screen.height,
                                           !opt->windowGiven, error);
    if (!window) std::fprintf(stderr, "pipepuzzle: no display (%s); running headless\n", error.c_str());
  }
  // Headless batch runs (--frames) step every clock, wall time included, by a fixed 1/60 s a
  // frame so that they repeat exactly; otherwise the clocks follow real time.
  const bool batch = opt->frames >= 0;
  const bool fixedStep = batch && !window;

  std::vector<std::filesystem::path> tried;
  const auto resources = game::FindResourcesRoot(opt->resources, std::getenv("PIPEPUZZLE_RESOURCES"), Executable(argv[0]), tried);
  if (!resources) {
    std::string paths;
    for (const auto& p : tried) paths += "\n  " + p.string();
    std::fprintf(stderr, "pipepuzzle: resources not found; tried:%s\n", paths.c_str());
    return 2;
  }

  engine::World::Options options;
  options.manualClock = fixedStep;
  options.resourcesRoot = *resources;
  options.prefsPath = engine::PrefsStore::DefaultPath();
  if (!opt->dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt->dataDir, ec);
    if (!std::filesystem::is_directory(opt->dataDir))
      return Fail("cannot make the data folder " + opt->dataDir.string() + (ec ? ": " + ec.message() : ""));
    options.prefsPath = opt->dataDir / "prefs.db";
  }
  engine::World world(options);
  if (fixedStep) world.clock().SetUtcNow(std::chrono::system_clock::now());
  // The level data is read before anything starts: without it there is no game.
  game::UseShippedLevelData();
  if (!game::LevelDataReadable())
    return Fail("cannot read the level data " + (*resources / game::LevelDataResource()).string());
  if (opt->pack >= 0 && !game::HasLevel(opt->pack, opt->level))
    return Fail("no level " + std::to_string(opt->level) + " in pack " + std::to_string(opt->pack));

  game::RegisterLoadHooks(world);
  // --level takes the game's own road to the hub and enters the level from there; --editor
  // starts the platform alone and stages the editor's screens.
  const bool developerStart = opt->pack >= 0 || opt->editor;
  if (!opt->editor && !game::RegisterScenes(world, error)) return Fail(error);
  world.loadPhases().RunAll([&] {
    if (opt->editor) game::StartPlatformOnly(world);
    else game::LoadFirstScene(world);
  });
  if (opt->editor && !game::LoadPlayScreens(world, error)) return Fail(error);

  std::unique_ptr<engine::desktop::Sound> sound;
  if (window) {
    const auto clips = world.options().resourcesRoot / "Sounds";
    if ((sound = engine::desktop::Sound::Open(clips, error))) {
      engine::Audio::SetPlayer([&sound](const engine::ClipRequest& r) { sound->Play(r); });
      engine::AudioListener::SetPauser([&sound](bool paused) { sound->SetPaused(paused); });
    } else
      engine::Log::Info("pipepuzzle: no sound device (" + error + "); playing silently");
  }

  constexpr double kFrame = 1.0 / 60;
  constexpr double kLongestFrame = 0.25;  // a stall does not leap the game ahead
  bool entered = !developerStart;
  double replayStart = 0;
  std::optional<SceneTrace> trace;
  if (opt->traceScenes) trace.emplace();
  auto last = std::chrono::steady_clock::now();
  for (long n = 0; (!batch || n < opt->frames) && !world.IsQuitRequested(); ++n) {
    if (window) window->PumpEvents(world);
    if (world.IsQuitRequested()) break;
    if (!entered && (opt->editor ? Ombrix::Platform::IsInitialized() : game::AtTheHub())) {
      if (opt->editor)
        game::EnterEditor();
      else
        game::EnterLevelFromHub(opt->pack, opt->level);
      entered = true;
      replayStart = world.clock().unscaledTime();
    }
    if (replay && entered && replay->Advance(world.clock().unscaledTime() - replayStart)) {
      if (window) engine::desktop::Window::PushQuit();
      else world.RequestQuit();
    }
    const auto now = std::chrono::steady_clock::now();
    const double dt = fixedStep ? kFrame : std::min(kLongestFrame, std::chrono::duration<double>(now - last).count());
    last = now;
    world.Tick(static_cast<float>(dt));
    if (trace) trace->Poll(world);
    if (window) window->Present(world);
    else if (!batch) std::this_thread::sleep_until(now + std::chrono::duration<double>(kFrame));
  }

  int code = 0;
  if (!opt->screenshot.empty() &&
      !engine::render::SavePng(world, opt->screenshot, engine::Screen::width(), engine::Screen::height(), error)) {
    std::fprintf(stderr, "pipepuzzle: cannot write %s: %s\n", opt->screenshot.c_str(), error.c_str());
    code = 1;
  }
  world.SendApplicationQuit();
  engine::Audio::SetPlayer({});
  engine::AudioListener::SetPauser({});
  return code;
}
