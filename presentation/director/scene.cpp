/*
 * Runs the changes between game scenes and the input blocking around them. Init caches the
 * children of three root objects by name, and ChangeTo or Back starts CoChangeScene, which picks a
 * transition, lets it take the old scene out, swaps currentScene and lets it bring the new one in.
 * The transitions tell scenes about each stage by message and hold the lock meanwhile if they need
 * it. Locks, curtains and the back key all prefer the current pop-up over the current scene. All
 * of this shares one State per world.
 */
#include "presentation/director/scene.h"
#include "presentation/director/scene_hooks.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_helper.h"
#include "economy/ads/ad_manager.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "presentation/director/scene_state.h"
#include "presentation/widgets/screen_lock.h"

using Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::TaskManager;

// --- state -----------------------------------------------------------------

Scene::State::State() {
  transitionDic["Fade"] = std::make_unique<FadeTransition>();
  transitionDic["Delay"] = std::make_unique<DelayTransition>();
  transitionDic["Spotlight"] = std::make_unique<SpotlightTransition>();
  transitionDic["StarSpotlight"] = std::make_unique<StarSpotlightTransition>();
  transitionDic["HexagonSpotlight"] = std::make_unique<HexagonSpotlightTransition>();
  transitionDic["Custom"] = std::make_unique<CustomTransition>();
  transitionDic["Interstitial"] = std::make_unique<InterstitialTransition>();
  // Until SetTransitionName picks a dictionary entry, transition points at the object held in
  // ownFade. It must never be null, since its Name is read without a check.
  transition = ownFade.get();
}

Scene::State& Scene::S() { return engine::World::Current().Service<State>(); }

namespace scene_detail {

void Send(engine::GameObject* m, const std::string& message, const std::any& arg, bool required) {
  // A null member is skipped silently, so callers can pass on a scene that has since been
  // destroyed.
  if (m) m->SendMessage(message, arg, required);
}

// The member's camera without assertions.
engine::Camera* CamOf(engine::GameObject* m) {
  if (!m) return nullptr;
  auto* t = m->transform().Find("cam");
  return t ? t->gameObject()->GetComponent<engine::Camera>() : nullptr;
}

bool HasHandler(engine::GameObject* m) {
  if (!m) return false;
  // Looks at each component for the handler base by run-time type, as the interface is not itself
  // looked up as a component.
  for (auto& c : m->components())
    if (dynamic_cast<IHandlerBase*>(c.get())) return true;
  return false;
}

}  // namespace scene_detail

using namespace scene_detail;

// --- caches ----------------------------------------------------------------

