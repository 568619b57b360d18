#pragma once
// A fresh world for the play scene: level data written to a temporary resources folder, the
// scene director with the play scene and stand-in screens and pop-ups, recorded analytics, and
// a finger that draws lines by cell index through engine input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "foundation/data/context_holder.h"
#include "foundation/runtime/debugger.h"
#include "live/daily/daily_puzzle.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/level_data.pb.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/presentation/scene_fixture.h"

namespace playtest {

struct SentEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // named values as text, in order
  std::string Get(const std::string& key) const {
    for (auto& [k, v] : params)
      if (k == key) return v;
    return "<missing>";
  }
};

class PlaySender : public IAnalyticsSender {
 public:
  explicit PlaySender(std::vector<SentEvent>* log) : log_(log) {}
  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::FIREBASE; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& eventName, const EventParameters& p) override {
    log_->push_back({eventName, p.ToStringDictionary()});
  }

 private:
  std::vector<SentEvent>* log_;
};

struct PackSpec {
  std::string name;
  int levels = 1;
  bool isOpen = true;
  bool onSale = false;
  int unlockLevelNumber = 0;
  int width = 5, height = 5;  // rows of bars: colour k joins the ends of row k
  bool art = false;
};

// Level data of the packs: level l of a pack is a bars board (colour k joins the ends of row k).
inline pb::Data::Root BuildRoot(const std::vector<PackSpec>& packs) {
  pb::Data::Root root;
  root.mutable_savedata()->set_key("savedata");
  for (size_t p = 0; p < packs.size(); ++p) {
    const auto& spec = packs[p];
    auto* pack = root.add_packs();
    pack->set_num(static_cast<int>(p));
    pack->set_name(spec.name);
    pack->set_key("packs." + spec.name);
    pack->set_packcategory("BASIC");
    pack->set_isopen(spec.isOpen);
    pack->set_onsale(spec.onSale);
    pack->set_unlocklevelnumber(spec.unlockLevelNumber);
    for (int l = 0; l < spec.levels; ++l) {
      auto* lv = pack->add_levels();
      lv->set_num(l);
      lv->set_width(spec.width);
      lv->set_height(spec.height);
      lv->set_isartlevel(spec.art);
      lv->set_key(spec.name + "." + std::to_string(l));
      for (int y = 0; y < spec.height; ++y)
        lv->add_flows(std::string{static_cast<char>(y * spec.width), static_cast<char>(y * spec.width + spec.width - 1)});
    }
  }
  return root;
}

// A pop-up that keeps the parameter it was opened with.
struct PlayPopup : scenetest::PopupRecorder {
  std::any enterParam;
  void OnEnterPopup(std::any param) override {
    enterParam = param;
    scenetest::Trace().push_back(name() + ":OnEnterPopup");
  }
};

// A screen beside the play scene that keeps the parameter it was entered with.
struct PlayPeerScene : scenetest::SceneRecorder {
  std::any enterParam;
  void OnEnterScene(std::any param) override {
    enterParam = param;
    scenetest::SceneRecorder::OnEnterScene(param);
  }
};

class PlaySceneTest : public ::testing::Test {
 protected:
  PlaySceneTest() {
    scenetest::Trace().clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "play-scene-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~PlaySceneTest() override {
    world_.reset();
    scenetest::Trace().clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Default packs: 0 tutorial, 1 "regular" of 30 levels (open), 2 locked by 1 star, 3 on sale,
  // 4 an art pack of 7 x 9 boards.
  static std::vector<PackSpec> DefaultPacks() {
    return {{"tutorial", 1},
            {"regular", 30},
            {"locked", 1, false, false, 1},
            {"sale", 1, false, true, 0},
            {"art", 1, true, false, 0, 7, 9, true}};
  }

  void Start(const std::vector<PackSpec>& packs = DefaultPacks()) {
    WriteRoot(packs);
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/OmbSoundSettings.json",
                               dir_ / "OmbSoundSettings.json", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/prefab", dir_ / "prefab",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    sender_ = std::make_shared<PlaySender>(&sent);
    AnalyticsHelper::AddSender(sender_);
    scenetest::RegisterTypes();
    engine::ComponentTypes::Register<PlaySceneHandler>("PlaySceneHandler");
    engine::ComponentTypes::Register<PlayPopup>("PlayPopup");
    engine::ComponentTypes::Register<PlayPeerScene>("PlayPeerScene");
    world_->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    nlohmann::json scenes = nlohmann::json::array(), popups = nlohmann::json::array();
    scenes.push_back(scenetest::Member("PlayScene", "PlaySceneHandler", 1));
    for (const char* n : {"MainScene", "EditorScene", "DailyPuzzleScene"})
      scenes.push_back(scenetest::Member(n, "PlayPeerScene", 1));
    for (const char* n : {"ClearPopup", "OpenCoinPopup", "NoticePopup", "FailPopup", "StorePopup", "PackageLockPopup"})
      popups.push_back(scenetest::Member(n, "PlayPopup", 0));
    nlohmann::json d = {{"objects",
                         {{{"name", "GameScene"}, {"children", scenes}},
                          {{"name", "PopupWnd"}, {"children", popups}},
                          {{"name", "UIOverlay"}, {"children", nlohmann::json::array()}}}}};
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("play", d.dump()));
    engine::SceneManager::Get().LoadScene("play");
    Scene::SetTransitionName("Delay");
  }

