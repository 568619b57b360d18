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
#include <variant>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/composition/play_screens.h"
#include "app/tools/cli.h"
#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/environment_argument_helper.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/desktop/sound.h"
#include "engine/desktop/window.h"
#include "engine/input/input_replay.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/core/scene_manager.h"
#include "foundation/startup/platform.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"

namespace {

// The command line after checking. At most one of a level, the editor and a batch run is set, and
// pack and level are either both -1 or both 0 and up.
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
  std::vector<std::string> batch;  // KEY=VALUE arguments of an auto-play batch run
};

// The options, or the exit code: 0 after --help, 2 after a bad command line (one line on stderr).
std::variant<Options, int> Parse(int argc, char** argv) {
  Options o;
  auto app = tools::cli::Make("", "The game: the load phases, then the frame loop until quit or --frames N.");
  app->name("pipepuzzle");
  // The parser keeps references to these locals and to fields of o and fills them while it parses,
  // so their values can be copied into o only after that.
  std::string window, resources, dataDir;
  std::vector<int> level;
  app->add_flag("--headless", o.headless, "no window even with a display");
  // 0 is allowed: the start-up runs, no frame does, and a screenshot is still attempted.
  app->add_option("--frames", o.frames, "stops after N frames (a fixed 1/60 s each)")->check(tools::cli::Between(0, INT32_MAX));
  auto* windowOption = app->add_option("--window", window, "the window's size (540x960)")->check(tools::cli::ScreenSize);
  app->add_option("--screenshot", o.screenshot, "a PNG of the last frame")->check(tools::cli::OutputFile);
  app->add_option("--input", o.input, "replays a timed script of mouse and key events")->check(tools::cli::RegularFile);
  app->add_option("--data-dir", dataDir, "the folder of the preference store");
  app->add_option("--resources", resources, "the resources folder");
  app->add_flag("--trace-scenes", o.traceScenes, "a JSON line on stdout per screen entered");
  auto* levelOption = app->add_option("--level", level, "enters that level's play scene from the hub")
                          ->expected(2)
                          ->type_name("PACK LEVEL")
                          ->check(tools::cli::Between(0, 100000));
  app->add_flag("--editor", o.editor, "enters the level editor (not with --level)");
  // A bare word lands here, and the check asks just for an '=': "Levels=3" and "Levels=" pass,
  // "Levels" is refused.
  app->add_option("batch", o.batch, "starts an auto-play batch run (RunGroup=..., Levels=..., ...)")
      ->type_name("KEY=VALUE...")
      ->check(CLI::Validator(
          [](std::string& v) { return v.find('=') == std::string::npos ? "not KEY=VALUE: " + v : std::string(); },
          "KEY=VALUE"));
  if (auto code = tools::cli::Parse(*app, tools::Args(argv + 1, argv + argc))) return *code;
  if (o.editor && levelOption->count()) return tools::cli::Fail(*app, "--editor and --level are two different starts");
  if (!o.batch.empty() && (o.editor || levelOption->count()))
    return tools::cli::Fail(*app, "KEY=VALUE arguments start a batch run, not with --editor or --level");
  // The count tells a typed 540x960, which is kept, from the same default, which may shrink.
  if (windowOption->count()) {
    const auto size = tools::cli::ParseSize(window);
    o.windowWidth = size.width;
    o.windowHeight = size.height;
    o.windowGiven = true;
  }
  if (!resources.empty()) o.resources = resources;
  o.dataDir = dataDir;
  if (level.size() == 2) {
    o.pack = level[0];
    o.level = level[1];
  }
  return o;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle: %s\n", why.c_str());
  return 2;
}

