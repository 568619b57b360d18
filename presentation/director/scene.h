#pragma once
// The scene and pop-up director. Screen members are the direct children of three root objects
// of the loaded engine scene (names containing "GameScene", "PopupWnd", "UIOverlay"); each has a
// handler, a child "cam" with a camera and a child "curtain" with a box collider. The director
// enters and leaves members with a transition and a fixed series of named messages, keeps a
// history of left scenes, raises curtains and the screen lock, turns the back key into
// "OnEscape", keeps the pop-up stack with its follow-up queues, and replaces engine scenes.
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/task/routine.h"
#include "engine/core/log.h"
#include "foundation/core/event.h"
#include "foundation/util/circular_quene.h"
#include "foundation/util/type_name.h"
#include "presentation/director/transition.h"

class Scene {
 public:
  using Member = engine::GameObject*;
  using PopupCallback = std::function<void(std::any)>;

  static constexpr const char* kGameSceneName = "GameScene";
  static constexpr const char* kPopupWndName = "PopupWnd";
  static constexpr const char* kUIOverlayName = "UIOverlay";
  static constexpr float ESCAPE_TIME_INTERVAL = 1.0f;

  class PopupItem {
   public:
    engine::Ref<engine::GameObject> popup;
    bool hasShown = false;
    std::any param;
    PopupCallback callback;
    std::deque<PopupItem> queue;

    PopupItem(Member p, std::any prm, PopupCallback cb) : popup(p), param(std::move(prm)), callback(std::move(cb)) {}
    // A copy of the four fields with a queue of its own.
    static PopupItem CopyOf(const PopupItem& o) {
      PopupItem c(o.popup.Get(), o.param, o.callback);
      c.hasShown = o.hasShown;
      return c;
    }
    bool HasNext() const { return !queue.empty(); }
    void Next();
    void Append(PopupItem item) { queue.push_back(std::move(item)); }
    void CopyTo(PopupItem& item) const;
  };

  // --- scene changes, history, locks, back key ---
  static void ChangeTo(const std::string& sceneName, std::any param = {});
  static bool Back(std::any param = {});
  static void AddHistory(const std::string& name);
  static void ClearHistory();
  static const CircularQuene<std::string>& History();
  static std::string TransitionName();
  static void SetTransitionName(const std::string& name);
  static float SceneChangeTime();
  static void SetSceneChangeTime(float value);
  static bool EnableAndroidEscapeEvent();
  static void SetEnableAndroidEscapeEvent(bool value);
  static bool IsLocked();
  static void SetIsLocked(bool value);
  static bool IsSceneChanging();
  static void SetIsSceneChanging(bool value);
  static Member CurrentScene();
  static Member CurrentPopup();
  static void Lock() { Lock(false, ""); }
  static void Lock(bool enableCurtain) { Lock(enableCurtain, "Loading..."); }
  static void Lock(const std::string& message) { Lock(true, message); }
  static void Lock(const char* message) { Lock(true, std::string(message)); }
  static void Lock(bool enableCurtain, const std::string& message);
  static void Unlock();
  static void SetCurtain(Member sceneMember, bool isOn);
  static Member GetCurtain(Member sceneMember);
  static void Escape();
  static float popupBaseDepth();
  static bool moveBackward();
  static bool hasEnteredFirstScene();

  // Optional hooks; nothing in the system sets them.
  static std::function<void()>& onSceneEntered();
  static std::function<void()>& onSceneLeaved();
  static std::function<void()>& onPopupOpened();
  static std::function<void()>& onPopupClosed();

  // --- pop-ups and overlays ---
  static bool ShowPopup(const std::string& popupName, std::any param = {}, PopupCallback onClose = {});
  static void QueuePopup(const std::string& popupName, std::any param = {}, PopupCallback onClose = {});
  static bool ClosePopup(const std::string& popupName, std::any param = {});
  static bool RegistPopup(Member popupRoot);
  static bool IsPopupOpen();
  static bool IsPopupOpen(const std::string& popupName);
  static void ShowOverlay(const std::string& overlayName, std::any param = {});
  static void CloseOverlay(const std::string& overlayName);
  static void ClearQueuePopup();
  static void ClearPopupStack();
  static bool IsPopupClosing();
  static void SetIsPopupClosing(bool value);
  static bool IsPopupShowing();
  static int PopupShowAnimationCount();
  static void SetPopupShowAnimationCount(int value);
  static size_t PopupStackCount();
  // Names of the open pop-ups, bottom of the stack first.
  static std::vector<std::string> OpenPopups();
  // Names of the pop-ups queued behind the open ones, bottom of the stack first.
  static std::vector<std::string> QueuedPopups();

