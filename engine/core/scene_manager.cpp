/*
 * Keeps scenes in a table by integer handle and their builders by name. A load first reserves an
 * entry with Begin, then Activate runs the builder while new objects are stamped with that handle.
 * LoadScene does both in one call, while LoadSceneAsync leaves the second step to AdvanceLoads,
 * which runs as an Input hook. SceneHandle holds only the number and asks the current world's
 * manager on each query, so it needs a current world. Unloading finds a scene's objects by the
 * handle stamped on their roots.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"

namespace engine {

SceneManager::SceneManager() {
  // Handle 0 matches the initial active_, and Begin hands out numbers from 1, so the two cannot
  // collide.
  scenes_[0] = {"", true};  // the scene the world starts in
  World::Current().AddFrameHook(FramePhase::Input, [this] { AdvanceLoads(); });
}

SceneManager& SceneManager::Get() { return World::Current().Service<SceneManager>(); }

bool SceneHandle::IsValid() const {
  auto& sm = SceneManager::Get();
  // An async scene that has only begun is already valid here, while isLoaded is still false.
  return sm.scenes_.count(handle_) != 0;
}

bool SceneHandle::isLoaded() const {
  auto& sm = SceneManager::Get();
  auto it = sm.scenes_.find(handle_);
  return it != sm.scenes_.end() && it->second.loaded;
}

std::string SceneHandle::name() const {
  auto& sm = SceneManager::Get();
  auto it = sm.scenes_.find(handle_);
  return it == sm.scenes_.end() ? std::string() : it->second.name;
}

std::vector<GameObject*> SceneHandle::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (!isLoaded()) return out;
  for (auto* go : World::Current().RootObjects())
    if (go->sceneHandle == handle_ && !go->IsDestroyRequested() && !World::Current().IsDontDestroyOnLoad(go))
      out.push_back(go);
  return out;
}

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::RegisterDescription(const std::string& name, const std::string& json, std::string* error) {
  std::string why;
  auto desc = SceneDescription::Parse(name, json, &why);
  if (!desc) {
    Log::Error(why);
    if (error) *error = why;
    return false;
  }
  // Copies of the builder share one parsed tree instead of each copying the JSON.
  auto shared = std::make_shared<SceneDescription>(std::move(*desc));
  Register(name, [shared](World& w) { shared->Build(w); });
  return true;
}

int SceneManager::Begin(const std::string& name) {
  // Numbers are not reused, so a handle to an unloaded scene cannot come to mean a later one.
  const int h = nextHandle_++;
  scenes_[h] = {name, false};
  return h;
}

void SceneManager::Activate(int handle, const std::string& name, LoadSceneMode mode) {
  World& w = World::Current();
  // The previous target is put back after the build, so an additive load does not redirect objects
  // made later.
  const int before = w.NewObjectScene();
  w.SetNewObjectScene(handle);
  builders_.at(name)(w);
  w.SetNewObjectScene(before);
  // Must come before SetActiveScene, which refuses a scene that is not loaded.
  scenes_[handle].loaded = true;
  if (mode == LoadSceneMode::Single) {
    // The handles are collected first because UnloadScene erases from scenes_. Scenes still
    // loading are among them.
    std::vector<int> others;
    for (auto& [h, s] : scenes_)
      if (h != handle) others.push_back(h);
    // Active before the unloads, so UnloadScene need not pick a successor. The hooks run while the
    // old objects still exist.
    SetActiveScene(SceneHandle(handle));
    RunSwitchHooks();
    for (int h : others) UnloadScene(SceneHandle(h));
    Prefabs::Get().UnloadUnusedAssets();
  }
}

SceneHandle SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return {};
  }
  const int h = Begin(name);
  Activate(h, name, mode);
  return SceneHandle(h);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene = SceneHandle(Begin(name));
  pending_.push_back({op, name, mode, 0});
  return op;
}

void SceneManager::AdvanceLoads() {
  // Builders and hooks run by Activate may start further async loads. Those land in the emptied
  // list and first advance on the next call.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    if (p.op->progress < 0.9f) {
      ++p.frames;
      // With asyncFrames_ at 3 progress goes 0.3, 0.6, 0.9. The last step assigns 0.9f itself, so
      // rounding cannot leave it just below the test that follows.
      p.op->progress = p.frames >= asyncFrames_ ? 0.9f : 0.9f * p.frames / asyncFrames_;
    }
    if (p.op->progress >= 0.9f && p.op->allowSceneActivation && scenes_.count(p.op->scene.handle())) {
      Activate(p.op->scene.handle(), p.name, p.mode);
      p.op->progress = 1;
      p.op->isDone = true;
      continue;
    }
    pending_.push_back(std::move(p));
  }
}

bool SceneManager::SetActiveScene(SceneHandle scene) {
  auto it = scenes_.find(scene.handle());
  if (it == scenes_.end() || !it->second.loaded) return false;
  active_ = scene.handle();
  // Objects created from now on carry this scene's handle.
  World::Current().SetNewObjectScene(active_);
  return true;
}

// The lowest handle wins among equal names, and entries still loading are found too.
SceneHandle SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& [h, s] : scenes_)
    if (s.name == name) return SceneHandle(h);
  return {};
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (auto& [h, s] : scenes_) n += s.loaded;
  return n;
}

bool SceneManager::UnloadScene(SceneHandle scene) {
  auto it = scenes_.find(scene.handle());
  if (it == scenes_.end()) return false;
  if (scene.handle() == active_ && sceneCount() <= 1) {
    Log::Error("Unloading the last loaded scene is not supported");
    return false;
  }
  World& w = World::Current();
  // Destroy only queues, so the objects last until the world flushes its queue. Each root takes
  // its subtree along.
  for (auto* go : w.RootObjects())
    if (go->sceneHandle == scene.handle() && !w.IsDontDestroyOnLoad(go)) w.Destroy(go);
  // Erased before the search below, so the scene cannot be chosen as its own successor. The lowest
  // loaded handle becomes active.
  scenes_.erase(it);
  if (active_ == scene.handle()) {
    for (auto& [h, s] : scenes_)
      if (s.loaded) {
        SetActiveScene(SceneHandle(h));
        break;
      }
  }
  return true;
}

void SceneManager::SwitchActiveScene(SceneHandle next, SceneHandle old) {
  SetActiveScene(next);
  RunSwitchHooks();
  if (old.IsValid() && !(old == next)) UnloadScene(old);
  Prefabs::Get().UnloadUnusedAssets();
}

int SceneManager::AddSwitchHook(std::function<void()> hook, int order) {
  const int key = nextHook_++;
  // The pair sorts by order first, then key: a hook of order 0 and key 2 runs before one of order
  // 10 and key 1.
  switchHooks_.emplace(std::make_pair(order, key), std::move(hook));
  return key;
}

void SceneManager::RemoveSwitchHook(int key) {
  std::erase_if(switchHooks_, [key](auto& e) { return e.first.second == key; });
}

void SceneManager::RunSwitchHooks() {
  // Runs over a copy, so a hook may add or remove hooks. One removed meanwhile still runs this
  // time.
  for (auto& [k, hook] : std::map<std::pair<int, int>, std::function<void()>>(switchHooks_)) hook();
}

}  // namespace engine
