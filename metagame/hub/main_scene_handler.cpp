#include "metagame/hub/main_scene_handler.h"

#include <vector>

#include "presentation/director/scene.h"

void MainSceneHandler::ChangeTap(engine::GameObject*, const std::string& name, std::any param) {
  std::vector<std::any> landing{name};
  if (auto* list = std::any_cast<std::vector<std::any>>(&param))
    landing.insert(landing.end(), list->begin(), list->end());
  else if (param.has_value())
    landing.push_back(std::move(param));
  Scene::ChangeTo("MainScene", std::move(landing));
}
