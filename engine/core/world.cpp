/*
 * Runs a world: it owns the game objects, calls component methods frame by frame, resumes
 * coroutines and destroys objects. Tick drives it all, from posted work and input hooks through
 * the fixed, update, late and GUI passes to the destroy queue. Components leaving a pass have
 * their slot nulled, and the lists are compacted only when no Tick is open, so loops by index stay
 * valid. The current world is the top of a per-thread stack, which Scope objects must push and pop
 * in strict nesting. Services are made on demand and ended in reverse order.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeindex>
#include <unordered_map>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/threads.h"
#include "engine/prefs/prefs_store.h"

namespace engine {

namespace {

// The current world of each thread is the top of its scope stack.
thread_local std::vector<World*> t_scopes;

[[noreturn]] void Fatal(const char* what) {
  std::fprintf(stderr, "engine: %s\n", what);
  std::abort();
}

// A callback that throws ends only itself: the error is logged under the component's type name and
// the pass goes on. Only exceptions derived from std::exception are caught.
template <class F>
void Guarded(Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Write(LogType::Exception, c->TypeName() + ": " + e.what());
  }
}

// The component types found idle in a pass (their base method ran): their later instances
// join only the passes where they may have work (and the Update pass until they start).
struct IdleTypes {
  std::unordered_map<std::type_index, uint8_t> bits;
};

}  // namespace

World::World() : World(Options{}) {}

// The trailing () on the services array sets each slot to null, which MakeService reads as not
// made yet.
World::World(Options options)
    : options_(std::move(options)),
      ownerThreadId_(ManagedThreadId()),
      clock_(options_.manualClock),
      services_(new std::atomic<void*>[kMaxServices]()) {
  // The new world is current on this thread at once, without a Scope, and this entry stays until
  // the destructor removes it.
  t_scopes.push_back(this);
}

World::~World() {
  {
    // Callbacks and service destructors may ask for the current world, and another one could be on
    // top of the stack.
    Scope scope(*this);
    TearDown();
  }
  // The world's own entry, which need not be on top: worlds may end in any order, but never
  // inside a scope of theirs that is still open.
  auto own = std::find(t_scopes.rbegin(), t_scopes.rend(), this);
  if (own == t_scopes.rend()) Fatal("a world ended on a thread other than its own");
  // base() of a reverse iterator points one past its element, hence the extra step. In the stack
  // [A, B] with own at A, own.base() is B and std::next(own).base() is A.
  t_scopes.erase(std::next(own).base());
  if (std::find(t_scopes.begin(), t_scopes.end(), this) != t_scopes.end())
    Fatal("a world ended while a scope of it was open");
}

World::Scope::Scope(World& world) : world_(&world) { t_scopes.push_back(world_); }

World::Scope::~Scope() {
  if (t_scopes.empty() || t_scopes.back() != world_) Fatal("world scopes ended out of order");
  t_scopes.pop_back();
}

void World::TearDown() {
  // Makes DestroyObjectTree leave objects_ alone; the whole list is cleared once the roots are
  // done.
  tearingDown_ = true;
  // Objects first (their OnDestroy may still use services), then waiting work, then services.
  for (auto& go : std::vector<std::shared_ptr<GameObject>>(objects_))
    if (!go->IsDestroyed() && !go->parent()) DestroyObjectTree(go.get());
  objects_.clear();
  routines_.clear();
  // Destroying a suspended coroutine runs the destructors of its locals, which may reach this
  // world, so the list is moved out first. The waiting coroutines are not resumed.
  auto pending = std::move(pending_);
  for (auto& p : pending) p.handle.destroy();
  hooks_.clear();
  // With the slots null, MakeService creates a new object for a late request instead of returning
  // one already destroyed.
  for (size_t i = 0; i < kMaxServices; ++i) services_[i].store(nullptr, std::memory_order_release);
  prefs_.reset();
  // A service's destructor may still make one; it ends too, in its turn.
  while (!serviceOrder_.empty()) {
    // Taken off the list before it is destroyed: a service made by its destructor is appended, and
    // a later pop_back would remove that one instead.
    auto last = std::move(serviceOrder_.back());
    serviceOrder_.pop_back();
    last.reset();
  }
}

bool World::IsOwnerThread() const { return ManagedThreadId() == ownerThreadId_; }

World& World::Current() {
  if (t_scopes.empty()) Fatal("no current world on this thread");
  return *t_scopes.back();
}

// Counts for the whole process, not per world. Each call uses up an index, and MakeService aborts
// on one that reaches kMaxServices.
size_t World::NextServiceIndex() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

void* World::MakeService(size_t index, std::shared_ptr<void> (*make)()) {
  if (index >= kMaxServices) Fatal("more service types than World::kMaxServices");
  std::lock_guard lock(serviceLock_);
  // Checked again under the lock, since another thread may have made the service while this one
  // waited.
  if (void* p = services_[index].load(std::memory_order_acquire)) return p;
  auto holder = make();
  void* raw = holder.get();
  serviceOrder_.push_back(std::move(holder));
  // Published last, with release order, so a thread that loads the pointer with acquire also sees
  // the finished object.
  services_[index].store(raw, std::memory_order_release);
  return raw;
}

World* World::CurrentOrNull() { return t_scopes.empty() ? nullptr : t_scopes.back(); }

void World::Post(std::function<void()> work) {
  std::lock_guard lock(postedLock_);
  posted_.push_back(std::move(work));
}

size_t World::RunPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedLock_);
    // Swapped out under the lock and run without it, so work may call Post itself. What it posts
    // waits for the next call.
    work.swap(posted_);
  }
  Scope scope(*this);
  for (auto& w : work) {
    try {
      if (w) w();
    } catch (const std::exception& e) {
      Log::Write(LogType::Exception, std::string("posted work: ") + e.what());
    }
  }
  // Empty functions are skipped above but still counted here.
  return work.size();
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto go = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  // A child gets the current target scene too, not its parent's. Unloading looks only at the
  // handle of the root.
  raw->sceneHandle = newObjectScene_;
  objects_.push_back(std::move(go));
  if (parent) raw->transform().SetParent(&parent->transform(), false);
  return raw;
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  while (go->parent()) go = go->parent();  // applies to the root, as the engine does
  go->dontDestroyOnLoad_ = true;
}

// Marks now, destroys later: the flags on the whole subtree hide it from Find and the passes at
// once, while OnDisable and OnDestroy wait for FlushDestroyQueue. A repeated call, or one for a
// descendant already marked, does nothing.
void World::Destroy(Object* obj) {
  if (!obj || obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    for (auto* d : go->Descendants(true)) d->destroyRequested_ = true;
  }
  destroyQueue_.push_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  // Tests destroyed_ rather than destroyRequested_, so an object that is only queued can still be
  // destroyed right away.
  if (!obj || obj->destroyed_) return;
  obj->destroyRequested_ = true;
  DestroyNow(obj);
}

void World::DestroyNow(Object* obj) {
  if (obj->destroyed_) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObjectTree(go);
    CompactOrder();
    return;
  }
  auto* c = static_cast<Component*>(obj);
  // Read now, because erasing the component below may free it.
  GameObject* owner = c->gameObject_;
  c->destroyRequested_ = true;
  if (c->enableCalled_) {
    // Cleared before the callback, so a nested destruction does not call OnDisable twice.
    // OnDisable runs only after an enable, OnDestroy only after an awake.
    c->enableCalled_ = false;
    c->StopAllCoroutines();
    Guarded(c, [&] { c->OnDisable(); });
  }
  if (c->awoken_) Guarded(c, [&] { c->OnDestroy(); });
  // A second time, as OnDisable or OnDestroy may have started new coroutines.
  c->StopAllCoroutines();
  c->destroyed_ = true;
  // The order and pass lists hold raw pointers, so they must let go before the component is freed.
  UnregisterComponent(c);
  auto& comps = owner->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);  // may free the component
  CompactOrder();
}

// Destroys depth first: children end before the components of their parent.
void World::DestroyObjectTree(GameObject* go) {
  if (go->destroyed_) return;
  // Removing go from objects_ below may drop the last other owner while go is still in use.
  auto keep = std::static_pointer_cast<GameObject>(go->shared_from_this());
  go->destroyRequested_ = true;
  // A copy, because each child takes itself out of children_ as it is destroyed.
  auto kids = go->transform_.children_;
  for (auto* k : kids) DestroyObjectTree(k->owner_);
  for (auto& c : std::vector<std::shared_ptr<Component>>(go->components_)) {
    c->destroyRequested_ = true;
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->StopAllCoroutines();
      Guarded(c.get(), [&] { c->OnDisable(); });
    }
    if (c->awoken_) Guarded(c.get(), [&] { c->OnDestroy(); });
    c->StopAllCoroutines();
    c->destroyed_ = true;
    UnregisterComponent(c.get());
  }
  go->destroyed_ = true;
  if (go->transform_.parent_) {
    auto& s = go->transform_.parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), &go->transform_), s.end());
    go->transform_.parent_ = nullptr;
    go->RefreshHierarchyFlag();
  }
  // Children attached by callbacks after the copy was taken are not destroyed; they become roots.
  for (auto* k : go->transform_.children_) {
    k->parent_ = nullptr;
    k->owner_->RefreshHierarchyFlag();
  }
  go->transform_.children_.clear();
  if (!tearingDown_) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it != objects_.end()) objects_.erase(it);
  }
}

void World::FlushDestroyQueue() {
  // Callbacks may queue more objects, which are destroyed in this same flush.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Keep the objects alive while the queue runs: a parent's destruction frees its children.
    std::vector<std::shared_ptr<Object>> keep;
    for (auto* o : queue)
      if (!o->destroyed_) keep.push_back(o->shared_from_this());
    for (auto& o : keep) DestroyNow(o.get());
  }
}

void World::RegisterComponent(Component* c) {
  c->orderIndex_ = order_.size();
  order_.push_back(c);
  const auto& known = Service<IdleTypes>().bits;
  // typeid gives the dynamic type only once construction is complete, so a component must not be
  // registered from its base constructor.
  const auto it = known.find(typeid(*c));
  c->idlePasses_ = it == known.end() ? 0 : it->second;
  for (int p = 0; p < Component::kPassCount; ++p) {
    // The Update list is joined even by idle types, since Start is called from that pass.
    if (p != Component::kUpdatePass && (c->idlePasses_ & (1u << p))) {
      // Larger than any list index, so the range check in UnregisterComponent fails for a pass
      // never joined.
      c->passSlot_[p] = UINT32_MAX;
      continue;
    }
    c->passSlot_[p] = static_cast<uint32_t>(passes_[p].size());
    passes_[p].push_back(c);
  }
}

void World::UnregisterComponent(Component* c) {
  if (c->orderIndex_ < order_.size() && order_[c->orderIndex_] == c) {
    order_[c->orderIndex_] = nullptr;
    orderDirty_ = true;
  }
  // The slot must still hold c, as a dropped component keeps its old number. If A leaves slot 0
  // and compaction moves B from 1 to 0, unregistering A finds B there and leaves it.
  for (int p = 0; p < Component::kPassCount; ++p)
    if (auto& list = passes_[p]; c->passSlot_[p] < list.size() && list[c->passSlot_[p]] == c) {
      list[c->passSlot_[p]] = nullptr;
      passesDirty_ = true;
    }
}

// Removes a component from a pass it is marked idle for and records this for its type, which
// RegisterComponent consults. Instances already in the list leave one by one, after their own
// call.
void World::DropIfIdle(Component::Pass p, size_t i, Component* c) {
  // A slot emptied meanwhile means c is gone: it is not read.
  if (passes_[p][i] == c && (c->idlePasses_ & (1u << p))) {
    passes_[p][i] = nullptr;
    passesDirty_ = true;
    Service<IdleTypes>().bits[typeid(*c)] |= static_cast<uint8_t>(1u << p);
  }
}

void World::CompactPasses() {
  // An open Tick, possibly an outer one, walks these lists by index; moving entries would make it
  // skip components.
  if (!passesDirty_ || tickDepth_ > 0) return;
  for (int p = 0; p < Component::kPassCount; ++p) {
    auto& list = passes_[p];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      // Entries shift down in order: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1.
      list[r]->passSlot_[p] = static_cast<uint32_t>(w);
      list[w++] = list[r];
    }
    list.resize(w);
  }
  passesDirty_ = false;
}

void World::CompactOrder() {
  if (!orderDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < order_.size(); ++r) {
    if (!order_[r]) continue;
    // Keeps orderIndex_ equal to the position, which UnregisterComponent needs to find the entry.
    order_[r]->orderIndex_ = w;
    order_[w++] = order_[r];
  }
  order_.resize(w);
  orderDirty_ = false;
}

// The first match in creation order wins; inactive objects and those marked for destruction are
// passed over.
GameObject* World::Find(const std::string& exactName) const {
  for (auto& go : objects_)
    if (!go->IsDestroyRequested() && go->name() == exactName && go->activeInHierarchy()) return go.get();
  return nullptr;
}

// An empty part matches every active object not marked for destruction.
std::vector<GameObject*> World::FindAllContaining(const std::string& part) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyRequested() && go->activeInHierarchy() && go->name().find(part) != std::string::npos)
      out.push_back(go.get());
  return out;
}

// Includes roots whose destruction is requested but not yet done. The result is a separate list,
// so callers may destroy while walking it.
std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyed() && !go->parent()) out.push_back(go.get());
  return out;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyed()) out.push_back(go.get());
  return out;
}

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  const int key = nextHookKey_++;
  hooks_.emplace(key, std::make_pair(phase, std::move(hook)));
  return key;
}

void World::RemoveFrameHook(int key) { hooks_.erase(key); }

void World::RunHooks(FramePhase phase) {
  // Copied so that hooks may add or remove hooks; one removed by an earlier hook still runs this
  // time.
  std::vector<std::function<void()>> run;
  for (auto& [key, h] : hooks_)
    if (h.first == phase) run.push_back(h.second);
  for (auto& h : run) h();
}

void World::AdvanceRoutine(RoutineState& r) {
  if (r.done || !r.handle) return;
  r.running = true;
  r.handle.resume();
  r.running = false;
  // Already done here means the routine was ended during its own resume, so only Finish remains.
  if (r.done) {
    r.Finish();
    return;
  }
  // Suspended at another yield: it stays in routines_ for a later pass.
  if (!r.handle.done()) return;
  if (auto err = r.handle.promise().error) {
    // Rethrown only to get at the message; nothing escapes to the caller.
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      Log::Write(LogType::Exception, e.what());
    } catch (...) {
      Log::Write(LogType::Exception, "unknown exception in routine");
    }
  }
  r.Finish();
}

void World::ResumeRoutines(bool endOfFrame) {
  const int frame = clock_.frameCount();
  const double now = clock_.timeAsDouble();
  // Routines started during the loop lie beyond n and wait for the next call.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto r = routines_[i];  // keep alive while it runs
    if (r->done) continue;
    bool ready = false;
    switch (r->wait) {
      case RoutineState::Wait::Frame:
        ready = !endOfFrame && frame > r->yieldFrame;
        break;
      case RoutineState::Wait::Seconds:
        // The frame test makes even a wait of 0 seconds last until the next frame.
        ready = !endOfFrame && frame > r->yieldFrame && now >= r->resumeAt;
        break;
      case RoutineState::Wait::EndOfFrame:
        ready = endOfFrame;
        break;
      case RoutineState::Wait::Other:
        // No frame test here: if the awaited routine finished earlier in this pass, the waiter
        // goes on in the same frame.
        ready = !endOfFrame && (!r->other || r->other->done);
        break;
    }
    if (ready) {
      // Cleared before the resume, because the body may set a new routine to wait for.
      r->other.reset();
      AdvanceRoutine(*r);
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->done; }),
                  routines_.end());
}

void World::ScheduleNextFrame(std::coroutine_handle<> h) {
  // A time of -1 means no time limit, so only the frame test applies.
  pending_.push_back({h, clock_.frameCount(), -1, false, nullptr});
}

void World::ScheduleAfter(std::coroutine_handle<> h, double seconds, bool realtime) {
  const double base = realtime ? clock_.realtimeSinceStartup() : clock_.timeAsDouble();
  // Called at time 2.0 with 0.5 seconds, it resumes in the first later frame whose time is at
  // least 2.5.
  pending_.push_back({h, clock_.frameCount(), base + seconds, realtime, nullptr});
}

// The predicate is first tested in a later frame, then once per ResumeTasks until true. It must
// not schedule work, as it runs while pending_ is being walked.
void World::ScheduleWhen(std::coroutine_handle<> h, std::function<bool()> pred) {
  pending_.push_back({h, clock_.frameCount(), -1, false, std::move(pred)});
}

void World::ResumeTasks() {
  if (pending_.empty()) return;
  const int frame = clock_.frameCount();
  std::vector<std::coroutine_handle<>> ready;
  std::vector<Pending> waiting;
  waiting.reserve(pending_.size());
  for (auto& p : pending_) {
    bool ok = frame > p.frame;
    if (ok && p.at >= 0) ok = (p.realtime ? clock_.realtimeSinceStartup() : clock_.timeAsDouble()) >= p.at;
    if (ok && p.pred) ok = p.pred();
    if (ok)
      ready.push_back(p.handle);
    else
      waiting.push_back(std::move(p));
  }
  // Stored before any resume, since resumed coroutines add their next wait to pending_ and a later
  // assignment would lose it.
  pending_ = std::move(waiting);
  for (auto h : ready) h.resume();
}

void World::Tick(float dt) {
  Scope scope(*this);
  // Counts nested Ticks. The destructor also runs when an exception leaves Tick, so the depth
  // stays right.
  struct Depth {
    World& w;
    explicit Depth(World& world) : w(world) { ++w.tickDepth_; }
    ~Depth() {
      --w.tickDepth_;
      w.CompactPasses();
    }
  } depth(*this);
  clock_.BeginFrame(dt);
  RunPosted();
  RunHooks(FramePhase::Input);

  // Each pass visits the components of its list when the pass began, in creation order; a list
  // only gains entries at its end and is compacted after the outermost Tick.
  fixedAccumulator_ += clock_.deltaTime();
  // A delta of 0.05 with a step of 0.02 runs two steps and carries about 0.01 over. The step must
  // be positive or the loop does not end.
  while (fixedAccumulator_ >= options_.fixedDeltaTime) {
    fixedAccumulator_ -= options_.fixedDeltaTime;
    auto& fixed = passes_[Component::kFixedPass];
    for (size_t i = 0, n = fixed.size(); i < n; ++i)
      if (auto* c = fixed[i]; c && c->isActiveAndEnabled() && !c->IsDestroyRequested()) {
        Guarded(c, [&] { c->FixedUpdate(); });
        DropIfIdle(Component::kFixedPass, i, c);
      }
    RunHooks(FramePhase::FixedStep);
  }

  auto& update = passes_[Component::kUpdatePass];
  for (size_t i = 0, n = update.size(); i < n; ++i) {
    Component* c = update[i];
    if (!c || !c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
    if (!c->started_) {
      // Set before the call, so neither a nested Tick nor an exception makes Start run again.
      c->started_ = true;
      Guarded(c, [&] { c->Start(); });
      // Start may have destroyed or disabled the component. The slot is compared first, so a
      // component that is gone is not read.
      if (update[i] != c || !c->isActiveAndEnabled()) continue;
    }
    // A type known idle here has only stayed for its Start.
    if (!(c->idlePasses_ & (1u << Component::kUpdatePass))) Guarded(c, [&] { c->Update(); });
    DropIfIdle(Component::kUpdatePass, i, c);
  }

  ResumeRoutines(false);
  ResumeTasks();
  RunHooks(FramePhase::Tweens);

  auto& late = passes_[Component::kLatePass];
  // Components created after the update pass began have not started, so they get no LateUpdate
  // this frame.
  for (size_t i = 0, n = late.size(); i < n; ++i)
    if (auto* c = late[i]; c && c->started_ && c->isActiveAndEnabled() && !c->IsDestroyRequested()) {
      Guarded(c, [&] { c->LateUpdate(); });
      DropIfIdle(Component::kLatePass, i, c);
    }

  // This second call resumes only routines waiting for the end of the frame.
  ResumeRoutines(true);
  RunHooks(FramePhase::EndOfFrame);

  auto& gui = passes_[Component::kGuiPass];
  for (size_t i = 0, n = gui.size(); i < n; ++i)
    if (auto* c = gui[i]; c && c->isActiveAndEnabled() && !c->IsDestroyRequested()) {
      Guarded(c, [&] { c->OnGUI(); });
      DropIfIdle(Component::kGuiPass, i, c);
    }
  RunHooks(FramePhase::Gui);

  // Last, so objects passed to Destroy during the frame remain readable through all its passes.
  FlushDestroyQueue();
  CompactOrder();
}

bool World::TickUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
  Scope scope(*this);
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Tick(dt);
  }
  // One more test after the last frame: 3 frames allow 4 tests, and with maxFrames 0 it tests
  // without ticking.
  return pred();
}

void World::SendApplicationFocus(bool focus) {
  Scope scope(*this);
  // Walks order_ rather than a pass list, so disabled components hear of it too. Those added by a
  // callback do not.
  for (size_t i = 0, n = order_.size(); i < n; ++i)
    if (auto* c = order_[i]; c && !c->IsDestroyRequested()) Guarded(c, [&] { c->OnApplicationFocus(focus); });
}

void World::SendApplicationPause(bool paused) {
  Scope scope(*this);
  for (size_t i = 0, n = order_.size(); i < n; ++i)
    if (auto* c = order_[i]; c && !c->IsDestroyRequested())
      Guarded(c, [&] { c->OnApplicationPause(paused); });
}

// The first handler to return false stops the quit and later ones are not asked; empty handlers
// count as consent. Only a flag is set here.
void World::RequestQuit() {
  // A copy: a handler may change the list while it answers.
  const auto handlers = Application::Settings().wantsToQuit;
  for (const auto& wants : handlers)
    if (wants && !wants()) return;
  quitRequested_ = true;
}

void World::SendApplicationQuit() {
  Scope scope(*this);
  for (size_t i = 0, n = order_.size(); i < n; ++i)
    if (auto* c = order_[i]; c && !c->IsDestroyRequested()) Guarded(c, [&] { c->OnApplicationQuit(); });
  // After the callbacks, so values they store are saved as well.
  prefs().Save();
}

// Opens the store at first use. A failure is logged once, and the store is still returned.
PrefsStore& World::prefs() {
  if (!prefs_) {
    prefs_ = std::make_unique<PrefsStore>(options_.prefsPath, PrefsStore::Mode::ReadWrite, &clock_);
    if (!prefs_->IsOpen()) Log::Error(prefs_->error());
  }
  return *prefs_;
}

}  // namespace engine