// The link in /proc names the real binary even when the shell found it through PATH, where argv[0]
// may be just "pipepuzzle" and would be resolved against the working folder. If both ways fail the
// path is empty, and FindResourcesRoot skips the candidate beside the executable.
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
    // When the hub's own object is the current one, it is reported as MainScene whatever the
    // object is called.
    if (auto* hub = MainSceneHandler::Instance(); hub && MainSceneHandler::currentScene())
      sub = MainSceneHandler::currentScene() == hub->gameObject() ? "MainScene" : MainSceneHandler::currentScene()->name();
    // The hub may still exist behind another screen. Clearing the name makes the return to it
    // count as a change, so it is printed again.
    if (Scene::CurrentScene() && Scene::CurrentScene()->name() != "MainScene") sub.clear();
    Report(world, "sub", sub_, sub);
    Report(world, "popup", popup_, Scene::CurrentPopup() ? Scene::CurrentPopup()->name() : "");
  }

 private:
  static void Report(engine::World& world, const char* kind, std::string& last, const std::string& now) {
    // An empty name is stored but not printed. A pop-up "A" that closes and opens again thus gives
    // two lines: "A", "" and "A" are three changes, two of them with a name.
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

// Returns 0 for a normal end, 1 when the screenshot cannot be written and 2 when the start fails.
// The command line, script, resources and level data are checked before the load phases run.
int main(int argc, char** argv) {
  std::string error;
  const auto parsed = Parse(argc, argv);
  if (const int* code = std::get_if<int>(&parsed)) return *code;
  const std::optional<Options> opt = std::get<Options>(parsed);
  std::optional<engine::InputReplay> replay;
  if (!opt->input.empty() && !(replay = engine::InputReplay::Load(opt->input, error))) return Fail(error);

  std::unique_ptr<engine::desktop::Window> window;
  if (!opt->headless) {
    const engine::ScreenSettings screen;
    window = engine::desktop::Window::Open(opt->windowWidth, opt->windowHeight, screen.width, screen.height,
                                           !opt->windowGiven, error);
    // Not an error: the window stays null, and from here on that pointer, not the option, decides
    // what is headless.
    if (!window) std::fprintf(stderr, "pipepuzzle: no display (%s); running headless\n", error.c_str());
  }
  // Headless batch runs (--frames) step every clock, wall time included, by a fixed 1/60 s a
  // frame so that they repeat exactly; otherwise the clocks follow real time.
  const bool batch = opt->frames >= 0;
  // With a window, --frames still limits the number of frames, but their length follows real time.
  // This flag is about --frames alone; the KEY=VALUE run is opt->batch.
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
  // Testing the pack is enough, as Parse sets both numbers or neither.
  if (opt->pack >= 0 && !game::HasLevel(opt->pack, opt->level))
    return Fail("no level " + std::to_string(opt->level) + " in pack " + std::to_string(opt->pack));

  EnvironmentArgumentHelper::SetArguments(opt->batch);
  game::RegisterLoadHooks(world);
  // --level takes the game's own road to the hub and enters the level from there; --editor
  // starts the platform alone and stages the editor's screens.
  const bool developerStart = opt->pack >= 0 || opt->editor || !opt->batch.empty();
  if (!opt->editor && !game::RegisterScenes(world, error)) return Fail(error);
  world.loadPhases().RunAll([&] {
    if (opt->editor) game::StartPlatformOnly(world);
    else game::LoadFirstScene(world);
  });
  // Comes after RunAll, because the platform is started inside it. The editor start skips the
  // game's own scenes and uses these staged screens instead.
  if (opt->editor && !game::LoadPlayScreens(world, error)) return Fail(error);

  std::unique_ptr<engine::desktop::Sound> sound;
  if (window) {
    const auto clips = world.options().resourcesRoot / "Sounds";
    if ((sound = engine::desktop::Sound::Open(clips, error))) {
      // Both callbacks refer to the local sound, so they must be cleared before it is destroyed,
      // as the end of main does.
      engine::Audio::SetPlayer([&sound](const engine::ClipRequest& r) { sound->Play(r); });
      engine::AudioListener::SetPauser([&sound](bool paused) { sound->SetPaused(paused); });
    } else
      engine::Log::Info("pipepuzzle: no sound device (" + error + "); playing silently");
  }

  constexpr double kFrame = 1.0 / 60;
  constexpr double kLongestFrame = 0.25;  // a stall does not leap the game ahead
  // True at once for a normal run, whose input script then counts from the clock's zero; a
  // developer start holds the script back until its screen is entered.
  bool entered = !developerStart;
  double replayStart = 0;
  std::optional<SceneTrace> trace;
  if (opt->traceScenes) trace.emplace();
  auto last = std::chrono::steady_clock::now();
  for (long n = 0; (!batch || n < opt->frames) && !world.IsQuitRequested(); ++n) {
    if (window) window->PumpEvents(world);
    if (world.IsQuitRequested()) break;
    // The editor needs just the platform, while a level or a batch run waits for the hub to
    // settle. The test repeats frame by frame until it succeeds once.
    if (!entered && (opt->editor ? Ombrix::Platform::IsInitialized() : game::AtTheHub())) {
      if (opt->editor)
        game::EnterEditor();
      else if (opt->pack >= 0)
        game::EnterLevelFromHub(opt->pack, opt->level);
      else  // the batch run quits the game at its end
        EnvironmentArgumentHelper::StartSolver(std::make_shared<SolverSheetHeader>(), &SolverHandler::Instance(), 1);
      entered = true;
      // Script times count from here: if the hub was reached at 12.5 s, an event set for 2 s plays
      // at 14.5 s.
      replayStart = world.clock().unscaledTime();
    }
    if (replay && entered && replay->Advance(world.clock().unscaledTime() - replayStart)) {
      // The script's end closes the game. With a window the quit goes through the event queue, as
      // closing it by hand would; headless, this frame still ticks and the loop then ends.
      if (window) engine::desktop::Window::PushQuit();
      else world.RequestQuit();
    }
    const auto now = std::chrono::steady_clock::now();
    // Real time is measured from the same point of the previous frame: 20 ms counts as 0.02 s, but
    // a 2 s stall as 0.25 s.
    const double dt = fixedStep ? kFrame : std::min(kLongestFrame, std::chrono::duration<double>(now - last).count());
    last = now;
    world.Tick(static_cast<float>(dt));
    if (trace) trace->Poll(world);
    if (window) window->Present(world);
    else if (!batch) std::this_thread::sleep_until(now + std::chrono::duration<double>(kFrame));
  }

  int code = 0;
  // Taken before the quit is announced, so the picture shows the last frame and not what quitting
  // changes. A failure sets the exit code, but the quit still runs its course.
  if (!opt->screenshot.empty() &&
      !engine::render::SavePng(world, opt->screenshot, engine::Screen::width(), engine::Screen::height(), error)) {
    std::fprintf(stderr, "pipepuzzle: cannot write %s: %s\n", opt->screenshot.c_str(), error.c_str());
    code = 1;
  }
  world.SendApplicationQuit();
  // No frame follows: what the quit sent (the session's records) still goes out, for a while.
  constexpr double kQuitSendSeconds = 3;
  if (!engine::WebPump::Current().Drain(kQuitSendSeconds))
    engine::Log::Warning("pipepuzzle: " + std::to_string(engine::WebPump::Current().RunningCount()) +
                         " web requests were still running at the end");
  // The world was declared before the sound and is destroyed after it; without these calls its end
  // could reach a sound that is gone.
  engine::Audio::SetPlayer({});
  engine::AudioListener::SetPauser({});
  return code;
}