void Scene::Init() {
  // Fills the three caches and switches their members off, then tunes the cameras. The pop-up base
  // depth is settled last, when the scene and overlay cameras have been seen.
  auto& s = S();
  engine::World& w = engine::World::Current();
  struct Kind {
    const char* root;
    std::map<std::string, engine::Ref<engine::GameObject>>* cache;
    bool (*has)(engine::GameObject*);
    bool raisesDepth;
  };
  const Kind kinds[] = {
      {kGameSceneName, &s.sceneCache, [](engine::GameObject* g) { return g->GetComponent<IGameScene>() != nullptr; },
       true},
      {kPopupWndName, &s.popupCache, [](engine::GameObject* g) { return g->GetComponent<IPopupWnd>() != nullptr; },
       false},
      {kUIOverlayName, &s.overlayCache,
       [](engine::GameObject* g) { return g->GetComponent<IUIOverlay>() != nullptr; }, true},
  };
  constexpr int kFirstPopupLayer = 8;  // the engine's own layers are below
  int popupLayer = 0;
  for (const Kind& k : kinds) {
    auto roots = w.FindAllContaining(k.root);
    Debugger::Assert(roots.size() == 1, std::string("Root must be one : ") + k.root);
    k.cache->clear();
    if (roots.empty()) continue;
    auto children = roots.front()->transform().children();
    for (auto* t : children) {
      engine::GameObject* child = t->gameObject();
      // An object marked for destruction can still be in the child list; caching it would leave a
      // name pointing at something about to vanish.
      if (child->IsDestroyRequested()) continue;
      Debugger::Assert(k.has(child), "Cant found handler - " + child->name());
      (*k.cache)[child->name()] = child;
      child->SetActive(false);
      if (k.raisesDepth)
        if (auto* cam = CamOf(child); cam && cam->depth > s.popupBaseDepth) s.popupBaseDepth = cam->depth;
      // Each pop-up on a layer of its own that only its camera sees, so that no camera draws (or
      // takes touches for) the screens of another.
      if (k.cache == &s.popupCache) {
        // Layers stop at 31 because the culling mask has 32 bits. The first pop-up gets layer 8
        // and the 24th gets 31; any further ones share 31.
        child->layer = kFirstPopupLayer + std::min(popupLayer++, 31 - kFirstPopupLayer);
        if (auto* cam = CamOf(child)) cam->cullingMask = 1 << child->layer;
      }
    }
  }
  // Screens are laid out for 9:16; on a taller screen a scene's camera shows the same width and
  // more height (pop-ups shrink instead, see the director's AdjustPopupSize).
  const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / engine::Screen::height() : 0;
  // A 1080 by 2400 screen has an aspect of 0.45, and 0.5625 / 0.45 gives 1.25. Screens of 9:16 or
  // wider, and an unknown height, give 1 and change nothing.
  const float taller = aspect > 0 ? std::max(1.0f, (9.0f / 16) / aspect) : 1;
  for (const Kind& k : kinds) {
    if (k.cache == &s.popupCache) continue;
    for (auto& [name, member] : *k.cache)
      if (auto* cam = member ? CamOf(member.Get()) : nullptr) {
        // The mask (1 << 8) - 1 is 255, which keeps layers 0 to 7 and removes the pop-up layers
        // from scene and overlay cameras.
        cam->cullingMask &= (1 << kFirstPopupLayer) - 1;
        if (k.cache == &s.sceneCache) {
          // The visible width is height times aspect, so growing the height by the same factor the
          // aspect shrank leaves the width as designed. Overlays are not enlarged.
          cam->orthographicSize *= taller;
          // A toolkit camera sets the size from its native height: that grows alike.
          if (auto* kit = cam->gameObject()->GetComponent<engine::SpriteKitCamera>())
            kit->nativeResolutionHeight = static_cast<int>(std::lround(kit->nativeResolutionHeight * taller));
        }
      }
  }
  // Gives a whole number above the deepest scene or overlay camera: 3 and 3.5 both become 4.
  s.popupBaseDepth = std::trunc(s.popupBaseDepth + 1);
}

// --- scene changes -----------------------------------------------------------

void Scene::ChangeTo(const std::string& sceneName, std::any param) {
  auto& s = S();
  // The hook is told first, while param is still intact; it is moved into the routine below.
  if (auto& asked = SceneHooks::OnChangeAsked()) asked(sceneName, param);
  s.isSceneChanging = true;
  // Caches are built as long as no scene is current, which covers the first change.
  if (!s.currentScene) Init();
  Debugger::Assert(s.sceneCache.count(sceneName) != 0, "'" + sceneName + "' scene not found.");
  // Marks a forward move, so that TranslateOut records the scene being left. TranslateIn clears
  // isSceneChanging at the end.
  s.moveBackward = false;
  TaskManager::StartRoutine(CoChangeScene(sceneName, std::move(param)), "ChangeScene");
}

// Name and param are taken by value because the routine lives on across its yields, after the
// caller's own variables may be gone.
engine::Routine Scene::CoChangeScene(std::string sceneName, std::any param) {
  engine::Log::Info("=============== [ " + sceneName + " ] ===============");
  auto& s = S();
  auto it = s.sceneCache.find(sceneName);
  Debugger::Assert(it != s.sceneCache.end(), "'" + sceneName + "' scene not found.");
  if (it == s.sceneCache.end() || !it->second) co_return;
  engine::Ref<engine::GameObject> next = it->second;
  // Chosen once, before currentScene changes, so the same transition object handles both halves
  // and the choice can still look at the scene being left.
  Transition* t = CreateTransition(sceneName, true);
  const float half = s.sceneChangeTime * 0.5f;
  // Each half gets half the change time, so 1 s means 0.5 s out and 0.5 s in. With no current
  // scene there is nothing to take out, and just the second half runs.
  if (s.currentScene) co_yield TaskManager::StartRoutine(t->TranslateOut(half, next), "TranslateOut");
  // The swap has to sit between the halves: TranslateOut reads currentScene as the scene to leave,
  // TranslateIn as the one to enter.
  s.currentScene = next;
  co_yield TaskManager::StartRoutine(t->TranslateIn(half, std::move(param)), "TranslateIn");
}

