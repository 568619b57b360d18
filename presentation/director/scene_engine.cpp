// Engine-scene replacement and loading, the broadcast to members, camera and object queries,
// and the small scene services (scene description, widget factory, scene-entered event).
#include <algorithm>
#include <cctype>

#include "engine/core/prefabs.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/resources/resources.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "presentation/director/scene.h"
#include "presentation/director/scene_state.h"
#include "presentation/widgets/scene_object_extension.h"

using Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::TaskManager;
using namespace scene_detail;

// Replaces the loaded engine scene and answers lookups about the members in it. A change first
// empties the pop-up queues and stack, then runs a coroutine that covers the old scene, loads one
// or two scenes additively, and hands over to ChangeTo. LoadAdditiveScene does the swap and clears
// currentScene, and the coroutine relies on this before it enters the new member. The broadcast
// and the camera queries read the same shared state, so their results change with that swap.
// Queues go before the stack, because they live in the stack's items and could not be reported
// after it is cleared.
void Scene::ChangeEngineScene(const std::string& engineSceneName, const std::string& sceneName, std::any param,
                              const std::string& loadingScene) {
  ClearQueuePopup();
  ClearPopupStack();
  TaskManager::StartRoutine(CoChangeEngineScene(engineSceneName, sceneName, std::move(param), loadingScene),
                            "ChangeEngineScene");
}

engine::Routine Scene::CoChangeEngineScene(std::string engineSceneName, std::string sceneName, std::any param,
                                           std::string loadingScene) {
  // The director's state is fetched once and used across the yields; isSceneChanging is raised
  // before the first of them, so other code sees the change from its first step.
  auto& s = S();
  s.isSceneChanging = true;
  if (s.currentScene) co_yield TaskManager::StartRoutine(CreateTransition("", false)->CoTransitionOut(0), "Out");
  s.loadingProgress = 0;
  // A loading scene is swapped in first and becomes the active scene, so the next load unloads it
  // as its old scene. The name "PASS" skips this step, and the target then replaces the old scene
  // directly.
  if (loadingScene != "PASS") co_yield TaskManager::StartRoutine(LoadAdditiveScene(loadingScene, 0), "LoadScene");
  // The wait is tied to the transition length: with sceneChangeTime 0.5 the minimum passed on is 1
  // second. The loading scene above passes 0 and so leaves loadingProgress at 0.
  co_yield TaskManager::StartRoutine(LoadAdditiveScene(engineSceneName, 2 * s.sceneChangeTime), "LoadScene");
  Debugger::Assert(!s.currentScene, "");
  // ChangeTo runs only after the swap, when currentScene has been cleared, so it starts without an
  // old member to leave.
  ChangeTo(sceneName, std::move(param));
  if (s.currentScene) co_yield TaskManager::StartRoutine(CreateTransition(sceneName, true)->CoTransitionOut(0), "Out");
}

// Loads a scene beside the active one, waits until it is done, takes the current member out and
// only then switches over. With a positive minTranstionSec it also holds back activation and
// publishes loadingProgress.
engine::Routine Scene::LoadAdditiveScene(std::string sname, float minTranstionSec) {
  auto& s = S();
  auto& sm = engine::SceneManager::Get();
  // Taken before the load, because this handle names the scene to unload at the end.
  const engine::SceneHandle old = sm.GetActiveScene();
  auto op = sm.LoadSceneAsync(sname, engine::LoadSceneMode::Additive);
  if (!op) co_return;  // not registered: the engine logged it
  if (minTranstionSec > 0) {
    // Activation is held back so that a fast load cannot show the new scene before the minimum
    // time has nearly passed.
    op->allowSceneActivation = false;
    float elapsed = 0, a = 0;
    while (a < 0.9f) {
      // Stretches the range 0 to 0.9 over 0 to 1: a value of 0.45 is published as about 0.5.
      s.loadingProgress = std::clamp(a * 1.11111f, 0.0f, 1.0f);
      co_yield nullptr;
      elapsed += engine::World::Current().clock().deltaTime();
      // The slower of clock and load decides. With a minimum of 2 seconds and a load already at
      // 0.9, the loop ends after about 1.8 seconds, since 1.8 / 2 = 0.9.
      a = std::min(elapsed / minTranstionSec, op->progress);
    }
    op->allowSceneActivation = true;
    s.loadingProgress = 1;
  }
  while (!op->isDone) co_yield nullptr;
  const engine::SceneHandle next = sm.GetSceneByName(sname);
  if (!next.IsValid()) {
    engine::Log::Error("nextScene IsValid false");
    co_return;
  }
  // The old member must finish its way out and be dropped from currentScene before the switch,
  // which unloads the engine scene it came from.
  if (s.currentScene) {
    co_yield TaskManager::StartRoutine(s.transition->TranslateOut(s.sceneChangeTime * 0.5f, nullptr), "Out");
    s.currentScene = nullptr;
  }
  // Active scene, pool clear, tweens completed without callbacks, old scene unloaded, assets freed.
  sm.SwitchActiveScene(next, old);
}

