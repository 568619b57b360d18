#include "app/tools/scene_stage.h"

#include <any>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/composition/game_scenes.h"
#include "devtools/editor/editor_scene_handler.h"
#include "engine/core/scene_description.h"
#include "engine/resources/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/director/scene.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/effects/effects.h"
#include "puzzle/play/stop_watch.h"
#include "puzzle/tutorial/tutorial.h"
#include "metagame/hub/hub_button.h"

namespace tools {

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

// Pop-ups opened in this run, in order.
struct PopupLog {
  json entries = json::array();
};

// A screen that only is there.
struct StandInScene : engine::Component, IGameScene {
  void OnEnterScene(std::any) override {}
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
};

// Records how it was opened and closes itself a few frames later with no result.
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

// Each camera stands in front of what it shows, so touches through it reach the board's tiles; its
// view (20 units high, 11.25 wide on the portrait screen) holds the 10-unit-wide board.
json Member(const std::string& name, const std::string& handler, float depth) {
  return {{"name", name},
          {"components", {{{"type", handler}}}},
          {"children",
           {{{"name", "cam"},
             {"position", {0, 0, -10}},
             {"components", {{{"type", "Camera"}, {"depth", depth}, {"orthographicSize", 10}}}}},
            {{"name", "curtain"}, {"active", false}, {"components", {{{"type", "BoxCollider"}}}}}}}};
}

json Named(const json& node, const std::string& name) {
  if (node.is_object() && node.value("name", std::string()) == name) return node;
  if (node.is_object() || node.is_array())
    for (const auto& v : node) {
      json found = Named(v, name);
      if (!found.is_null()) return found;
    }
  return nullptr;
}

// The play scene as the game describes it (camera, curtain and heads-up display), from the game's
// resources; the bare member when they cannot be read.
json PlaySceneMember() {
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto resources = game::FindResourcesRoot(std::nullopt, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (resources) {
    std::ifstream in(*resources / "play.json");
    std::stringstream text;
    text << in.rdbuf();
    const json described = json::parse(text.str(), nullptr, false);
    json scene = described.is_discarded() ? json() : Named(described, "PlayScene");
    if (scene.is_object()) return scene;
  }
  return Member("PlayScene", "PlaySceneHandler", 1);
}

std::string SceneDescription() {
  json scenes = json::array({PlaySceneMember()});
  for (const char* n : {"MainScene", "DailyPuzzleScene"}) scenes.push_back(Member(n, "StandInScene", 1));
  // The level editor's scene from its description, when the resources hold it.
  const auto editor = engine::Resources::Load("EditorScene.json");
  auto described = editor ? engine::ParseJson<json>(editor->text(), nullptr) : std::nullopt;
  scenes.push_back(described && described->is_object() ? *described : Member("EditorScene", "StandInScene", 1));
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

json& Popups() { return engine::World::Current().Service<PopupLog>().entries; }

bool SceneTokens(const char* tool, const std::string& script, std::vector<TouchToken>& tokens) {
  for (const auto& text : TouchScript::Tokenize(script)) {
    std::string why;
    const auto t = TouchScript::Parse(text, why);
    if (!t || !(t->IsTouch() || t->kind == TouchToken::Kind::Wait)) {
      std::fprintf(stderr, "%s: bad token '%s' (the scene takes d<cell> m<cell> u w<seconds>)\n", tool, text.c_str());
      return false;
    }
    tokens.push_back(*t);
  }
  return true;
}

void RegisterStageTypes() {
  engine::ComponentTypes::Register<PlaySceneHandler>("PlaySceneHandler");
  engine::ComponentTypes::Register<PlaySceneUI>("PlaySceneUI");
  engine::ComponentTypes::Register<SettingInGameUI>("SettingInGameUI");
  engine::ComponentTypes::Register<HubButton>("HubButton");
  engine::ComponentTypes::Register<ScaleUpDown>("ScaleUpDown");
  engine::ComponentTypes::Register<StopWatch>("StopWatch");
  engine::ComponentTypes::Register<Tutorial>("Tutorial");
  engine::ComponentTypes::Register<GuideFinger>("GuideFinger");
  engine::ComponentTypes::Register<StandInScene>("StandInScene");
  engine::ComponentTypes::Register<EchoPopup>("EchoPopup");
  EditorSceneHandler::RegisterComponentTypes();
}

bool LoadStage(std::string& error) {
  if (!engine::SceneManager::Get().RegisterDescription("play", SceneDescription(), &error)) return false;
  engine::SceneManager::Get().LoadScene("play");
  Scene::SetTransitionName("Delay");
  return true;
}

engine::Camera* PlaySceneCamera() {
  for (auto* cam : engine::Camera::allCameras())
    if (auto* parent = cam->gameObject()->parent(); parent && parent->name() == "PlayScene") return cam;
  return nullptr;
}

void Frames(engine::World& world, double seconds) {
  const int n = static_cast<int>(std::ceil(seconds * 60 - 1e-6));
  for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
}

}  // namespace tools
