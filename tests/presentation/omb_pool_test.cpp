/*
 * Drives the object pool through the static OmbPool and Pool calls, with a new world for each
 * test, and checks which copy comes back and in what state. A copy starts hidden under the
 * PoolManager holder, is handed out by GetItem, waits in a queue after Abandon, and becomes free
 * again when the world ticks; AbandonImmediate skips that wait. Templates and copies are cleared
 * separately, and the last tests cover failed registrations and a scene switch.
 */
#include "presentation/services/omb_pool.h"

#include <gtest/gtest.h>

#include "engine/core/prefabs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "tests/foundation/log_capture.h"

namespace {

using ZarnModule::OmbPool::PoolManager;
using ZarnModule::OmbPool::RECYCLE_STATE;
using ZarnModule::OmbPool::Recycler;

// The members are destroyed in reverse order, so the world is torn down while the log capture
// still exists.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tile carries the OmbRecycler component that the pool demands of a template. Plain, below,
    // lacks it and stands for a prefab that exists but can't be pooled.
    engine::Prefabs::Get().Register("Tile", [](engine::World& w, engine::GameObject* holder) {
      auto* go = w.CreateGameObject("Tile", holder);
      go->AddComponent<OmbRecycler>();
      return go;
    });
    engine::Prefabs::Get().Register("Plain", [](engine::World& w, engine::GameObject* holder) {
      return w.CreateGameObject("Plain", holder);
    });
  }
  // There is no null check, so pass only objects that carry a recycler, such as copies of Tile.
  static RECYCLE_STATE StateOf(engine::GameObject* go) { return go->GetComponent<Recycler>()->State; }
  testutil::LogCapture logs;
  engine::World world;
};

TEST_F(PoolTest, KeysIgnoreCaseAndWarmUpNamesRestartPerCall) {
  OmbPool::WarmUpItem("tile", 3);
  EXPECT_TRUE(OmbPool::Contains("TILE"));
  auto* holder = PoolManager::Instance();
  ASSERT_EQ(holder->poolInfos.size(), 1u);
  EXPECT_EQ(holder->poolInfos.begin()->first, "tile") << "the template \"Tile\" is kept under its lower-case name";
  ASSERT_EQ(holder->transform().childCount(), 3);
  // Copies are numbered from 0 and take the spelling used in the call, so the third one is
  // "tile_2" although the prefab is "Tile".
  EXPECT_EQ(holder->transform().GetChild(2)->gameObject()->name(), "tile_2");
  EXPECT_FALSE(holder->transform().GetChild(0)->gameObject()->activeSelf());
  OmbPool::WarmUpItem("Tile", 3);
  EXPECT_EQ(holder->transform().childCount(), 3) << "enough copies already";
  // Five are wanted and three exist, so two are added. Their numbers start at 0 again for this
  // call, hence "Tile_0" and not "Tile_3".
  OmbPool::WarmUpItem("Tile", 5);
  ASSERT_EQ(holder->transform().childCount(), 5);
  EXPECT_EQ(holder->transform().GetChild(3)->gameObject()->name(), "Tile_0");
  EXPECT_EQ(holder->transform().GetChild(4)->gameObject()->name(), "Tile_1");
}

TEST_F(PoolTest, HandsOutTheFirstPreparedAndRecyclesGivenBackCopiesNextFrame) {
  OmbPool::WarmUpItem("tile", 1);
  engine::GameObject* parent = world.CreateGameObject("Board");
  engine::GameObject* a = OmbPool::GetItem("tile", parent);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "tile_0");
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->parent(), parent);
  EXPECT_TRUE(Pool::IsOccupied(a));

  // Abandon hides the copy and marks it, but the move back to the holder and the PREPARED state
  // wait for the next tick.
  OmbPool::Abandon(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(StateOf(a), RECYCLE_STATE::ABANDONED);
  EXPECT_EQ(a->parent(), parent) << "keeps its parent until the recycle step";
  // The only prepared copy is still ABANDONED, so none is free and the pool makes a new one.
  engine::GameObject* b = OmbPool::GetItem("tile");
  ASSERT_TRUE(b);
  EXPECT_NE(b, a) << "not handed out again in the same frame";
  EXPECT_EQ(b->name(), "Tile(Clone)");
  EXPECT_EQ(b->parent(), nullptr) << "on-demand copies sit at the top level";

  world.Tick(0.016f);
  EXPECT_EQ(StateOf(a), RECYCLE_STATE::PREPARED);
  EXPECT_EQ(a->parent(), PoolManager::Instance()->gameObject());
  // The second copy was never given back, so the recycled one is the only free copy.
  EXPECT_EQ(OmbPool::GetItem("tile"), a);

  Pool::AbandonImmediate(a);
  EXPECT_EQ(OmbPool::GetItem("tile"), a) << "free at once";
}

TEST_F(PoolTest, UsingItemsCountHandedOutQueuedAndHandActivatedCopies) {
  OmbPool::WarmUpItem("tile", 3);
  auto* holder = PoolManager::Instance();
  engine::GameObject* used = OmbPool::GetItem("tile");
  // Index 2 still finds the third copy because a prepared copy handed out without a parent stays
  // under the holder.
  holder->transform().GetChild(2)->gameObject()->SetActive(true);  // free, but active by hand
  auto items = OmbPool::GetUsingItems("Tile");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], used);
  EXPECT_EQ(OmbPool::GetUsingItems().size(), 2u);
  EXPECT_TRUE(OmbPool::GetUsingItems("nothing").empty());
  EXPECT_EQ(OmbPool::GetUsingItems<OmbRecycler>("tile").size(), 2u);
  EXPECT_NE(OmbPool::GetItem("tile"), holder->transform().GetChild(2)->gameObject());
}

