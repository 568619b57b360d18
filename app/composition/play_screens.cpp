/*
 * Opens the game at a chosen screen for developer starts. The editor start stages the screens with
 * LoadPlayScreens and later calls EnterEditor; the level start checks HasLevel, waits for AtTheHub
 * and then calls EnterLevelFromHub. The level data comes from one shared container, whose postfix
 * has to be chosen before the first read.
 */
#include "app/composition/play_screens.h"

#include "app/tools/scene_stage.h"
#include "devtools/editor/editor_helper.h"
#include "engine/core/application.h"
#include "foundation/data/data_container.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"

namespace game {

bool LoadPlayScreens(engine::World& world, std::string& error) {
  tools::RegisterStageTypes();
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  // The result pop-ups stay stand-ins that close by themselves, so a clear ends on its board.
  if (!tools::LoadStage(error, false)) return false;
  Scene::SetEnableAndroidEscapeEvent(true);  // the back key reaches the current screen
  return true;
}

void UseShippedLevelData() { DataContainer<Data::Root>::SetPostfix("MASTER"); }

std::string LevelDataResource() { return DataContainer<Data::Root>::ResourceName(); }

bool LevelDataReadable() { return DataContainer<Data::Root>::Data() != nullptr; }

bool HasLevel(int pack, int level) {
  // Both numbers count from 0: a pack of 30 levels takes 0 to 29. Unreadable data gives false, and
  // the pack is checked before it is used as an index.
  auto root = DataContainer<Data::Root>::Data();
  return root && pack >= 0 && pack < static_cast<int>(root->packs.size()) && level >= 0 &&
         level < static_cast<int>(root->packs[pack]->levels.size());
}

void EnterPlayScene(int pack, int level) {
  PackageManager::SetClearedLevelCount(true);
  // The arguments travel as std::any, so their exact type counts: a bare literal would be stored
  // as const char*, and a cast to std::string would fail.
  Scene::ChangeTo("PlayScene", std::vector<std::any>{pack, level, std::string("LevelScene")});
}

bool AtTheHub() {
  auto* scene = Scene::CurrentScene();
  return scene && scene->name() == "MainScene" && MainSceneHandler::Instance() && !Scene::IsSceneChanging();
}

void EnterLevelFromHub(int pack, int level) {
  // Call it only after AtTheHub returned true, which is what guarantees the hub's instance used
  // here.
  MainSceneHandler::ChangeTap(MainSceneHandler::Instance()->gameObject(), "PlayScene",
                              std::vector<std::any>{pack, level, std::string("LevelScene")});
}

void EnterEditor() {
  // Set before the change of screen, so that the flag is already on when the editor opens.
  engine::Application::Settings().isEditor = true;
  EditorHelper::GoToEditor();
}

engine::Camera* PlaySceneCamera() { return tools::PlaySceneCamera(); }

}  // namespace game
