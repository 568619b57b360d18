// The framework's static facades reach the current world's state: two worlds side by side see
// nothing of each other, and work handed over from other threads reaches the world it names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/core/singleton.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/json_file_system.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/omb_linq.h"
#include "foundation/util/string_extension.h"
#include "log_capture.h"

namespace {

using ZarnPlatform::Core::TaskManager;
using ZarnPlatform::Diagnostics::Debugger;
using ZarnPlatform::Diagnostics::LogLevel;

struct Record {
  int n = 0;
};
ZARN_JSON_RECORD(Record, n)

struct Holder : ContextHolder<Record> {
  std::string GetKey() const override { return "k"; }
};

// Reports logging as not blocked. The hook test installs one in both worlds so that engine lines
// can get through to the hooks.
struct Open : ZarnPlatform::Diagnostics::IDebuggerInitializer {
  bool IsDebuggerBlocked() override { return false; }
};

// Both worlds live through the whole test. Code without a Scope works on b, so a test has to open
// a Scope to reach a, and b is current again when that Scope ends.
class WorldStateTest : public ::testing::Test {
 protected:
  testutil::LogCapture log;
  engine::World a;
  engine::World b;  // current: made last
};

TEST_F(WorldStateTest, FacadesWrittenInOneWorldReadTheirDefaultsInTheOther) {
  {
    engine::World::Scope scope(a);
    ZarnModule::Utility::StringWrapper::SetPrefix("a");
    Debugger::SetCurrentLogLevel(LogLevel::Error);
    JsonFileSystem::SetFileSystem(std::make_shared<ResourceFileSystem>());
    // The value written is an object of world a, so the board of b must not return it under the
    // same name.
    WhiteBoard::Instance().Write("board", a.CreateGameObject("board"));
    OmbLinq::GetList<int>("k")->push_back(1);
  }
  EXPECT_FALSE(ZarnModule::Utility::StringWrapper::Prefix());
  EXPECT_EQ(Debugger::CurrentLogLevel(), LogLevel::Verbose);
  EXPECT_FALSE(JsonFileSystem::HasVaileFileSystem());
  EXPECT_EQ(WhiteBoard::Instance().Read("board"), nullptr);
  EXPECT_EQ(OmbLinq::GetList<int>("k")->size(), 0u);

  // Going back to a shows that its values were kept. Without this second half, facades that were
  // simply reset on each change of world would pass too.
  engine::World::Scope scope(a);
  EXPECT_EQ(ZarnModule::Utility::StringWrapper::Prefix(), "a");
  EXPECT_EQ(Debugger::CurrentLogLevel(), LogLevel::Error);
  EXPECT_TRUE(JsonFileSystem::HasVaileFileSystem());
  EXPECT_NE(WhiteBoard::Instance().Read("board"), nullptr);
}

TEST_F(WorldStateTest, HoldersJoinTheirWorldsPoolAndMayOutliveIt) {
  // The holder is created while a is current and returned after the Scope has ended. It must stay
  // in the pool of a, the world it was made in, and not move to the world that is current later.
  auto holderOfA = [&] {
    engine::World::Scope scope(a);
    return std::make_unique<Holder>();
  }();
  Holder inB;
  EXPECT_EQ(ContextPool::list(), (std::vector<ContextHolderBase*>{&inB}));
  {
    engine::World::Scope scope(a);
    EXPECT_EQ(ContextPool::list(), (std::vector<ContextHolderBase*>{holderOfA.get()}));
  }
  // Level data may be kept past the world that read it: its holders then leave no pool.
  auto survivor = std::make_unique<engine::World>();
  // The newest world is current now, so this holder joins the pool of survivor and not that of b.
  auto outlives = std::make_unique<Holder>();
  // The order is the point: the world and its pool go first, the holder second. Its destructor
  // must then leave the dead pool alone. Afterwards b is current again and its pool still lists
  // just inB.
  survivor.reset();
  outlives.reset();
  EXPECT_EQ(ContextPool::list(), (std::vector<ContextHolderBase*>{&inB}));
}

TEST_F(WorldStateTest, EngineLinesReachOnlyTheHookOfTheWorldTheyAreLoggedIn) {
  std::vector<std::string> hookA, hookB;
  for (const auto& entry : {std::pair{&a, &hookA}, std::pair{&b, &hookB}}) {
    engine::World::Scope scope(*entry.first);
    // Copied out of the loop entry because the handler outlives the iteration; capturing entry by
    // reference would leave it dangling. The vectors themselves last until the end of the test.
    auto* hook = entry.second;
    Debugger::OnSendAllowedLog().Add({nullptr, "hook"}, [hook](LogLevel, std::string text) { hook->push_back(text); });
    Debugger::SetDebuggerInitializer(std::make_shared<Open>());
  }
  engine::Log::Warning("in b");
  {
    engine::World::Scope scope(a);
    engine::Log::Warning("in a");
  }
  EXPECT_EQ(hookA, (std::vector<std::string>{"in a"}));
  EXPECT_EQ(hookB, (std::vector<std::string>{"in b"}));
}

TEST_F(WorldStateTest, WorkerHandOffsRunInTheWorldTheWorkerNames) {
  std::vector<std::string> ran;
  for (auto* w : {&a, &b}) {
    engine::World::Scope scope(*w);
    Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Core::TaskRunner::Instance();  // the carrier is made on the owner thread
  }
  std::thread worker([&] {
    for (const auto& entry : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
      engine::World* w = entry.first;
      engine::World::Scope scope(*w);
      // The world pointer and the name are captured by value, as the action runs after the
      // worker's loop has ended. The vector is captured by reference and needs no lock: it is
      // written in the ticks below, after the worker has been joined.
      TaskManager::ExecuteOnMainThread([&ran, w, name = std::string(entry.second)] {
        ran.push_back(name + (&engine::World::Current() == w ? " inside its world" : " elsewhere"));
      });
    }
  });
  worker.join();
  // World a is ticked while b is current. The action still finds a as the current world, so Tick
  // enters its own world before it drains the queue, and the work queued for b stays there until b
  // ticks.
  a.Tick(0.016f);
  EXPECT_EQ(ran, (std::vector<std::string>{"a inside its world"}));
  b.Tick(0.016f);
  EXPECT_EQ(ran, (std::vector<std::string>{"a inside its world", "b inside its world"}));
}

}  // namespace
