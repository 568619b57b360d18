/*
 * Builds a small editor project on disk and drives the real editor through world ticks and fed
 * input. SetUp only writes files; a test calls Start to create the world and enter the editor, and
 * the helpers that reach the handler, a level or a tile need Start to have run. The gesture
 * helpers turn a cell into a screen point, feed the event and then tick, so its effects can be
 * checked as soon as they return. Log messages from Start onward collect in log_.
 */
#pragma once
// A fresh world with the level editor: a temporary project folder (assets/levels holding small
// packs in the "MASTER" layout, assets/Resources with the editor's scene description and the
// colour button's template), the scene director showing "EditorScene", and a mouse that reaches
// the editor's tiles through engine input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "devtools/editor/editor_board.h"
#include "devtools/editor/editor_files.h"
#include "devtools/editor/editor_helper.h"
#include "devtools/editor/editor_scene_handler.h"
#include "devtools/editor/editor_ui.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "foundation/data/data_container.h"
#include "presentation/component_types.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/data_builder.h"
#include "tests/fixtures/temp_files.h"

namespace editortest {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using fixtures::ReadFile;

// A level of one pack: w x w, colour k a bar along row k (cells k*w .. k*w + w-1) for k < bars.
inline Json BarLevel(const std::string& pack, int num, int w, int bars) {
  // Only the two ends are stored; the straight run between them is implied. For w = 3 and bars = 3
  // the flows are {0,2}, {3,5}, {6,8}; for w = 5 and bars = 2 they are {0,4}, {5,9}, and rows 2 to
  // 4 stay empty.
  Json flows = Json::array();
  for (int k = 0; k < bars; ++k) flows.push_back(Json::array({k * w, k * w + w - 1}));
  return {{"key", pack + "." + std::to_string(num)}, {"author", "t"}, {"num", num}, {"width", w}, {"height", w},
          {"flows", flows}, {"walls", nullptr}, {"blocks", nullptr}, {"isArtLevel", false}, {"artWalls", nullptr},
          {"artColors", nullptr}};
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = fixtures::TestPath("pp_editor");
    // Leftovers of an aborted run must go first, because WritePack appends to a packs.txt it
    // finds.
    fs::remove_all(project_);
    fs::create_directories(project_ / "assets/Resources");
    for (const char* name : {"EditorScene.json", "editorColorBtn.json"})
      fs::copy_file(fs::path(PP_SOURCE_DIR) / "assets/Resources" / name,
                    project_ / "assets/Resources" / name);
    // Pack "alpha": a 3x3 level and a 5x5 one; pack "beta": one 4x4 level.
    WritePack(0, "alpha", {BarLevel("alpha", 0, 3, 3), BarLevel("alpha", 1, 5, 2)});
    WritePack(1, "beta", {BarLevel("beta", 0, 4, 4)});
    Write("MASTERwalls.txt", "[]");
  }
  void TearDown() override {
    // The callback captures this and writes to log_, so it is removed before anything is torn
    // down. A key of 0 means Start never registered one.
    if (logKey_) engine::Log::RemoveCallback(logKey_);
    // The world goes before the folder, since its prefs file lives in there.
    world_.reset();
    fs::remove_all(project_);
  }

