#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/core/singleton.h"

namespace singleton_test {

struct Manager : SingletonComponent<Manager> {
  int inits = 0;
  void Init() override { ++inits; }
};

struct Plain : Singleton<Plain> {
  int value = 0;
};

struct Panel : WhiteBoardComponent<Panel> {};

struct Settings : SingletonScriptableBase<Settings> {
  std::string text;
  int initialized = 0;
  std::string GetPathUnderResourcesFolder() const override { return "settings/manager"; }
  void ReadAsset(const engine::TextAsset& asset) override { text = asset.text(); }
  void OnInitialize() override { ++initialized; }
};

class SingletonTest : public ::testing::Test {
 protected:
  // Static because it runs while the world member is still being constructed. The process id keeps
  // parallel runs apart, and leftovers are deleted first so the scriptable test starts without its
  // asset.
  static engine::World::Options Options() {
    engine::World::Options o;
    o.resourcesRoot = std::filesystem::temp_directory_path() / ("singleton_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.resourcesRoot);
    std::filesystem::create_directories(o.resourcesRoot / "settings");
    return o;
  }
  SingletonTest() : world(Options()) {
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
  }
  // The sink points into this fixture and must go before the members do. The world is still alive
  // in this body, so its options can supply the folder to delete.
  ~SingletonTest() override {
    engine::Log::SetSink(nullptr);
    std::filesystem::remove_all(world.options().resourcesRoot);
  }
  int Count(engine::LogType type, const std::string& part) const {
    int n = 0;
    // Each matching line adds 1, because the bool result converts to an int.
    for (auto& [t, text] : lines) n += t == type && text.find(part) != std::string::npos;
    return n;
  }
  engine::World world;
  std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(SingletonTest, InstanceWithoutObjectCreatesTemporaryOneOnce) {
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "Temp Instance of singleton_test::Manager");
  EXPECT_EQ(m->inits, 1);
  EXPECT_TRUE(world.IsDontDestroyOnLoad(m->gameObject()));
  // The second call must return the same object without creating or warning again, hence the
  // single warning expected below.
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(Count(engine::LogType::Warning, "No instance of singleton_test::Manager, a temporary one is created."), 1);
  EXPECT_TRUE(m->IsValid());
}

TEST_F(SingletonTest, DuplicateLosesItsComponentAtWake) {
  auto* first = world.CreateGameObject("first")->AddComponent<Manager>();
  auto* secondObject = world.CreateGameObject("second");
  secondObject->AddComponent<Manager>();
  // The duplicate is resolved by the time this tick ends: the first component stays the instance
  // and the second is removed from its object.
  world.Tick(0.1f);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(secondObject->GetComponent<Manager>(), nullptr) << "the component goes, its object stays";
  EXPECT_NE(world.Find("second"), nullptr);
  EXPECT_EQ(Count(engine::LogType::Error, "duplicate"), 1);
}

TEST_F(SingletonTest, QuitClearsInstanceAndNextCallLooksUpAgain) {
  auto* m = world.CreateGameObject("m")->AddComponent<Manager>();
  world.SendApplicationQuit();
  EXPECT_FALSE(Manager::HasInstance());
  // Quitting forgets the pointer but leaves the object in the scene. The next call finds it there
  // and does not run Init again, so inits stays 1.
  EXPECT_EQ(Manager::Instance(), m) << "found in the scene, no temporary object";
  EXPECT_EQ(Count(engine::LogType::Warning, "No instance"), 0);
  EXPECT_EQ(m->inits, 1);
}

TEST_F(SingletonTest, PlainSingletonIsMadeOnceOnFirstUse) {
  // Has to be asked before Instance, which creates the object.
  EXPECT_FALSE(Plain::HasInstance());
  Plain::Instance().value = 4;
  EXPECT_EQ(Plain::Instance().value, 4);
}

TEST_F(SingletonTest, WhiteBoardReadsNoneForAbsentOrDestroyedObjects) {
  auto& board = WhiteBoard::Instance();
  auto* go = world.CreateGameObject("thing");
  go->AddComponent<Manager>();
  board.Write("k", go);
  EXPECT_EQ(board.Read("k"), go);
  EXPECT_NE(board.Read<Manager>("k"), nullptr);
  // The object is on the board but carries no Panel, so the typed read gives null just as an
  // absent key does.
  EXPECT_EQ(board.Read<Panel>("k"), nullptr);
  EXPECT_EQ(board.Read("absent"), nullptr);
  world.Destroy(go);
  // The tick carries out the destruction; afterwards the board must give null rather than a
  // dangling pointer.
  world.Tick(0.1f);
  EXPECT_EQ(board.Read<Manager>("k"), nullptr);
  board.Erase("k");
  EXPECT_TRUE(board.boards.empty());
}

TEST_F(SingletonTest, WhiteBoardComponentRegistersWhileItLives) {
  auto* a = world.CreateGameObject("a")->AddComponent<Panel>();
  EXPECT_EQ(Panel::Name(), "Panel");
  EXPECT_EQ(Panel::Instance(), a);
  auto* b = world.CreateGameObject("b")->AddComponent<Panel>();
  EXPECT_EQ(Panel::Instance(), b) << "a second component replaces the entry";
  world.Destroy(b->gameObject());
  world.Tick(0.1f);
  // The entry held b alone, so a does not become the instance again even though it is still alive.
  EXPECT_EQ(Panel::Instance(), nullptr);
}

TEST_F(SingletonTest, ScriptableSingletonLoadsItsAssetAndRetriesWhenMissing) {
  // The asset does not exist yet. This failure is not remembered, so the call after the file is
  // written succeeds and initializes once.
  EXPECT_EQ(Settings::Instance(), nullptr);
  std::ofstream(world.options().resourcesRoot / "settings" / "manager.json") << "{\"a\":1}";
  Settings* s = Settings::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->text, "{\"a\":1}");
  EXPECT_EQ(s->initialized, 1);
  EXPECT_EQ(Settings::Instance(), s);
}

TEST_F(SingletonTest, InterfaceListWalksInOrderAndFailsWhenChanged) {
  BaseInterfaceList<int> listeners;
  listeners.list = {1, 2, 3};
  std::vector<int> seen;
  EXPECT_TRUE(listeners.Traverse([&](int& v) { seen.push_back(v); }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  seen.clear();
  // The callback appends while 1 is being visited. The walk stops before 2, returns false and logs
  // an error, since growing the vector could invalidate the reference it is using.
  EXPECT_FALSE(listeners.Traverse([&](int& v) {
    seen.push_back(v);
    if (v == 1) listeners.list.push_back(9);
  }));
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(Count(engine::LogType::Error, "changed during the walk"), 1);
}

}  // namespace singleton_test