bool Scene::PossibleInterstitial(const std::string& zone, bool isEnter) {
  AdManager* ad = AdManager::Instance();
  return ad && ad->IsPossibleToShowInterstitial(zone, isEnter);
}

Transition* Scene::CreateTransition(const std::string& sceneName, bool isEnter) {
  auto& s = S();
  const bool enterPossible = PossibleInterstitial(sceneName, true);
  if (sceneName.empty()) return s.transition;
  // The cast holds because the State constructor stores an InterstitialTransition under this key;
  // at throws if the key were missing.
  auto* inter = static_cast<InterstitialTransition*>(s.transitionDic.at("Interstitial").get());
  // An interstitial for the scene being entered takes precedence over one for the scene being
  // left. SetCond tells the shared transition object which of the two applies.
  if (enterPossible && isEnter) {
    inter->SetCond(sceneName, true);
    return inter;
  }
  if (s.currentScene && PossibleInterstitial(s.currentScene->name(), false)) {
    inter->SetCond(s.currentScene->name(), false);
    return inter;
  }
  return s.transition;
}

engine::Routine Transition::TranslateOut(float duration, engine::Ref<engine::GameObject> nextScene) {
  auto& s = Scene::S();
  if (needLock) Scene::Lock();
  // A reference of its own keeps naming the scene being left across the yield, and turns empty if
  // that scene is destroyed meanwhile.
  engine::Ref<engine::GameObject> cur = s.currentScene;
  Scene::SetCurtain(cur.Get(), true);
  Send(cur.Get(), "OnWillLeaveScene", {}, false);
  co_yield TaskManager::StartRoutine(CoTransitionOut(duration), "CoTransitionOut");
  // Sent after the out animation but before the object is switched off, so the scene handles it
  // while still active.
  Send(cur.Get(), "OnLeaveScene", {}, true);
  if (cur) cur->SetActive(false);
  // Going back records nothing, or the two scenes would keep feeding each other into the history.
  // Reloading the same scene is recorded only with allowOverLap.
  if (!s.moveBackward && cur && (s.allowOverLap || !(nextScene == cur))) s.sceneHistory.Add(cur->name());
  if (s.onSceneLeaved) s.onSceneLeaved();
  if (needLock) Scene::Unlock();
}

engine::Routine Transition::TranslateIn(float duration, std::any param) {
  auto& s = Scene::S();
  if (needLock) Scene::Lock();
  engine::Ref<engine::GameObject> cur = s.currentScene;
  if (cur) {
    // The scene is activated before it is given its data and told it was entered, and all of that
    // precedes the in animation, so it is filled before it is revealed.
    cur->SetActive(true);
    Send(cur.Get(), "DoDataExchange", {}, true);
    // Without a param the scene receives its own object as the argument, so the handler always
    // gets a value.
    Send(cur.Get(), "OnEnterScene", param.has_value() ? param : std::any(cur.Get()), true);
  }
  engine::PlayerPrefs::Save();
  if (s.onSceneEntered) s.onSceneEntered();
  co_yield TaskManager::StartRoutine(CoTransitionIn(duration), "CoTransitionIn");
  Send(cur.Get(), "OnDidEnterScene", {}, false);
  // With a pop-up open, the scene underneath keeps its curtain and goes on refusing touches.
  if (!s.currentPopup) Scene::SetCurtain(cur.Get(), false);
  // Boot time is logged and stored once per world, when the first scene has finished coming in.
  if (!s.hasEnteredFirstScene) {
    const auto bootTime = static_cast<float>(engine::World::Current().clock().realtimeSinceStartup());
    AnalyticsHelper::LogEvent("BootTime", {foundation::ToInvariantString(bootTime), std::string()});
    engine::PlayerPrefs::SetFloat("boottime", bootTime);
    s.hasEnteredFirstScene = true;
  }
  s.isSceneChanging = false;
  if (needLock) Scene::Unlock();
}

