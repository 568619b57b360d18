#pragma once
// The world owns every object, the clock, the frame loop, the task scheduler, the load phases
// and per-world services (the game's static state included): a fresh world is a fresh game.
// Several worlds may exist side by side; a Scope makes one current on its thread.
#include <coroutine>
#include <filesystem>
#include <functional>
#include <map>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/load_phases.h"
#include "engine/time/clock.h"

namespace engine {

class PrefsStore;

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

  // Makes a world current on this thread and restores the previous one when it ends. Scopes
  // nest strictly; one that ends out of order stops the program (checked in every build). A
  // world is current from its construction until its end; Tick and the application events open
  // a scope of their own, so a world always runs as the current one.
  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* world_;
  };

  // The current world of this thread; stops the program when there is none.
  static World& Current();
  static World* CurrentOrNull();

  // Thread-safe: queues work for the owner thread; it runs there, inside this world, on the next
  // Tick (before the input refresh) or at the next RunPosted.
  void Post(std::function<void()> work);
  // Runs the queued work now; owner thread only. Returns how many ran.
  size_t RunPosted();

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
  // with the world (after its objects), in reverse order of creation. This is where the game's
  // static state lives. Looked up by a dense per-type index (one function-local static per type,
  // so same-named types in different anonymous namespaces stay apart).
  template <class T>
  static size_t ServiceIndex() {
    static const size_t index = NextServiceIndex();
    return index;
  }

  // Safe from any thread: lookups are lock-free and creation is serialised. What a service
  // holds is its own business; only the owner thread may touch objects.
  template <class T>
  T& Service() {
    const size_t i = ServiceIndex<T>();
    if (i < kMaxServices)
      if (void* p = services_[i].load(std::memory_order_acquire)) return *static_cast<T*>(p);
    return *static_cast<T*>(MakeService(i, [] {
      return std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    }));
  }
  template <class T>
  T* FindService() {
    const size_t i = ServiceIndex<T>();
    return i < kMaxServices ? static_cast<T*>(services_[i].load(std::memory_order_acquire)) : nullptr;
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
  // Per frame pass, the components that may have work there, creation order: every component
  // until its pass method turns out to be the base's. Emptied slots are null until the
  // outermost Tick ends.
  std::vector<Component*> passes_[Component::kPassCount];
  bool passesDirty_ = false;
  int tickDepth_ = 0;
  std::vector<Object*> destroyQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Pending> pending_;
  std::map<int, std::pair<FramePhase, std::function<void()>>> hooks_;
  int nextHookKey_ = 1;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  int newObjectScene_ = 0;
  bool tearingDown_ = false;
  static constexpr size_t kMaxServices = 1024;
  std::unique_ptr<std::atomic<void*>[]> services_;  // by ServiceIndex
  std::recursive_mutex serviceLock_;                // a service's constructor may make others
  std::mutex postedLock_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::shared_ptr<void>> serviceOrder_;

  static size_t NextServiceIndex();
  void* MakeService(size_t index, std::shared_ptr<void> (*make)());
  void TearDown();
  void RunHooks(FramePhase phase);
  void ResumeTasks();
  void ResumeRoutines(bool endOfFrame);
  void FlushDestroyQueue();
  void DestroyNow(Object* obj);
  void DestroyObjectTree(GameObject* go);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void CompactOrder();
  void CompactPasses();
  // After c's call in slot i of pass p: an idle c leaves the list.
  void DropIfIdle(Component::Pass p, size_t i, Component* c);
};

}  // namespace engine