  // The game's item catalogue, for tests that need a wallet.
  void AddCatalogue() {
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/TollivanScriptable.json",
                               dir_ / "TollivanScriptable.json");
  }

  void WriteRoot(const std::vector<PackSpec>& packs) {
    pb::Data::Root root = BuildRoot(packs);
    pb::Data::Root copy = root;
    if (editRoot) editRoot(copy);
    std::ofstream(dir_ / "Data.Root.bin", std::ios::binary) << copy.SerializeAsString();
  }

  PlaySceneHandler* Handler() { return PlaySceneHandler::Instance(); }

  void Enter(int pack, int level, const std::string& source) {
    Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, source});
    Run(40);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60);
  }
  void Seconds(float s) { Run(static_cast<int>(s * 60) + 1); }

  // One stroke along the cells as engine input, then the finger lifts.
  void Stroke(const std::vector<int>& cells) {
    if (!finger_) {
      world_->CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
      auto* cam = world_->CreateGameObject("FingerCamera");
      cam->transform().localPosition = {0, 0, -10};
      world_->DontDestroyOnLoad(cam);
      finger_ = std::make_unique<TouchPlayer>(cam->AddComponent<engine::Camera>());
    }
    finger_->Play({TouchToken::Kind::Down, cells.front()});
    for (size_t i = 1; i < cells.size(); ++i) finger_->Play({TouchToken::Kind::Drag, cells[i]});
    finger_->Play({TouchToken::Kind::Up});
    Seconds(1);
  }
  // Solves the level being played along its (possibly transformed) flows.
  void SolvePlayed() {
    for (const auto& flow : Logic::PlayedFlows()) {
      if (flow.empty()) continue;
      std::vector<int> cells;
      for (const Tile* t : Logic::PathTiles(flow)) cells.push_back(t->index);
      Stroke(cells);
    }
  }
  // Solves the bars board row by row.
  void SolveBars(int width, int height) {
    for (int y = 0; y < height; ++y) {
      std::vector<int> row;
      for (int x = 0; x < width; ++x) row.push_back(y * width + x);
      Stroke(row);
    }
  }

  // Level 30 of the default "regular" pack solved, its gift and clear pop-up closed: the
  // "HavingFun" notice is up.
  void ClearTheThirtiethLevelToHavingFun() {
    Enter(1, 29, "LevelScene");
    SolveBars(5, 5);
    Run(60);
    ASSERT_TRUE(Scene::ClosePopup("OpenCoinPopup", std::string("ok")));
    Run(30);
    ASSERT_TRUE(Scene::ClosePopup("ClearPopup", std::any{}));
    Run(30);
  }

  // Pop-ups opened, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (auto& t : scenetest::Trace())
      if (auto at = t.find(":OnEnterPopup"); at != std::string::npos) out.push_back(t.substr(0, at));
    return out;
  }
  std::any PopupParam(const std::string& name) {
    for (auto* g : world_->AllObjects())
      if (g->name() == name && g->parent())
        if (auto* r = g->GetComponent<PlayPopup>()) return r->enterParam;
    return {};
  }
  std::any SceneParam(const std::string& name) {
    for (auto* g : world_->AllObjects())
      if (g->name() == name)
        if (auto* r = g->GetComponent<PlayPeerScene>()) return r->enterParam;
    return {};
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (auto& e : sent) out.push_back(e.name);
    return out;
  }
  const SentEvent* Last(const std::string& name) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

  // Applied to the generated data before it is written.
  std::function<void(pb::Data::Root&)> editRoot;
  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<TouchPlayer> finger_;
  std::vector<SentEvent> sent;
  std::shared_ptr<PlaySender> sender_;
};

}  // namespace playtest
