#include "app/composition/play_screens.h"

#include <cmath>

#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/data/data_container.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/play/play_scene_handler.h"

namespace game {

namespace {

using nlohmann::json;

json ToJson(const std::any& a) {
  if (auto* b = std::any_cast<bool>(&a)) return *b;
  if (auto* i = std::any_cast<int>(&a)) return *i;
  if (auto* f = std::any_cast<float>(&a)) return std::round(*f * 100) / 100;
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* l = std::any_cast<std::vector<std::any>>(&a)) {
    json out = json::array();
    for (auto& v : *l) out.push_back(ToJson(v));
    return out;
  }
  return nullptr;
}

struct PopupLog {
  json entries = json::array();
};
json& Popups() { return engine::World::Current().Service<PopupLog>().entries; }

// A screen that only is there.
struct StandInScene : engine::Component, IGameScene {
  void OnEnterScene(std::any) override {}
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
};

struct EchoPopup : engine::Component, IPopupWnd {
  int closeIn = -1;
  void OnEnterPopup(std::any param) override {
    json entry = json::array({name()});
    json p = ToJson(param);
    if (p.is_array())
      for (auto& v : p) entry.push_back(v);
    else if (!p.is_null())
      entry.push_back(p);
    Popups().push_back(entry);
    closeIn = 10;
  }
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void Update() override {
    if (closeIn > 0 && --closeIn == 0) Scene::ClosePopup(name(), std::any{});
  }
};

// Each camera stands in front of what it shows, so touches through it reach the board's tiles.
json Member(const std::string& name, const std::string& handler, float depth) {
  return {{"name", name},
          {"components", {{{"type", handler}}}},
          {"children",
           {{{"name", "cam"},
             {"position", {0, 0, -10}},
             {"components", {{{"type", "Camera"}, {"depth", depth}, {"orthographicSize", 5}}}}},
            {{"name", "curtain"}, {"active", false}, {"components", {{{"type", "BoxCollider"}}}}}}}};
}

std::string SceneDescription() {
  json scenes = json::array({Member("PlayScene", "PlaySceneHandler", 1)});
  for (const char* n : {"MainScene", "EditorScene", "DailyPuzzleScene"}) scenes.push_back(Member(n, "StandInScene", 1));
  json popups = json::array();
  for (const char* n : {"ClearPopup", "OpenCoinPopup", "NoticePopup", "FailPopup"})
    popups.push_back(Member(n, "EchoPopup", 0));
  json d = {{"objects",
             {{{"name", "GameScene"}, {"children", scenes}},
              {{"name", "PopupWnd"}, {"children", popups}},
              {{"name", "UIOverlay"}, {"children", json::array()}}}}};
  return d.dump();
}

}  // namespace

bool LoadPlayScreens(engine::World& world, std::string& error) {
  engine::ComponentTypes::Register<PlaySceneHandler>("PlaySceneHandler");
  engine::ComponentTypes::Register<StandInScene>("StandInScene");
  engine::ComponentTypes::Register<EchoPopup>("EchoPopup");
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  if (!engine::SceneManager::Get().RegisterDescription("play", SceneDescription(), &error)) return false;
  engine::SceneManager::Get().LoadScene("play");
  Scene::SetEnableAndroidEscapeEvent(true);  // the back key reaches the current screen
  return true;
}

void UseShippedLevelData() { DataContainer<Data::Root>::SetPostfix("MASTER"); }

bool HasLevel(int pack, int level) {
  auto root = DataContainer<Data::Root>::Data();
  return root && pack >= 0 && pack < static_cast<int>(root->packs.size()) && level >= 0 &&
         level < static_cast<int>(root->packs[pack]->levels.size());
}

void EnterPlayScene(int pack, int level) {
  PackageManager::SetClearedLevelCount(true);
  Scene::SetTransitionName("Delay");
  Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, std::string("LevelScene")});
}

engine::Camera* PlaySceneCamera() {
  for (auto* cam : engine::Camera::allCameras())
    if (auto* parent = cam->gameObject()->parent(); parent && parent->name() == "PlayScene") return cam;
  return nullptr;
}

const json& OpenedPopups() { return Popups(); }

}  // namespace game