  // --- engine scenes, broadcast, queries ---
  static void ChangeEngineScene(const std::string& engineSceneName, const std::string& sceneName, std::any param,
                                const std::string& loadingScene);
  static engine::Routine LoadAdditiveScene(std::string sname, float minTranstionSec);
  template <class T>
  static bool SendMessage(const std::string& messageName, std::any param = {}, bool required = false) {
    return Broadcast([](Member m) { return m->GetComponent<T>() != nullptr; }, messageName, param, required);
  }
  static float LoadingProgress();
  static void SetLoadingProgress(float value);

  static engine::Camera* GetCamera(Member sceneMember);
  static engine::Camera* SceneCamera();
  static engine::Camera* PopupCamera();
  static engine::Camera* TopOverlayCamera();
  static engine::Vector2 GetCameraSizeInWorldSpace(engine::Camera* camera);
  static engine::Bounds GetRenderBound(Member object);
  static engine::Bounds GetBound(Member object);
  template <class T>
  static bool HasHandlerTyped(Member object) {
    return GetHandlerTyped<T>(object) != nullptr;
  }
  template <class T>
  static T* GetHandlerTyped(Member object) {
    if (!object) return nullptr;
    for (auto& c : object->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  static Member FindHandler(Member object) {
    for (Member g = object; g; g = g->parent())
      if (HasHandlerTyped<T>(g)) return g;
    return nullptr;
  }
  static bool IsSceneRoot(Member object);
  static Member FindSceneRoot(Member object);
  static Member FindInChildren(Member object, const std::string& name);
  static void TurnOnCamera(Member sceneMember, bool isOn);
  static bool SupportsFastBlur();
  static void BlockBanner(engine::Camera* camera);

 private:
  friend class Transition;
  friend class InterstitialTransition;
  struct State;
  static State& S();
  static void Init();
  static engine::Routine CoChangeScene(std::string sceneName, std::any param);
  static Transition* CreateTransition(const std::string& sceneName, bool isEnter);
  static void SetOverlayCurtains(bool isOn);
  static void EscapeCheck();
  static bool PossibleInterstitial(const std::string& zone, bool isEnter);
  static void ShowPopupInternal(std::shared_ptr<PopupItem> item, engine::Ref<engine::GameObject> prev);
  static engine::Routine CoShowPopupInternal(engine::Ref<engine::GameObject> popup, std::any param,
                                             engine::Ref<engine::GameObject> prev, bool skipAnim);
  static void ClosePopupInternal(engine::Ref<engine::GameObject> popup, std::function<void()> callback);
  static engine::Routine CoClosePopupInternal(engine::Ref<engine::GameObject> popup, bool skipAnim,
                                              std::function<void()> callback);
  static engine::Routine CoChangeEngineScene(std::string engineSceneName, std::string sceneName, std::any param,
                                             std::string loadingScene);
  static bool Broadcast(const std::function<bool(Member)>& carries, const std::string& messageName,
                        const std::any& param, bool required);
  static void OpenTopIfNotShown(engine::Ref<engine::GameObject> prev);
};

namespace OmbCommon {

// A description of the game's scenes read from the text resource "SceneGraph".
class SceneGraph {
 public:
  struct EngineScene {
    std::string name;
    std::vector<std::string> scenes;
    std::vector<std::string> popups;
  };
  std::vector<EngineScene> uScenes;

  // A new object each time; none with an engine error when missing or not readable.
  static std::optional<SceneGraph> Get();
};

}  // namespace OmbCommon

// Copies of the templates "widgets/<handler class name without "Handler">".
class Widget {
 public:
  // Keyed by T's class name without "Handler"; none (logged) when the template is missing or the
  // copy carries no T.
  template <class T>
  static T* Create() {
    engine::GameObject* go = CreateObject(foundation::SimpleTypeName<T>());
    if (!go) return nullptr;
    T* t = go->GetComponent<T>();
    if (!t) engine::Log::Error("Widget.Create Fail : " + foundation::TypeName<T>());
    return t;
  }

 private:
  static engine::GameObject* CreateObject(const std::string& className);
};

namespace ZarnModule::SceneBase {

class GameSceneEvent {
 public:
  static foundation::Event<>& OnDidEnter();
};

}  // namespace ZarnModule::SceneBase
