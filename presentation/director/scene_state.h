/*
 * Keeps together what the director's calls share: the current scene and popup, caches looked up by
 * string, the stack of popups, the scene history and flags such as isLocked and isSceneChanging.
 * The struct declares no behaviour beyond its constructor, and three helpers that work on game
 * objects stand beside it.
 */
#pragma once
// The director's state: one per world (the process's one director in the game).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "presentation/director/scene.h"

struct Scene::State {
  State();
  engine::Ref<engine::GameObject> currentScene, currentPopup;
  bool hasEnteredFirstScene = false;
  std::map<std::string, engine::Ref<engine::GameObject>> sceneCache, popupCache, overlayCache;
  std::vector<std::shared_ptr<PopupItem>> popupStack;  // back() is the top
  CircularQuene<std::string> sceneHistory{10};
  float popupBaseDepth = 0;
  float sceneChangeTime = 1;
  float passTime = 0;
  bool enableAndroidEscapeEvent = false;
  int escapeHandler = 0;
  bool moveBackward = false;
  // ownFade owns its object, while transition owns nothing and starts null, so what it points at
  // must outlive its use.
  std::unique_ptr<Transition> ownFade = std::make_unique<FadeTransition>();
  Transition* transition = nullptr;
  bool allowOverLap = true;
  std::function<void()> onSceneEntered, onSceneLeaved, onPopupOpened, onPopupClosed;
  float loadingProgress = 0;
  std::map<std::string, std::unique_ptr<Transition>> transitionDic;
  bool isLocked = false;
  bool isPopupClosing = false;
  int popupShowAnimationCount = 0;
  bool isSceneChanging = false;
};

namespace scene_detail {
void Send(engine::GameObject* m, const std::string& message, const std::any& arg, bool required);
engine::Camera* CamOf(engine::GameObject* m);
bool HasHandler(engine::GameObject* m);
}  // namespace scene_detail
