#pragma once
// Observers of the scene director for tools: nothing in the game sets them.
#include <any>
#include <functional>
#include <string>

class SceneHooks {
 public:
  // Called by Scene::ChangeTo when a change is asked, before it runs, with its name and parameter.
  static std::function<void(const std::string&, const std::any&)>& OnChangeAsked();
};