TEST_F(PoolTest, ClearHonoursTheFlagAndLeavesNoDestroyedCopyQueued) {
  OmbPool::WarmUpItem("tile", 2);
  engine::GameObject* a = OmbPool::GetItem("tile");
  // The Ref shows whether the copy still exists without touching a raw pointer that may be
  // dangling.
  engine::Ref<engine::GameObject> ref(a);
  OmbPool::Abandon(a);
  // DONTCLEAR makes the plain Clear below do nothing; the calls that pass true clear in spite of
  // it.
  Pool::SetClearFlag(Pool::CLEARFLAG::DONTCLEAR);
  OmbPool::Clear();
  EXPECT_TRUE(OmbPool::Contains("tile"));
  Pool::ClearPool(true);
  EXPECT_TRUE(OmbPool::Contains("tile")) << "ClearPool keeps the templates";
  // The abandoned copy was waiting here. Had its entry stayed, the next tick would have recycled a
  // destroyed object.
  EXPECT_TRUE(PoolManager::Instance()->prepareQueue.empty());
  world.Tick(0.016f);  // the recycle step meets nothing destroyed
  EXPECT_FALSE(ref);
  EXPECT_TRUE(OmbPool::GetUsingItems().empty());
  Pool::Clear(true);
  EXPECT_FALSE(OmbPool::Contains("tile"));
  EXPECT_TRUE(OmbPool::GetItem("tile")) << "found again by name";
}

TEST_F(PoolTest, AlwaysHandsOutTheFirstFreeCopyInListOrder) {
  OmbPool::WarmUpItem("tile", 5);
  auto* holder = PoolManager::Instance();
  std::vector<engine::GameObject*> copies;
  for (int i = 0; i < 5; ++i) copies.push_back(holder->transform().GetChild(i)->gameObject());
  for (int i = 0; i < 5; ++i) ASSERT_EQ(OmbPool::GetItem("tile"), copies[i]) << i;

  // Given back out of order: handed out again from the front of the list.
  Pool::AbandonImmediate(copies[3]);
  // Copy 3 came back first, yet copy 1 goes out first: position in the list decides, not the time
  // of return.
  Pool::AbandonImmediate(copies[1]);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[1]);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[3]);

  // Freed by the recycle step, behind copies that are still handed out.
  OmbPool::Abandon(copies[2]);
  // Queued as 2, then 0. After the tick both are free and 0 goes out, so copy 2 remains free for
  // the next step.
  OmbPool::Abandon(copies[0]);
  world.Tick(0.016f);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[0]);

  // A free copy activated by hand is skipped while active, and free again once hidden.
  Pool::AbandonImmediate(copies[1]);
  // Copies 1 and 2 are free here. With 1 active, the search moves on to 2.
  copies[1]->SetActive(true);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[2]);
  copies[1]->SetActive(false);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[1]);

  // A destroyed copy is passed over; with none free a new copy is made.
  Pool::AbandonImmediate(copies[4]);
  // Copy 4 was the only free one, so once it is destroyed the pool has to create another.
  world.DestroyImmediate(copies[4]);
  engine::GameObject* extra = OmbPool::GetItem("tile");
  EXPECT_EQ(extra->name(), "Tile(Clone)");
  Pool::AbandonImmediate(copies[0]);
  EXPECT_EQ(OmbPool::GetItem("tile"), copies[0]);
}

TEST_F(PoolTest, FailedRegistrationLeavesThePoolUnchanged) {
  OmbPool::WarmUpItem("tile", 1);
  auto* holder = PoolManager::Instance();
  logs.Clear();
  EXPECT_EQ(OmbPool::GetItem("Missing"), nullptr);
  // The prefab is found but its copy has no OmbRecycler, so no template is kept and none of the
  // four copies remains under the holder.
  OmbPool::WarmUpItem("Plain", 4);
  EXPECT_EQ(OmbPool::GetItem("Plain"), nullptr);
  engine::GameObject* stray = world.CreateGameObject("stray");
  // An object without a recycler is refused and stays active instead of being hidden or queued.
  OmbPool::Abandon(stray);
  EXPECT_TRUE(stray->activeSelf());
  EXPECT_EQ(holder->poolInfos.size(), 1u);
  EXPECT_EQ(holder->transform().childCount(), 1);
  EXPECT_TRUE(holder->prepareQueue.empty());
  // The lambda is called on the spot, so text is the joined log and not a function.
  auto text = [&] {
    std::string all;
    for (auto& l : logs.lines()) all += l + "\n";
    return all;
  }();
  EXPECT_NE(text.find("Missing_is_not_located"), std::string::npos) << text;
  EXPECT_NE(text.find("Can't_find_item_-_Missing"), std::string::npos);
  EXPECT_NE(text.find("Plain_has_not_'OmbRecycler'"), std::string::npos);
  EXPECT_NE(text.find("stray_is_not_'OmbRecycler'_item"), std::string::npos);
}

TEST_F(PoolTest, AnEngineSceneSwitchClearsThePool) {
  OmbPool::WarmUpItem("tile", 2);
  engine::SceneManager::Get().Register("next", [](engine::World&) {});
  engine::SceneManager::Get().LoadScene("next");
  EXPECT_FALSE(OmbPool::Contains("tile"));
  EXPECT_TRUE(PoolManager::HasInstance()) << "the holder survives";
}

}  // namespace