// Sends to the current scene, then to the pop-ups from the top of the stack down, then to the
// overlays. The result is true when at least one member passed the carries test; it does not say
// that a method handled the message.
bool Scene::Broadcast(const std::function<bool(Member)>& carries, const std::string& messageName,
                      const std::any& param, bool required) {
  auto& s = S();
  bool sent = false;
  if (s.currentScene && carries(s.currentScene.Get())) {
    s.currentScene->SendMessage(messageName, param, required);
    sent = true;
  }
  // Follow-ups still waiting in an item's queue are not visited, and a stacked pop-up that is
  // inactive is skipped.
  for (auto it = s.popupStack.rbegin(); it != s.popupStack.rend(); ++it) {
    engine::GameObject* p = (*it)->popup.Get();
    if (p && p->activeInHierarchy() && carries(p)) {
      p->SendMessage(messageName, param, required);
      sent = true;
    }
  }
  for (auto& [name, ov] : s.overlayCache)
    if (ov && ov->activeInHierarchy() && carries(ov.Get())) {
      ov->SendMessage(messageName, param, required);
      sent = true;
    }
  return sent;
}

// Looks up the camera on the direct child "cam". A missing handler is only asserted and the lookup
// goes on, while a missing member or child gives null after its assert.
engine::Camera* Scene::GetCamera(Member sceneMember) {
  Debugger::Assert(sceneMember != nullptr, "Scene.GetCamera sceneMember is null");
  if (!sceneMember) return nullptr;
  Debugger::Assert(HasHandler(sceneMember), "");
  auto* t = sceneMember->transform().Find("cam");
  Debugger::Assert(t != nullptr, "");
  if (!t) return nullptr;
  auto* cam = t->gameObject()->GetComponent<engine::Camera>();
  Debugger::Assert(cam != nullptr, "");
  return cam;
}

engine::Camera* Scene::SceneCamera() {
  Debugger::Assert(static_cast<bool>(S().currentScene), "");
  return S().currentScene ? GetCamera(S().currentScene.Get()) : nullptr;
}

engine::Camera* Scene::PopupCamera() {
  Debugger::Assert(static_cast<bool>(S().currentPopup), "");
  return S().currentPopup ? GetCamera(S().currentPopup.Get()) : nullptr;
}

engine::Camera* Scene::TopOverlayCamera() {
  engine::Camera* best = nullptr;
  // Starting at 0 with a strict comparison means that an overlay camera with depth 0 or below is
  // not chosen, and that of two equal depths the first one visited wins.
  float depth = 0;
  for (auto& [name, ov] : S().overlayCache) {
    if (!ov || !ov->activeInHierarchy()) continue;
    if (auto* cam = CamOf(ov.Get()); cam && cam->depth > depth) {
      best = cam;
      depth = cam->depth;
    }
  }
  return best;
}

// A sprite kit camera reports its own extents. Otherwise orthographicSize is half the height, so
// size 5 with aspect 1.5 gives 15 by 10. A null camera gives a default vector.
engine::Vector2 Scene::GetCameraSizeInWorldSpace(engine::Camera* camera) {
  if (!camera) return {};
  if (auto* kit = camera->gameObject()->GetComponent<engine::SpriteKitCamera>()) {
    const engine::Rect e = kit->ScreenExtents();
    return {e.width, e.height};
  }
  return {2 * camera->orthographicSize * camera->aspect(), 2 * camera->orthographicSize};
}

engine::Bounds Scene::GetRenderBound(Member object) {
  if (!object) return {};
  // The box starts as a point at the object's position, so the result contains that point even
  // when no renderer lies near it.
  engine::Bounds b{object->transform().position(), {}};
  for (auto* r : object->GetComponentsInChildren<engine::Renderer>(false))
    if (r->enabled()) b.Encapsulate(r->bounds());
  return b;
}

engine::Bounds Scene::GetBound(Member object) {
  if (!object) return {};
  engine::Bounds b = GetRenderBound(object);
  for (auto* c : object->GetComponentsInChildren<engine::Collider>(false))
    if (c->enabled()) b.Encapsulate(c->bounds());
  // The centre becomes an offset from the object, while the size is unchanged: a box centred at x
  // 12 on an object at x 10 ends with centre x 2. GetRenderBound, in contrast, keeps world
  // coordinates.
  b.center = b.center - object->transform().position();
  return b;
}

bool Scene::IsSceneRoot(Member object) { return HasHandlerTyped<IGameScene>(object); }
// The search starts at the object itself and climbs through its parents, so a scene root returns
// itself.
Scene::Member Scene::FindSceneRoot(Member object) { return FindHandler<IGameScene>(object); }

