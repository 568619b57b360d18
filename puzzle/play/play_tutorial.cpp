// The tutorial's way through the play scene: after the first board the second, after the second
// back to the remembered level or to the pack selection of the first pack.
#include <vector>

#include "foundation/data/data_container.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/band.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/tutorial/tutorial.h"

engine::Routine PlaySceneHandler::CoTutorialClear() {
  if (band) band->Show();
  co_yield engine::WaitForSeconds{1.5f};
  if (!tutorial || tutorial->index == 0) {
    levelIdx() = 1;
    StartLevel();
    if (tutorial) tutorial->Begin(1);
    co_return;
  }
  if (isLastLevelSaved()) {
    Scene::ChangeTo("PlayScene", std::vector<std::any>{static_cast<int>(lastLevel().x), static_cast<int>(lastLevel().y),
                                                      pluperfectSceneName().value_or("")});
    lastLevel() = {0, 0};
    pluperfectSceneName() = "";
    isLastLevelSaved() = false;
    co_return;
  }
  auto root = DataContainer<Data::Root>::Data();
  std::shared_ptr<Data::Package> second = root && root->packs.size() > 1 ? root->packs[1] : nullptr;
  Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("Package"), second, std::string("PlayScene")});
}
