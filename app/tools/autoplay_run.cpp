/*
 * Plays a pack's levels with the game's own solver inside a staged world and turns each result
 * into a record and a JSON line. Run builds the world, settings, services and platform context
 * first, then loads the stage, hooks two callbacks and starts the solver. From there a loop ticks
 * the world, and results arrive only through the callbacks, which fill the caller's Report and
 * restart the stall count they share with the loop. Once the solver stops, pending web requests
 * get a bounded time to finish before the quit is sent.
 */
#include "app/tools/autoplay_run.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "app/tools/scene_stage.h"
#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/environment_argument_helper.h"
#include "devtools/cheat/google_sheet_manager.h"
#include "devtools/cheat/solver_manager.h"
#include "devtools/cheat/solver_web_request.h"
#include "economy/store/tollivan_instance.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/resources/resources.h"
#include "foundation/config/configuration.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform_context.h"
#include "live/events/event_controller.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"

namespace tools::autoplay {

namespace {

using nlohmann::ordered_json;
constexpr float kFrame = 1.0f / 60;
// A run whose plays stop coming for this many frames is given up.
constexpr int kStallFrames = 60 * 600;

// Two decimals for the JSON lines: 1.239 becomes 123.9, rounds to 124 and gives 1.24.
double Round2(double v) { return std::round(v * 100) / 100; }

// The settings of the resource with the given ones in their place.
void UseSettings(const std::map<std::string, std::string>& given) {
  if (given.empty()) return;
  using ZarnModule::ConfigurationSystem::Configuration;
  // Parsing with exceptions off yields a discarded value on bad text, which is no object, so the
  // given settings then start from an empty one.
  auto settings = nlohmann::json::parse(Configuration::LoadJson(), nullptr, false);
  if (!settings.is_object()) settings = nlohmann::json::object();
  for (const auto& [k, v] : given) settings[k] = v;
  // The merged dictionary goes back whole, so keys that were not given keep the resource's values.
  Configuration::SetDictionaryFromJson(settings.dump());
}

bool RequestsEnded() {
  return SolverWebRequest::Pending() == 0 && ZarnModule::GoogleSpreadSheet::GoogleSheetManager::Pending() == 0;
}

}  // namespace

int Report::cleared() const {
  int n = 0;
  for (const auto& p : plays) n += p.cleared ? 1 : 0;
  return n;
}

ordered_json PlayJson(const Play& p) {
  return {{"play", p.play},         {"pack", p.pack},           {"level", p.level},
          {"try", p.tryNumber},     {"cleared", p.cleared},     {"moves", p.moves},
          {"minMoves", p.minMoves}, {"perfect", p.perfect()},   {"seconds", Round2(p.seconds)},
          {"endResult", p.endResult}, {"row", p.row}};
}

ordered_json MissingJson(int pack, int level) { return {{"pack", pack}, {"level", level}, {"missing", true}}; }

// Adds to report.plays and report.missing without clearing them, so pass a fresh Report or play
// numbers continue from the old ones. A stalled run still returns true; the caller must look at
// report.stalled.
bool Run(const Options& o, Report& report, std::string& error,
         const std::function<void(const ordered_json&)>& onLine) {
  engine::World::Options wo;
  wo.resourcesRoot = o.resources;
  wo.prefsPath = o.store;
  engine::World world(wo);
  std::error_code ec;
  // The shipped resources name their level data "MASTER"; a staged file is the plain one.
  if (!std::filesystem::is_regular_file(o.resources / "Data.Root.bin", ec)) DataContainer<Data::Root>::SetPostfix("MASTER");
  engine::Screen::SetResolution(1080, 1920);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  UseSettings(o.settings);
  ZarnPlatform::Store::TollivanInstance storeModule;
  StageServices(world, storeModule);
  auto platform = std::make_shared<PlatformContext>();
  platform->Initialize();
  CheatPadHandler::Init();

  auto root = DataContainer<Data::Root>::Data();
  // Checked before the pack is indexed below: with 3 packs, 0 to 2 pass and 3 ends here.
  if (!root || o.pack < 0 || o.pack >= static_cast<int>(root->packs.size())) {
    error = "no pack " + std::to_string(o.pack) + " in the level data";
    return false;
  }
  const int count = static_cast<int>(root->packs[static_cast<size_t>(o.pack)]->levels.size());
  SolverHandler::Instance().packIndex = o.pack;
  PackageManager::SetClearedLevelCount(true);
  if (!LoadStage(error)) return false;
  world.Tick(kFrame);

  auto& manager = SolverManager::Instance();
  report.header = manager.SheetHeader() ? manager.SheetHeader()->GetValue() : std::vector<std::string>{};
  int sinceProgress = 0;
  // A missing row leaves the play's endResult and row empty, and a missing level or scene handler
  // leaves minMoves or seconds at 0; the play is recorded all the same.
  manager.onLevelFinished = [&](bool isCleared, int tryNumber, const std::shared_ptr<SolverManager::IBaseSheetData>& row) {
    sinceProgress = 0;
    Play p;
    p.play = static_cast<int>(report.plays.size()) + 1;
    p.pack = o.pack;
    p.level = PlaySceneHandler::levelIdx();
    p.tryNumber = tryNumber;
    p.cleared = isCleared;
    p.moves = Logic::moveCount();
    auto level = PlaySceneHandler::CurrentLevel();
    p.minMoves = level ? level->MinMoveCount() : 0;
    if (auto* play = PlaySceneHandler::Instance()) p.seconds = world.clock().time() - play->startTime;
    p.endResult = row ? row->EndResult : "";
    if (row) p.row = row->GetValue();
    report.plays.push_back(p);
    if (onLine) onLine(PlayJson(p));
  };
  SolverHandler::Instance().onLevelMissing = [&](int pack, int level) {
    sinceProgress = 0;
    ++report.missing;
    if (onLine) onLine(MissingJson(pack, level));
  };

  // Taken after the stage is loaded and ticked once, so the run's seconds leave out the setup.
  const double startedAt = world.clock().time();
  // Of the play options only the time scale is passed on here; levels, play count, random mode and
  // seed are not read.
  if (!o.keyValues.empty()) {
    EnvironmentArgumentHelper::ParseArguments(o.keyValues);
    EnvironmentArgumentHelper::StartSolver(manager.SheetHeader(), &SolverHandler::Instance(), o.timeScale);
  } else {
    // Seeding has to come before StartSolver to cover the draws made from there on.
    if (o.seed) engine::Random::InitState(*o.seed);
    ZarnModule::CheatPad::SolverSetting setting;
    setting.sheetName = o.sheet;
    // A pack of 12 levels gives "0-11", as run levels count from 0.
    setting.levels = o.levels.empty() ? "0-" + std::to_string(count - 1) : o.levels;
    setting.randomMode = o.random.has_value();
    setting.randomModeCount = o.random.value_or(0);
    setting.advanceAfterWinning = o.advance;
    setting.playCount = o.playCount;
    setting.allowedMoveMultiplier = o.multiplier;
    world.clock().SetTimeScale(o.timeScale);
    manager.StartSolver(setting);
  }
  while (manager.IsActive()) {
    world.Tick(kFrame);
    // Both callbacks reset the count, so giving up takes 36,001 ticks in a row without a play or a
    // missing level.
    if (++sinceProgress > kStallFrames) {
      report.stalled = true;
      manager.StopSolver();
      break;
    }
  }
  // Read before the wait below, whose ticks would otherwise count as playing time.
  report.seconds = world.clock().time() - startedAt;
  // The run's requests end, 30 s at most.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The limit is real time, unlike the game time above, which moves with the ticks.
  while (!RequestsEnded() && std::chrono::steady_clock::now() < until) {
    world.Tick(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The callback holds this call's locals by reference, so it must not stay set after the return.
  manager.onLevelFinished = nullptr;
  world.SendApplicationQuit();
  return true;
}

}  // namespace tools::autoplay
