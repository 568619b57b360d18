#include "app/tools/scene_stage.h"

#include <any>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/composition/game_scenes.h"
#include "devtools/editor/editor_scene_handler.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "live/events/event_controller.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/scene_types.h"
#include "puzzle/data/level_data.h"
#include "engine/core/scene_description.h"
#include "engine/resources/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/director/scene.h"
#include "presentation/director/scene_hooks.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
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
  if (auto* f = std::any_cast<float>(&a)) return std::round(static_cast<double>(*f) * 100) / 100;
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* p = std::any_cast<std::shared_ptr<Data::Package>>(&a)) return *p ? json((*p)->name.value_or("")) : json();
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

// Scene entries in this run, in order.
struct EntryLog {
  json entries = json::array();
};

// A screen that only is there.
struct StandInScene : engine::Component, IGameScene {
  void OnEnterScene(std::any) override {}
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
};

// Records each entry of its screen with the parameter: scenes into Entries(), pop-ups into
// Popups().
json EntryOf(const std::string& name, const std::any& param) {
  json entry = json::array({name});
  json p = ToJson(param);
  if (p.is_array())
    for (auto& v : p) entry.push_back(v);
  else if (!p.is_null())
    entry.push_back(p);
  return entry;
}

// A pop-up's opening; the lock pop-up's opener is an enumeration passed as its number, written
// by member name.
json PopupEntry(const std::string& name, const std::any& param) {
  json entry = EntryOf(name, param);
  if (name == "PackageLockPopup" && entry.size() > 2 && entry[2].is_number_integer()) {
    constexpr const char* kFrom[] = {"EVENT", "PACKAGESCENE", "TRIAL1", "TRIAL2"};
    const int from = entry[2].get<int>();
    if (from >= 0 && from < static_cast<int>(std::size(kFrom))) entry[2] = kFrom[from];
  }
  return entry;
}

// Records how it was opened and closes itself 10 frames later with no result unless answered
// first. The coin gift credits its coins on close: 5 x (amount / 5), saved at once.
struct EchoPopup : engine::Component, IPopupWnd {
  int closeIn = -1;
  int coins = 0;
  void OnEnterPopup(std::any param) override {
    Popups().push_back(PopupEntry(name(), param));
    coins = name() == "OpenCoinPopup" ? GiftCoins(param) : 0;
    closeIn = 10;
  }
  void OnLeavePopup() override {
    closeIn = -1;
    if (coins > 0 && ZarnPlatform::Store::Wallet::IsValid()) {
      ZarnPlatform::Store::Wallet::Gain("coin", coins, std::string("coinbox"));
      ZarnPlatform::Store::Wallet::Save();
    }
    coins = 0;
  }
  void DoDataExchange() override {}
  void Update() override {
    if (closeIn > 0 && --closeIn == 0) Scene::ClosePopup(name(), std::any{});
  }
  // "<source>:<amount>" that amount; a bare source a draw of its coin table, as the box does.
  static int GiftCoins(const std::any& param) {
    const auto* text = std::any_cast<std::string>(&param);
    if (!text) return 0;
    const size_t colon = text->find(':');
    int amount = 0;
    if (colon == std::string::npos) {
      amount = PercentageCoinTable(*text).GetCoin();
    } else {
      const std::string n = text->substr(colon + 1, text->find(':', colon + 1) - colon - 1);
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), amount);
      if (ec != std::errc() || end != n.data() + n.size()) amount = 0;
    }
    return amount > 0 ? 5 * (amount / 5) : 0;
  }
};

// Records the game's own pop-ups as they open.
struct EntryProbe : engine::Component {
  EntryProbe() {
    OnMessage("OnEnterPopup", [this](const std::any& param) { Popups().push_back(PopupEntry(name(), param)); });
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

// The game's scene description, parsed once per call site; null when it cannot be read.
json GameDescription() {
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto resources = game::FindResourcesRoot(std::nullopt, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (!resources) return nullptr;
  std::ifstream in(*resources / "play.json");
  std::stringstream text;
  text << in.rdbuf();
  json described = json::parse(text.str(), nullptr, false);
  return described.is_discarded() ? json() : described;
}

// The play scene as the game describes it (camera, curtain and heads-up display), from the game's
// resources; the bare member when they cannot be read. Its entries are recorded.
json PlaySceneMember(const json& described) {
  json scene = Named(described, "PlayScene");
  if (!scene.is_object()) scene = Member("PlayScene", "PlaySceneHandler", 1);
  scene["components"].push_back({{"type", "EntryProbe"}});
  return scene;
}

std::string SceneDescription(bool resultPopups) {
  const json described = GameDescription();
  json scenes = json::array({PlaySceneMember(described)});
  for (const char* n : {"MainScene", "DailyPuzzleScene"}) {
    json member = Member(n, "StandInScene", 1);
    member["components"].push_back({{"type", "EntryProbe"}});
    scenes.push_back(member);
  }
  // The level editor's scene from its description, when the resources hold it.
  const auto editor = engine::Resources::Load("EditorScene.json");
  auto editorScene = editor ? engine::ParseJson<json>(editor->text(), nullptr) : std::nullopt;
  json editorMember = editorScene && editorScene->is_object() ? *editorScene : Member("EditorScene", "StandInScene", 1);
  if (editorMember["components"].is_array()) editorMember["components"].push_back({{"type", "EntryProbe"}});
  scenes.push_back(editorMember);
  json popups = json::array();
  // The result pop-ups are the game's own; the others stay stand-ins that answer by themselves.
  for (const char* n : {"ClearPopup", "FailPopup"}) {
    json real = resultPopups ? Named(described, n) : json();
    if (!real.is_object()) {
      popups.push_back(Member(n, "EchoPopup", 0));
      continue;
    }
    real["components"].push_back({{"type", "EntryProbe"}});
    popups.push_back(real);
  }
  for (const char* n : kStandInPopups) popups.push_back(Member(n, "EchoPopup", 0));
  json roots = json::array({{{"name", "GameScene"}, {"children", scenes}},
                            {{"name", "PopupWnd"}, {"children", popups}},
                            {{"name", "UIOverlay"}, {"children", json::array()}}});
  // The rewarded-video limits the result pop-ups ask.
  for (const char* n : {"Daily5", "DailyHint5"}) {
    json limit = Named(described, n);
    if (limit.is_object()) roots.push_back(limit);
  }
  return json{{"objects", roots}}.dump();
}

}  // namespace

json& Popups() { return engine::World::Current().Service<PopupLog>().entries; }

json& Entries() { return engine::World::Current().Service<EntryLog>().entries; }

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
  // The game's own types first (texts, buttons, pop-up handlers, limits); the stage's after.
  metagame::RegisterSceneTypes();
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
  engine::ComponentTypes::Register<EntryProbe>("EntryProbe");
  EditorSceneHandler::RegisterComponentTypes();
}

void StageServices(engine::World& world, ZarnPlatform::Store::TollivanInstance& storeModule) {
  RegisterStageTypes();
  EventController::InitEvents();
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  if (engine::Resources::Resolve("TollivanScriptable.json")) storeModule.Initialize();
}

bool LoadStage(std::string& error, bool resultPopups) {
  if (!engine::SceneManager::Get().RegisterDescription("play", SceneDescription(resultPopups), &error)) return false;
  // A scene change is recorded when it is asked, with what it was asked with.
  SceneHooks::OnChangeAsked() = [](const std::string& name, const std::any& param) {
    Entries().push_back(EntryOf(name, param));
  };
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
