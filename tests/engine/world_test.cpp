/*
 * Checks the world's object tree and what its tick drives: component callbacks, messages,
 * coroutines, tasks and posted work. Many tests let components append lines to a shared trace as
 * their callbacks run and then compare the whole trace, so both the order and the absence of a
 * call are tested. Frame time moves when a test calls Tick, which makes waits countable: a delay
 * of 0.5 ends on the fifth tick of 0.1. Creating a world makes it the current one, and components
 * and coroutines here reach it through World::Current.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/task/task.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Where components write their lines. SetUp points it at the running test's own vector; a
// component that used it before that would write through null.
std::vector<std::string>* g_trace = nullptr;

struct Tracer : Component {
  std::string id;
  explicit Tracer(std::string i = "c") : id(std::move(i)) {
    // The payload must be exactly a std::string: any_cast throws for a string literal, which is
    // why the tests wrap theirs in std::string.
    OnMessage("Ping", [this](const std::any& a) { g_trace->push_back(id + ":Ping:" + std::any_cast<std::string>(a)); });
  }
  void Awake() override { g_trace->push_back(id + ":Awake"); }
  void OnEnable() override { g_trace->push_back(id + ":OnEnable"); }
  void Start() override { g_trace->push_back(id + ":Start"); }
  void Update() override { g_trace->push_back(id + ":Update"); }
  void LateUpdate() override { g_trace->push_back(id + ":LateUpdate"); }
  void OnDisable() override { g_trace->push_back(id + ":OnDisable"); }
  void OnDestroy() override { g_trace->push_back(id + ":OnDestroy"); }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  // Declared before the world so that it is destroyed after it: callbacks run while the world is
  // torn down still have a vector to write to.
  std::vector<std::string> trace;
  World world;
};

TEST_F(WorldTest, LifeCycleFollowsActivationAndFrames) {
  GameObject* go = world.CreateGameObject("a");
  go->SetActive(false);
  go->AddComponent<Tracer>("x");
  EXPECT_TRUE(trace.empty()) << "an inactive object wakes nothing";
  go->SetActive(true);
  world.Tick(0.1f);
  go->SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"x:Awake", "x:OnEnable", "x:Start", "x:Update", "x:LateUpdate",
                                             "x:OnDisable"}));
}

TEST_F(WorldTest, DestroyIsDeferredAndHandlesReadNone) {
  GameObject* parent = world.CreateGameObject("p");
  GameObject* child = world.CreateGameObject("c", parent);
  auto* comp = child->AddComponent<Tracer>("k");
  engine::Ref<GameObject> ref(child);
  engine::Ref<Tracer> cref(comp);
  // Destroying the parent takes the child along, but not before the tick; until then the
  // references still hold. Afterwards they read as null instead of dangling, for the object and
  // its component alike.
  world.Destroy(parent);
  EXPECT_TRUE(ref) << "alive until the end of the frame";
  world.Tick(0.1f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(cref == nullptr);
  EXPECT_EQ(trace.back(), "k:OnDestroy");
}

TEST_F(WorldTest, MessagesReachActiveObjectsOnly) {
  GameObject* root = world.CreateGameObject("root");
  root->AddComponent<Tracer>("r");
  GameObject* kid = world.CreateGameObject("kid", root);
  kid->AddComponent<Tracer>("k");
  trace.clear();
  root->BroadcastMessage("Ping", std::string("1"));
  kid->SetActive(false);
  trace.clear();
  root->BroadcastMessage("Ping", std::string("2"));
  kid->SendMessage("Ping", std::string("3"));
  EXPECT_EQ(trace, (std::vector<std::string>{"r:Ping:2"}));
}

TEST_F(WorldTest, FindByNameAndSubstring) {
  world.CreateGameObject("MainGameScene");
  world.CreateGameObject("PopupWnd")->SetActive(false);
  EXPECT_NE(world.Find("MainGameScene"), nullptr);
  EXPECT_EQ(world.Find("PopupWnd"), nullptr);
  EXPECT_EQ(world.FindAllContaining("GameScene").size(), 1u);
}

TEST_F(WorldTest, TransformKeepsWorldPoseWhenAsked) {
  GameObject* a = world.CreateGameObject("a");
  a->transform().localPosition = {10, 0, 0};
  a->transform().localScale = {2, 2, 1};
  GameObject* b = world.CreateGameObject("b");
  b->transform().localPosition = {12, 4, 0};
  // The true asks for the world pose to be kept, so the local position is recomputed from the
  // parent's position and scale: (12 - 10) / 2 = 1 and (4 - 0) / 2 = 2.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_EQ(b->transform().localPosition, (engine::Vector3{1, 2, 0}));
  EXPECT_EQ(b->transform().position(), (engine::Vector3{12, 4, 0}));
}

// What activeInHierarchy must say: this object and every ancestor active.
bool WalkedActive(const GameObject* go) {
  // Climbs from the object through its parents to the root, whose null parent ends the loop. It
  // reads only activeSelf and so gives an answer independent of activeInHierarchy.
  for (; go; go = go->parent())
    if (!go->activeSelf()) return false;
  return true;
}

TEST_F(WorldTest, ActiveInHierarchyFollowsActivationReparentingAndDestruction) {
  GameObject* a = world.CreateGameObject("a");
  GameObject* b = world.CreateGameObject("b", a);
  GameObject* c = world.CreateGameObject("c", b);
  GameObject* d = world.CreateGameObject("d", c);
  GameObject* off = world.CreateGameObject("off");
  off->SetActive(false);
  GameObject* e = world.CreateGameObject("e", off);
  std::vector<GameObject*> all{a, b, c, d, off, e};
  // The steps build on each other and must run in this order. They start from a > b > c > d, with
  // e under the inactive off. Turning b off hides b, c and d; moving c under a then brings c and d
  // back. The new child f joins the list while its step runs, so it is checked from then on.
  const std::vector<std::pair<std::string, std::function<void()>>> steps{
      {"inner object off", [&] { b->SetActive(false); }},
      {"grandchild moved out from under it", [&] { c->transform().SetParent(&a->transform()); }},
      {"subtree moved under an inactive parent", [&] { c->transform().SetParent(&off->transform(), false); }},
      {"inactive parent on", [&] { off->SetActive(true); }},
      {"subtree made a root", [&] { c->transform().SetParent(nullptr); }},
      {"active subtree under an inactive object", [&] { c->transform().SetParent(&b->transform()); }},
      {"a leaf off inside an inactive branch", [&] { d->SetActive(false); }},
      {"the branch on again", [&] { b->SetActive(true); }},
      {"the leaf on", [&] { d->SetActive(true); }},
      {"a new child under an inactive object", [&] {
         off->SetActive(false);
         all.push_back(world.CreateGameObject("f", e));
       }},
      {"the root off", [&] { a->SetActive(false); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    for (auto* go : all) EXPECT_EQ(go->activeInHierarchy(), WalkedActive(go)) << what << ": " << go->name();
  }
}

// Turns objects off and moves them while the frame and the activation callbacks run.
struct Switcher : Component {
  std::string id;
  std::function<void()> onUpdate, onEnable, onDisable;
  explicit Switcher(std::string i) : id(std::move(i)) {}
  void OnEnable() override {
    g_trace->push_back(id + ":OnEnable");
    if (auto f = onEnable) f();  // a copy: the callback may clear itself
  }
  void Update() override {
    g_trace->push_back(id + ":Update");
    if (auto f = onUpdate) f();  // a copy: the callback may clear itself
  }
  void OnDisable() override {
    g_trace->push_back(id + ":OnDisable:" + (gameObject()->activeInHierarchy() ? "active" : "inactive"));
    if (auto f = onDisable) f();  // a copy: the callback may clear itself
  }
};

TEST_F(WorldTest, ActivationChangedInsideCallbacksTakesEffectAtOnce) {
  GameObject* first = world.CreateGameObject("first");
  GameObject* branch = world.CreateGameObject("branch");
  GameObject* leaf = world.CreateGameObject("leaf", branch);
  GameObject* parked = world.CreateGameObject("parked");
  parked->SetActive(false);
  auto* s1 = first->AddComponent<Switcher>("s1");
  auto* s2 = leaf->AddComponent<Switcher>("s2");
  auto* s3 = parked->AddComponent<Switcher>("s3");
  world.Tick(0.1f);
  trace.clear();

  // An earlier component turns a later one's branch off: the later one no longer updates.
  s1->onUpdate = [&] {
    // s1 updates before s2, so the leaf's branch is switched off between the two updates of one
    // frame.
    branch->SetActive(false);
    s1->onUpdate = nullptr;
  };
  world.Tick(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"s1:Update", "s2:OnDisable:inactive"}));

  // From the leaf's OnDisable the parked object wakes and the leaf moves under it: each
  // callback sees the tree as it stands.
  trace.clear();
  branch->SetActive(true);
  s2->onDisable = [&] {
    s2->onDisable = nullptr;
    parked->SetActive(true);
    EXPECT_TRUE(parked->activeInHierarchy());
    leaf->transform().SetParent(&parked->transform());
  };
  s3->onEnable = [&] { EXPECT_TRUE(s3->gameObject()->activeInHierarchy()); };
  leaf->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(parked->activeInHierarchy());
  world.Tick(0.1f);
  // Reactivating the branch gives s2:OnEnable; the leaf's switch-off then calls OnDisable, and s3
  // wakes within it. The leaf is itself off when it moves, so in the next frame only s1 and s3
  // update.
  EXPECT_EQ(trace, (std::vector<std::string>{"s2:OnEnable", "s2:OnDisable:inactive", "s3:OnEnable", "s1:Update",
                                             "s3:Update"}));

  // A child's OnDisable switches its parent back on while the parent's switch-off still walks
  // the children: the later sibling ends up active and enabled as well.
  trace.clear();
  GameObject* holder = world.CreateGameObject("holder");
  auto* k1 = world.CreateGameObject("k1", holder)->AddComponent<Switcher>("k1");
  auto* k2 = world.CreateGameObject("k2", holder)->AddComponent<Switcher>("k2");
  k1->onDisable = [&] {
    k1->onDisable = nullptr;
    holder->SetActive(true);
  };
  trace.clear();
  holder->SetActive(false);
  // k2 appears in no line: the walk had not reached it when the parent came back on, so it was
  // neither disabled nor enabled again. k1 had been disabled, hence its fresh OnEnable.
  EXPECT_EQ(trace, (std::vector<std::string>{"k1:OnDisable:inactive", "k1:OnEnable"}));
  EXPECT_TRUE(k1->isActiveAndEnabled());
  EXPECT_TRUE(k2->isActiveAndEnabled());
  EXPECT_TRUE(k2->gameObject()->activeInHierarchy());
}

struct Carrier : Component {};

// Notes the frame number and yields, n times, then adds -1 when resumed once more. With n = 2 from
// frame 0 the list is 0, 1, -1, the last two written during two ticks. The vector must outlive the
// routine, which keeps only a pointer.
engine::Routine CountFrames(std::vector<int>* seen, int n) {
  for (int i = 0; i < n; ++i) {
    seen->push_back(engine::World::Current().clock().frameCount());
    co_yield nullptr;
  }
  seen->push_back(-1);
}

engine::Routine WaitThenMark(bool* flag) {
  // Ticks of 0.1 add up to 0.1, 0.2 and 0.3, so a wait of 0.25 ends on the third.
  co_yield engine::WaitForSeconds{0.25f};
  *flag = true;
}

TEST_F(WorldTest, RoutinesRunSynchronouslyToFirstYieldAndStopWithCarrier) {
  auto* carrier = world.CreateGameObject("carrier")->AddComponent<Carrier>();
  std::vector<int> seen;
  carrier->StartCoroutine(CountFrames(&seen, 2));
  EXPECT_EQ(seen, (std::vector<int>{0}));
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, -1}));

  bool flag = false;
  carrier->StartCoroutine(WaitThenMark(&flag));
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_FALSE(flag);
  world.Tick(0.1f);
  EXPECT_TRUE(flag);

  std::vector<int> stopped;
  carrier->StartCoroutine(CountFrames(&stopped, 5));
  carrier->SetEnabled(false);
  world.Tick(0.1f);
  EXPECT_EQ(stopped.size(), 1u);
}

// Hides its own carrier, then keeps working until its next yield.
engine::Routine HideCarrier(engine::GameObject* go, std::vector<std::string>* steps) {
  steps->push_back("hide");
  // The routine switches off its own carrier while it is running, so it is not cut short here; it
  // goes on to the yield and is ended there.
  go->SetActive(false);
  steps->push_back("after hide");
  co_yield nullptr;
  steps->push_back("never");
}

TEST_F(WorldTest, ARoutineThatDisablesItsCarrierEndsAtItsNextYield) {
  auto* go = world.CreateGameObject("carrier");
  auto* carrier = go->AddComponent<Carrier>();
  std::vector<std::string> steps;
  auto c = carrier->StartCoroutine(HideCarrier(go, &steps));
  // The first yield is reached inside StartCoroutine, so the routine is over before that call
  // returns, and activating the object again does not revive it.
  EXPECT_TRUE(c.IsDone());
  go->SetActive(true);
  world.Tick(0.1f);
  EXPECT_EQ(steps, (std::vector<std::string>{"hide", "after hide"}));
}

// Suspends once per frame asked for. With frames = 0 it reaches co_return without suspending and
// is complete when the call returns.
engine::Task<int> AddAfterFrames(int a, int frames) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  co_return a + 1;
}

// The first call turns 1 into 2 at once; the second waits two frames and gives 3, so the chain is
// done after two ticks.
engine::Task<int> Chain() {
  int x = co_await AddAfterFrames(1, 0);
  x = co_await AddAfterFrames(x, 2);
  co_return x;
}

engine::Task<> Throws() {
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

engine::Task<std::string> Catches() {
  try {
    co_await Throws();
  } catch (const std::exception& e) {
    co_return std::string(e.what());
  }
  co_return std::string("none");
}

TEST_F(WorldTest, TasksStartEagerlyResumeByFrameAndPropagateFailures) {
  auto t = Chain();
  EXPECT_FALSE(t.IsDone()) << "the first await finished at once, the second waits";
  world.Tick(0.1f);
  EXPECT_FALSE(t.IsDone());
  world.Tick(0.1f);
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 3);

  auto c = Catches();
  world.Tick(0.1f);
  ASSERT_TRUE(c.IsDone());
  EXPECT_EQ(c.Result(), "boom");
}

TEST_F(WorldTest, ForgottenTaskLogsItsFailure) {
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogType t, const std::string& s) {
    if (t == engine::LogType::Exception) lines.push_back(s);
  });
  Throws().Forget();
  world.Tick(0.1f);
  // The sink refers to lines, so it is removed before lines goes out of scope.
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"boom"}));
}

// The SDK stand-ins log from their own threads into sinks that keep plain containers.
TEST(LogSink, LinesFromSeveralThreadsReachTheSinkOneAtATime) {
  std::vector<std::string> lines;
  std::atomic<int> inside = 0, most = 0;
  engine::Log::SetSink([&](engine::LogType, const std::string& s) {
    // inside counts the callers currently in the sink and most keeps the peak. Overlapping threads
    // could push the peak to 2 or more; a peak of 1 fits a log that lets one line through at a
    // time.
    most = std::max(most.load(), ++inside);
    lines.push_back(s);
    --inside;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) engine::Log::Info("line");
    });
  for (auto& t : threads) t.join();
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(lines.size(), 2000u);
}

TEST_F(WorldTest, DelayAndCompletionSource) {
  engine::TaskCompletionSource<int> tcs;
  // The lambda is a temporary that is gone after this statement, so it captures nothing and takes
  // the task as a parameter, which the coroutine keeps in its own frame.
  auto waiter = [](engine::Task<int> t) -> engine::Task<int> {
    co_await engine::Delay(0.5);
    co_return co_await t + 10;
  }(tcs.GetTask());
  for (int i = 0; i < 4; ++i) world.Tick(0.1f);
  // Set at 0.4, before the delay of 0.5 is over. When the fifth tick ends the delay, the inner
  // task is already complete, so the same tick yields 5 + 10 = 15.
  tcs.SetResult(5);
  EXPECT_FALSE(waiter.IsDone()) << "still in its delay";
  world.Tick(0.1f);
  ASSERT_TRUE(waiter.IsDone());
  EXPECT_EQ(waiter.Result(), 15);
}

TEST(WorldTeardown, PendingTasksAreDestroyedWithTheWorld) {
  // Under the sanitizer build this fails on a leak if suspended frames outlive the world.
  auto w = std::make_unique<World>();
  auto t = AddAfterFrames(1, 100);
  auto outer = [](engine::Task<int> inner) -> engine::Task<int> { co_return co_await inner; }(t);
  // Both tasks are suspended here, outer on inner. The handle of outer stays readable after the
  // world has gone and reports not done.
  w.reset();
  EXPECT_FALSE(outer.IsDone());
}

}  // namespace

namespace {

struct Counter {
  int value = 0;
};

struct CountOnUpdate : Component {
  // Counts in whichever world is current during the update, so the totals show which world each
  // Tick ran under.
  void Update() override { ++World::Current().Service<Counter>().value; }
};

}  // namespace

TEST(WorldScope, WorldsSideBySideKeepTheirOwnServices) {
  World first;
  first.CreateGameObject("a")->AddComponent<CountOnUpdate>();
  EXPECT_EQ(&World::Current(), &first);
  {
    World second;
    EXPECT_EQ(&World::Current(), &second);
    second.CreateGameObject("b")->AddComponent<CountOnUpdate>();
    // Each world ticks as the current one, whichever is current around it.
    first.Tick(0.1f);
    second.Tick(0.1f);
    second.Tick(0.1f);
    EXPECT_EQ(&World::Current(), &second);
    EXPECT_EQ(first.Service<Counter>().value, 1);
    EXPECT_EQ(second.Service<Counter>().value, 2);
    {
      World::Scope scope(first);
      EXPECT_EQ(&World::Current(), &first);
    }
    EXPECT_EQ(&World::Current(), &second);
  }
  EXPECT_EQ(&World::Current(), &first);
}

TEST(WorldScope, WorldsMayEndInAnyOrder) {
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  first.reset();
  EXPECT_EQ(World::CurrentOrNull(), second.get());
  second.reset();
  EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

TEST(WorldScope, PostedWorkRunsOnTheNextTickInsideItsWorld) {
  World first;
  World second;
  World* ranIn = nullptr;
  std::thread worker([&] { first.Post([&] { ranIn = World::CurrentOrNull(); }); });
  // After the join the work is queued in first. Ticking second, though it is the current world,
  // must not run it.
  worker.join();
  second.Tick(0.1f);
  EXPECT_EQ(ranIn, nullptr);
  first.Tick(0.1f);
  EXPECT_EQ(ranIn, &first);
}

TEST(WorldScopeDeathTest, ScopesEndingOutOfOrderStopTheProgram) {
  // EXPECT_DEATH runs the block in a child process and matches the message against its error
  // output. outer is ended while inner, opened after it, is still open, which breaks the last-in,
  // first-out order of scopes.
  EXPECT_DEATH(
      {
        World w;
        auto outer = std::make_unique<World::Scope>(w);
        auto inner = std::make_unique<World::Scope>(w);
        World other;
        outer.reset();
      },
      "out of order");
  // No world exists at this point: Current stops the program, where CurrentOrNull gives null.
  EXPECT_DEATH({ World::Current(); }, "no current world");
}
