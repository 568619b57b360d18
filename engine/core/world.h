#pragma once
// The world owns every object, the clock, the frame loop, the task scheduler, the load phases
// and per-world services. Tests make a fresh one each; exactly one is current at a time.
#include <coroutine>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/load_phases.h"
#include "engine/prefs/prefs_store.h"
#include "engine/time/clock.h"

namespace engine {

// Per-frame passes that engine modules hook into, in frame order.
enum class FramePhase { Input, FixedStep, Tweens, EndOfFrame, Gui };

class World {
 public:
  struct Options {
    bool manualClock = true;
    std::filesystem::path resourcesRoot = "assets/Resources";
    float fixedDeltaTime = 0.02f;
    // Preference store file; empty keeps preferences in memory only.
    std::filesystem::path prefsPath;
  };

  World();
  explicit World(Options options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  const Options& options() const { return options_; }
  // Managed id of the thread that made the world; only that thread may touch its objects.
  int ownerThreadId() const { return ownerThreadId_; }
  bool IsOwnerThread() const;
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  LoadPhases& loadPhases() { return loadPhases_; }
  PrefsStore& prefs();

  // Objects.
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  void Destroy(Object* obj);  // deferred to the end of the frame
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(GameObject* go);
  bool IsDontDestroyOnLoad(const GameObject* go) const { return go && go->dontDestroyOnLoad_; }
  // Scene handle that new top-level objects belong to (set by the scene manager).
  void SetNewObjectScene(int handle) { newObjectScene_ = handle; }
  int NewObjectScene() const { return newObjectScene_; }

  // Lookup.
  GameObject* Find(const std::string& exactName) const;                       // active objects only
  std::vector<GameObject*> FindAllContaining(const std::string& part) const;  // active only
  std::vector<GameObject*> RootObjects() const;                               // creation order, active or not
  std::vector<GameObject*> AllObjects() const;                                // creation order, live objects
  template <class T>
  T* FindObjectOfType() const {
    for (auto* c : order_)
      if (c && c->isActiveAndEnabled())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* c : order_)
      if (c && !c->IsDestroyRequested() && (includeInactive || c->isActiveAndEnabled()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

  // One frame: count, input, fixed steps, Update, routines, tasks, tweens, LateUpdate,
  // end of frame, GUI, deferred destruction.
  void Tick(float dt);
  // Ticks until pred() holds or maxFrames pass; returns whether pred() held.
  bool TickUntil(const std::function<bool()>& pred, int maxFrames = 10000, float dt = 1.0f / 60);

  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int key);

  // Application events, delivered to every live component in creation order.
  void SendApplicationFocus(bool focus);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();  // then saves the preference store
  // Asks Application::Settings().wantsToQuit first; any false answer cancels the quit.
  void RequestQuit();
  bool IsQuitRequested() const { return quitRequested_; }

  // Task scheduling (awaitables in engine/task).
  void ScheduleNextFrame(std::coroutine_handle<> h);
  void ScheduleAfter(std::coroutine_handle<> h, double scaledSeconds, bool realtime = false);
  void ScheduleWhen(std::coroutine_handle<> h, std::function<bool()> pred);

  // A per-world singleton of any default-constructible type, made on first use and destroyed
  // with the world (after its objects), in reverse order of creation.
  // Keyed by a per-type address rather than typeid: with clang, typeid of same-named types in
  // different anonymous namespaces compares equal, which would merge unrelated services.
  template <class T>
  static const void* ServiceKey() {
    static const char key = 0;
    return &key;
  }

  template <class T>
  T& Service() {
    auto it = services_.find(ServiceKey<T>());
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    auto holder = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(holder.get());
    services_.emplace(ServiceKey<T>(), holder);
    serviceOrder_.push_back(std::move(holder));
    return *raw;
  }
  template <class T>
  T* FindService() {
    auto it = services_.find(ServiceKey<T>());
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Routine bookkeeping (used by Component).
  void RegisterRoutine(std::shared_ptr<RoutineState> r) { routines_.push_back(std::move(r)); }
  void AdvanceRoutine(RoutineState& r);

 private:
  friend class GameObject;
  friend class Component;

  struct Pending {
    std::coroutine_handle<> handle;
    int frame;
    double at;  // NaN-free: < 0 means no time condition
    bool realtime;
    std::function<bool()> pred;
  };

  Options options_;
  int ownerThreadId_;
  Clock clock_;
  LoadPhases loadPhases_;
  std::unique_ptr<PrefsStore> prefs_;
  std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
  std::vector<Component*> order_;                     // components, creation order
  bool orderDirty_ = false;
  std::vector<Object*> destroyQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Pending> pending_;
  std::map<int, std::pair<FramePhase, std::function<void()>>> hooks_;
  int nextHookKey_ = 1;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  int newObjectScene_ = 0;
  bool tearingDown_ = false;
  std::unordered_map<const void*, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;

  void RunHooks(FramePhase phase);
  void ResumeTasks();
  void ResumeRoutines(bool endOfFrame);
  void FlushDestroyQueue();
  void DestroyNow(Object* obj);
  void DestroyObjectTree(GameObject* go);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void CompactOrder();
};

}  // namespace engine