// The object itself is tested first; among several descendants of the same name the first in
// Descendants order is returned.
Scene::Member Scene::FindInChildren(Member object, const std::string& name) {
  if (!object) return nullptr;
  if (object->name() == name) return object;
  for (auto* d : object->Descendants(false))
    if (d->name() == name) return d;
  return nullptr;
}

// The curtain is taken down for both values of isOn; only the camera follows the flag.
void Scene::TurnOnCamera(Member sceneMember, bool isOn) {
  if (auto* cam = SceneObjectExtension::FindCameraForObject(sceneMember)) cam->SetEnabled(isOn);
  SetCurtain(sceneMember, false);
}

bool Scene::SupportsFastBlur() {
  std::string name = engine::Screen::Settings().graphicsDeviceName;
  // Lower case makes the device name test independent of spelling; the cast to unsigned char keeps
  // tolower defined for bytes above 127.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("adreno") == std::string::npos;
}

// Lays a box collider over the bottom strip of the camera's view, reusing one that is already on
// the camera object, so repeated calls do not pile up colliders.
void Scene::BlockBanner(engine::Camera* camera) {
  if (!camera) return;
  engine::GameObject* go = camera->gameObject();
  auto* box = go->GetComponent<engine::BoxCollider>();
  if (!box) box = go->AddComponent<engine::BoxCollider>();
  constexpr float kBand = 0.078125f;
  if (auto* kit = go->GetComponent<engine::SpriteKitCamera>()) {
    const engine::Rect e = kit->ScreenExtents();
    // Along the bottom edge for both origins: the extents say where the view lies.
    box->size = {e.width, e.height * kBand, 1};
    box->center = {e.x + e.width / 2, e.y + e.height * kBand / 2, 1};
  } else {
    const float o = camera->orthographicSize, a = camera->aspect();
    box->size = {2 * o * a, 2 * o * kBand, 0.1f};
    // The centre sits half a strip above the lower edge. With o = 5 the strip is 0.78125 high and
    // centred at y = -4.609375, so it starts exactly at -5.
    box->center = {0, -(o - kBand * o), 1};
  }
  box->SetEnabled(true);
}

// --- scene services ------------------------------------------------------------

std::optional<OmbCommon::SceneGraph> OmbCommon::SceneGraph::Get() {
  auto asset = engine::Resources::Load("SceneGraph");
  if (!asset) {
    engine::Log::Error("SceneGraph.txt is not exist");
    return std::nullopt;
  }
  std::string error;
  auto json = engine::ParseJson(asset->text(), &error);
  if (!json) {
    engine::Log::Error("SceneGraph: JSON reader parse error: " + error);
    return std::nullopt;
  }
  SceneGraph g;
  try {
    // Absent keys fall back to empty values, so a text without "uScenes" yields an empty graph,
    // not none. A value of the wrong type throws and discards the whole graph, including entries
    // already read.
    for (auto& e : json->value("uScenes", nlohmann::json::array())) {
      EngineScene es;
      es.name = e.value("name", std::string());
      es.scenes = e.value("scenes", std::vector<std::string>{});
      es.popups = e.value("popups", std::vector<std::string>{});
      g.uScenes.push_back(std::move(es));
    }
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error(std::string("SceneGraph: JSON reader error: ") + e.what());
    return std::nullopt;
  }
  return g;
}

engine::GameObject* Widget::CreateObject(const std::string& className) {
  std::string key = className;
  // Removes each occurrence, not just a suffix; 7 is the length of "Handler". "ShopHandler"
  // becomes "Shop" and loads "widgets/Shop".
  for (size_t at; (at = key.find("Handler")) != std::string::npos;) key.erase(at, 7);
  engine::GameObject* tpl = engine::Prefabs::Get().Load("widgets/" + key);  // cached by name once loaded
  if (!tpl) {
    engine::Log::Error("Widget.Create : no template '" + key + "' was found among the resources (widgets/" + key + ")");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(tpl);
  if (!copy) {
    engine::Log::Error("Widget.Create Fail : " + className);
    return nullptr;
  }
  // Position and rotation saved in the template are dropped, so the copy starts at its parent's
  // origin; its scale is left alone.
  copy->transform().localPosition = {0, 0, 0};
  auto& t = copy->transform();
  t.localRotationX = t.localRotationY = t.localRotationZ = 0;
  return copy;
}

namespace {

// Held as a service of the current World, not as a static, so the event reached depends on which
// World is current at the call.
struct GameSceneEvents {
  foundation::Event<> onDidEnter;
};

}  // namespace

foundation::Event<>& ZarnModule::SceneBase::GameSceneEvent::OnDidEnter() {
  return engine::World::Current().Service<GameSceneEvents>().onDidEnter;
}