bool Scene::Back(std::any param) {
  auto& s = S();
  // Pop takes the name out of the history, so each call goes one scene further back; an empty
  // history gives false and starts nothing.
  auto name = s.sceneHistory.Pop();
  if (!name) return false;
  s.moveBackward = true;
  // Starts the routine directly, because ChangeTo would reset moveBackward and the scene being
  // left would enter the history again.
  TaskManager::StartRoutine(CoChangeScene(*name, std::move(param)), "ChangeScene");
  return true;
}

void Scene::AddHistory(const std::string& name) { S().sceneHistory.Add(name); }
void Scene::ClearHistory() { S().sceneHistory.clear(); }
const CircularQuene<std::string>& Scene::History() { return S().sceneHistory; }

std::string Scene::TransitionName() { return S().transition->Name(); }

void Scene::SetTransitionName(const std::string& name) {
  auto& s = S();
  if (name == s.transition->Name()) return;
  auto it = s.transitionDic.find(name);
  Debugger::Assert(it != s.transitionDic.end(), "");
  // An unknown name keeps the transition in use.
  if (it == s.transitionDic.end()) return;
  s.transition = it->second.get();
  engine::Log::Info("New transition name - " + name);
}

float Scene::SceneChangeTime() { return S().sceneChangeTime; }
// Negative times are raised to zero, so neither half of a change can get a negative duration.
void Scene::SetSceneChangeTime(float value) { S().sceneChangeTime = std::max(0.0f, value); }
bool Scene::IsLocked() { return S().isLocked; }
void Scene::SetIsLocked(bool value) { S().isLocked = value; }
bool Scene::IsSceneChanging() { return S().isSceneChanging; }
void Scene::SetIsSceneChanging(bool value) { S().isSceneChanging = value; }
Scene::Member Scene::CurrentScene() { return S().currentScene.Get(); }
Scene::Member Scene::CurrentPopup() { return S().currentPopup.Get(); }
float Scene::popupBaseDepth() { return S().popupBaseDepth; }
bool Scene::moveBackward() { return S().moveBackward; }
bool Scene::hasEnteredFirstScene() { return S().hasEnteredFirstScene; }
std::function<void()>& Scene::onSceneEntered() { return S().onSceneEntered; }
namespace {
struct ChangeHooks {
  std::function<void(const std::string&, const std::any&)> onChangeAsked;
};
}  // namespace

std::function<void(const std::string&, const std::any&)>& SceneHooks::OnChangeAsked() {
  // The hook is stored as a service of the current world, so a hook set in one world is not called
  // in another.
  return engine::World::Current().Service<ChangeHooks>().onChangeAsked;
}
std::function<void()>& Scene::onSceneLeaved() { return S().onSceneLeaved; }
std::function<void()>& Scene::onPopupOpened() { return S().onPopupOpened; }
std::function<void()>& Scene::onPopupClosed() { return S().onPopupClosed; }
float Scene::LoadingProgress() { return S().loadingProgress; }
void Scene::SetLoadingProgress(float value) { S().loadingProgress = value; }

// --- locks and curtains --------------------------------------------------------

void Scene::SetOverlayCurtains(bool isOn) {
  // Overlays that are not showing are left alone.
  for (auto& [name, ov] : S().overlayCache)
    if (ov && ov->activeInHierarchy()) SetCurtain(ov.Get(), isOn);
}

void Scene::Lock(bool enableCurtain, const std::string& message) {
  auto& s = S();
  // A pop-up takes the curtain alone; otherwise the scene and its visible overlays are covered
  // together.
  if (s.currentPopup) {
    SetCurtain(s.currentPopup.Get(), true);
  } else if (s.currentScene) {
    SetCurtain(s.currentScene.Get(), true);
    SetOverlayCurtains(true);
  }
  ZarnModule::Core::ScreenLock::Lock(enableCurtain, message);
  // This is a flag and not a count: one Unlock clears it, however many Lock calls came before.
  s.isLocked = true;
}

void Scene::Unlock() {
  auto& s = S();
  // The branch depends on what is current now, not on what was current at Lock. If a pop-up opened
  // in between, its curtain is the one lifted.
  if (s.currentPopup) {
    SetCurtain(s.currentPopup.Get(), false);
  } else if (s.currentScene) {
    SetCurtain(s.currentScene.Get(), false);
    SetOverlayCurtains(false);
  }
  ZarnModule::Core::ScreenLock::Unlock();
  s.isLocked = false;
}

