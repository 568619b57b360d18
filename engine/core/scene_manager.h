#pragma once
// Engine scenes: registered by name with a builder (code, or a scene description), loaded
// single or additive, synchronously or as an async operation whose progress runs 0..0.9 and
// holds there while activation is not allowed; objects are made at activation.
//
// A switch of engine scene (SwitchActiveScene, and every single load): the new scene becomes
// active; the switch hooks run in registration order (the object pool's clear, the tween
// engine's complete-without-callbacks); the old scene is unloaded (objects marked
// DontDestroyOnLoad stay); unreferenced assets are freed.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_description.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager;

// A loaded (or loading) engine scene; reads invalid once unloaded.
class SceneHandle {
 public:
  SceneHandle() = default;
  explicit SceneHandle(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  friend bool operator==(const SceneHandle&, const SceneHandle&) = default;

 private:
  int handle_ = -1;
};

class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  SceneHandle scene;
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  SceneManager();
  static SceneManager& Get();  // of the current world

  void Register(const std::string& name, Builder builder);
  // Parses now; false with `error` (line and column) when the text is not a description.
  bool RegisterDescription(const std::string& name, const std::string& json, std::string* error = nullptr);
  bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

  // Invalid scene and an engine error when the name is not registered.
  SceneHandle LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

  SceneHandle GetActiveScene() const { return SceneHandle(active_); }
  bool SetActiveScene(SceneHandle scene);
  SceneHandle GetSceneByName(const std::string& name) const;  // invalid when none is loaded
  int sceneCount() const;
  bool UnloadScene(SceneHandle scene);
  void SwitchActiveScene(SceneHandle next, SceneHandle old);

  // Hooks run by ascending order, then registration: the pool clears at 0, tweens complete at 10.
  int AddSwitchHook(std::function<void()> hook, int order = 0);
  void RemoveSwitchHook(int key);

  // Frames an async load takes to reach 0.9 (a setting of the stand-in; at least 1).
  void SetAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }

 private:
  friend class SceneHandle;
  struct SceneData {
    std::string name;
    bool loaded = false;
  };
  struct Pending {
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    LoadSceneMode mode;
    int frames = 0;
  };
  std::map<std::string, Builder> builders_;
  std::map<int, SceneData> scenes_;
  std::vector<Pending> pending_;
  std::map<std::pair<int, int>, std::function<void()>> switchHooks_;  // (order, key)
  void RunSwitchHooks();
  int nextHook_ = 1;
  int nextHandle_ = 1;
  int active_ = 0;
  int asyncFrames_ = 1;

  int Begin(const std::string& name);  // a loading scene entry
  void Activate(int handle, const std::string& name, LoadSceneMode mode);
  void AdvanceLoads();
};

}  // namespace engine
