// pipepuzzle-tools play FILE PACK LEVEL --scene --store PREFS.db --script "..." [--json] (or
// --script-file FILE instead of --script, read by play.cpp): plays
// the level inside the play scene on a preference store: entry (from the level list), the
// touch script (d<cell> m<cell> u w<seconds>), then the level end with its pop-ups. Stand-in
// pop-ups close by themselves with no result, so a clear ends on the clear pop-up without
// leaving the scene. The store is saved on quit, so a second run reads what the first saved.
// With --json the last line is
//   {"cleared": bool, "moves": N, "records": {"<level key>": {"isClear": bool,
//    "isPerfectClear": bool, "bestMoveCount": N}}, "wallet": {"<item id>": count},
//    "popups": [["<name>", params...]], "events": [["<event>", values...]]}
// with the saved records of every level of the played pack, and the wallet's shown items and
// every item held (the wallet is read from the store when a catalogue "TollivanScriptable.json"
// lies beside FILE; else it is empty).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/analytics_helper.h"
#include "app/tools/scene_stage.h"
#include "app/tools/tools.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"

namespace tools {

namespace {

using nlohmann::json;

class EventLog : public IAnalyticsSender {
 public:
  json events = json::array();
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& eventName, const EventParameters& p) override {
    json e = json::array({eventName});
    for (auto& [k, v] : p.ToStringDictionary()) e.push_back(v);
    events.push_back(e);
  }
};

}  // namespace

int RunPlayScene(const std::filesystem::path& resourcesRoot, int pack, int level, const std::string& script,
                 const std::string& store, bool asJson) {
  // Check the whole script first.
  std::vector<TouchToken> tokens;
  if (!SceneTokens("play", script, tokens)) return 2;

  engine::World::Options options;
  options.resourcesRoot = resourcesRoot;
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  auto log = std::make_shared<EventLog>();
  AnalyticsHelper::AddSender(log);
  RegisterStageTypes();
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  ZarnPlatform::Store::TollivanInstance storeModule;
  if (engine::Resources::Resolve("TollivanScriptable.json")) storeModule.Initialize();

  auto root = DataContainer<Data::Root>::Data();
  if (!root || pack < 0 || pack >= static_cast<int>(root->packs.size()) || level < 0 ||
      level >= static_cast<int>(root->packs[pack]->levels.size())) {
    std::fprintf(stderr, "play: no level %d in pack %d\n", level, pack);
    return 2;
  }
  PackageManager::SetClearedLevelCount(true);
  std::string error;
  if (!LoadStage(error)) {
    std::fprintf(stderr, "play: %s\n", error.c_str());
    return 1;
  }
  Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, std::string("LevelScene")});
  Frames(world, 1);
  log->events = json::array();  // what the entry sent is not the script's

  // The finger reaches the board through the hub and the play scene's camera.
  engine::Camera* camera = PlaySceneCamera();
  if (!camera) {
    std::fprintf(stderr, "play: the play scene has no camera\n");
    return 1;
  }
  TouchPlayer finger(camera);
  for (const auto& t : tokens) finger.Play(t);
  Frames(world, 3);  // the level end: band, pop-ups

  const bool cleared = Board::IsAllFloorColored();
  const int moves = Logic::moveCount();
  world.SendApplicationQuit();

  json records = json::object();
  for (auto& lv : root->packs[pack]->levels) {
    // The stored record through the game's own reader: a text it cannot read is a fresh record
    // and its error line.
    lv->LoadContext();
    const Data::LevelRecord& r = lv->record();
    records[lv->GetKey()] = {
        {"isClear", r.isClear}, {"isPerfectClear", r.isPerfectClear}, {"bestMoveCount", r.bestMoveCount}};
  }
  json wallet = json::object();
  if (auto* inv = ZarnPlatform::Store::Wallet::inventory())
    for (auto& item : *inv)
      if (!item.hidden || item.count != 0) wallet[item.id] = item.count;

  json out = {{"cleared", cleared}, {"moves", moves},          {"records", records},
              {"wallet", wallet},   {"popups", Popups()},      {"events", log->events}};
  if (asJson) {
    std::printf("%s\n", out.dump().c_str());
  } else {
    std::printf("cleared: %s, moves: %d\n", cleared ? "yes" : "no", moves);
    for (auto& p : Popups()) std::printf("popup: %s\n", p.dump().c_str());
    const std::string key = root->packs[pack]->levels[level]->GetKey();
    std::printf("record %s: %s\n", key.c_str(), records[key].dump().c_str());
  }
  return 0;
}

}  // namespace tools