Scene::Member Scene::GetCurtain(Member sceneMember) {
  Debugger::Assert(HasHandler(sceneMember), "");
  auto* t = sceneMember ? sceneMember->transform().Find("curtain") : nullptr;
  Debugger::Assert(t && t->gameObject()->GetComponent<engine::BoxCollider>(), "");
  return t ? t->gameObject() : nullptr;
}

// Blocks or frees touches on one scene, pop-up or overlay through its "curtain" child. The curtain
// and the camera are needed for switching off as well; if either is missing, nothing changes and
// no message is sent.
void Scene::SetCurtain(Member sceneMember, bool isOn) {
  Debugger::Assert(sceneMember != nullptr, "sceneMember is null");
  if (!sceneMember) return;
  Member curtain = GetCurtain(sceneMember);
  Debugger::Assert(curtain != nullptr, "curtain is null");
  if (!curtain) return;
  engine::Camera* cam = CamOf(sceneMember);
  Debugger::Assert(cam != nullptr, "cam is null");
  if (!cam) return;
  auto* box = curtain->GetComponent<engine::BoxCollider>();
  Debugger::Assert(box != nullptr, "boxCol is null");
  if (!box) return;
  if (isOn) {
    if (auto* kit = cam->gameObject()->GetComponent<engine::SpriteKitCamera>()) {
      const engine::Rect e = kit->ScreenExtents();
      // The box is 1.2 times the view, so touches at the very edge are caught too: a 10 by 16 view
      // gets a box of 12 by 19.2.
      box->size = {e.width * 1.2f, e.height * 1.2f, 1.2f};
      // A bottom-left origin puts zero in the corner, so the box is shifted by half the view to
      // cover it.
      if (kit->SettingsRoot().origin == engine::SpriteKitCamera::Origin::BottomLeft)
        box->center = {e.width / 2, e.height / 2, 0};
    } else {
      // orthographicSize is half the height: size 5 at aspect 0.5 is a 5 by 10 view and a 6 by 12
      // box.
      box->size = {2 * cam->orthographicSize * cam->aspect() * 1.2f, 2 * cam->orthographicSize * 1.2f, 1.2f};
    }
  }
  // The member hears of the change just before the curtain object itself switches.
  Send(sceneMember, "OnCurtainActive", isOn, false);
  curtain->SetActive(isOn);
}

// --- back key ----------------------------------------------------------------

bool Scene::EnableAndroidEscapeEvent() { return S().enableAndroidEscapeEvent; }

void Scene::SetEnableAndroidEscapeEvent(bool value) {
  auto& s = S();
  // The old handler is removed first, so enabling twice does not check the key twice per frame. A
  // stored 0 means none is registered.
  if (s.escapeHandler) engine::Input::RemoveInputHandler(s.escapeHandler);
  s.escapeHandler = value ? engine::Input::AddInputHandler([] { EscapeCheck(); }) : 0;
  s.enableAndroidEscapeEvent = value;
}

void Scene::EscapeCheck() {
  auto& s = S();
  // Time is added before the early returns, so time spent locked counts towards the interval as
  // well.
  s.passTime += engine::World::Current().clock().deltaTime();
  if (s.isLocked) return;
  if (engine::Application::platform() != engine::RuntimePlatform::Android && !engine::Application::isEditor()) return;
  if (!engine::Input::BackKeyReleased()) return;
  // A release that comes too soon after the last accepted one is dropped without restarting the
  // timer, so repeated tapping cannot postpone the next accepted press.
  if (s.passTime >= ESCAPE_TIME_INTERVAL) {
    s.passTime = 0;
    Escape();
  }
}

void Scene::Escape() {
  auto& s = S();
  // The pop-up answers before the scene beneath it, so one press closes or handles just the top
  // level.
  Member target = s.currentPopup ? s.currentPopup.Get() : s.currentScene.Get();
  if (!target) {
    engine::Log::Warning("Escape : Does not response any scene or popup.");
    return;
  }
  Send(target, "OnEscape", {}, false);
}