  fs::path Data() const { return project_ / "assets/levels"; }
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((Data() / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    std::ofstream(Data() / relative, std::ios::binary) << text;
  }
  Json ReadJson(const std::string& relative) { return Json::parse(ReadFile(Data() / relative)); }
  void WritePack(int position, const std::string& name, const std::vector<Json>& levels) {
    // The index is read back and extended, so packs are listed in call order.
    Json packs = fs::exists(Data() / "MASTER/packs.txt") ? ReadJson("MASTER/packs.txt") : Json::array();
    packs.push_back({{"key", "packs.packs." + std::to_string(position)}, {"num", position}, {"name", name},
                     {"color", "blue"}, {"levels", name + "_package"}});
    Write("MASTER/packs.txt", packs.dump());
    char folder[32];
    std::snprintf(folder, sizeof folder, "%03d_", position);
    // Each level is stored twice: alone in a one-element array under a file name counted from 1,
    // and with the whole pack below. The only level of "beta" at position 1 lands in
    // 000_NORMAL/001_beta/1.txt and in beta_package.txt.
    for (std::size_t k = 0; k < levels.size(); ++k)
      Write("MASTER/000_NORMAL/" + std::string(folder) + name + "/" + std::to_string(k + 1) + ".txt",
            Json::array({levels[k]}).dump());
    Write("MASTER/" + name + "_package.txt", Json(levels).dump());
  }

  // Makes the world and enters the editor.
  void Start() {
    // Start has to return void because the ASSERT macros leave it with a plain return.
    engine::World::Options o;
    o.resourcesRoot = project_ / "assets/Resources";
    o.prefsPath = project_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    engine::Application::Settings().isEditor = true;
    // The same word WritePack uses for its folder and packs file.
    DataContainer<Data::Root>::SetPostfix("MASTER");
    presentation::RegisterComponentTypes();
    EditorSceneHandler::RegisterComponentTypes();
    world_->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    const Json editor = Json::parse(ReadFile(o.resourcesRoot / "EditorScene.json"));
    const Json stand = {{"name", "PlayScene"}, {"children", Json::array()}};
    // The editor's description sits under GameScene beside an empty PlayScene, and the other two
    // roots are empty as well, so the editor is the only content.
    const Json d = {{"objects",
                     {{{"name", "GameScene"}, {"children", {editor, stand}}},
                      {{"name", "PopupWnd"}, {"children", Json::array()}},
                      {{"name", "UIOverlay"}, {"children", Json::array()}}}}};
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("editor", d.dump(), &error)) << error;
    engine::SceneManager::Get().LoadScene("editor");
    Scene::SetTransitionName("Delay");
    logKey_ = engine::Log::AddCallback([this](const std::string& text, const std::string&, engine::LogType type) {
      log_.push_back({type, text});
    });
    EditorHelper::GoToEditor();
    // Sixty ticks are one second of game time for the switch; the assertions below then confirm
    // that the editor was reached.
    Run(60);
    ASSERT_NE(EditorSceneHandler::Instance(), nullptr);
    ASSERT_TRUE(EditorSceneHandler::InEditorScene());
  }

  void Run(int frames = 1) {
    // The step is fixed, so tests can count time in frames: 30 frames are half a second.
    for (int i = 0; i < frames; ++i) world_->Tick(1.0f / 60);
  }
  EditorSceneHandler& Ed() { return *EditorSceneHandler::Instance(); }
  // Looked up at every call, so it follows a change of level. It is a reference: writing through
  // it edits the editor's own level.
  Data::Level& Level() { return *Ed().CurrentLevel(); }
  EditorTileProperty& TileAt(int cell) { return *EditorBoardDrawer::GetTilePp(cell); }

  engine::Vector2 ScreenOf(engine::GameObject* go) {
    engine::Camera* cam = nullptr;
    // Picks the camera placed directly under the editor's object, as a tile's position must be
    // projected by the camera that shows it.
    for (auto* c : engine::Camera::allCameras())
      if (c->gameObject()->parent() == Ed().gameObject()) cam = c;
    const auto p = cam->WorldToScreenPoint(go->transform().position());
    return {p.x, p.y};
  }
  void Mouse(engine::TouchPhase phase, engine::GameObject* go) {
    engine::Input::Feed({{engine::InputEvent::MouseAt(phase, ScreenOf(go))}});
    Run();
  }
  void Down(int cell) { Mouse(engine::TouchPhase::Began, TileAt(cell).gameObject()); }
  void Move(int cell) { Mouse(engine::TouchPhase::Moved, TileAt(cell).gameObject()); }
  void Up() {
    // Releases where the pointer already is, so the release adds no movement.
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Ended, engine::Input::mousePosition())}});
    Run();
  }
  // A drag over the cells, then the release.
  void Drag(std::initializer_list<int> cells) {
    // The pointer jumps from tile to tile, one tick each, with nothing fed in between. A single
    // cell makes a plain tap.
    bool first = true;
    for (int c : cells) {
      first ? Down(c) : Move(c);
      first = false;
    }
    Up();
  }
  void Key(engine::KeyCode k) {
    // Press and release are separate entries, and the two ticks leave one for each.
    engine::Input::Feed({{engine::InputEvent::KeyAt(k, true)}, {engine::InputEvent::KeyAt(k, false)}});
    Run(2);
  }

  fs::path project_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::pair<engine::LogType, std::string>> log_;
  int logKey_ = 0;
};

}  // namespace editortest
