/*
 * Checks how live components behave inside an engine world: the event controller placed on an
 * object becomes the shared instance and outlives scene loads, and a cloned template keeps its
 * concrete component types.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "live/daily/daily_items.h"
#include "live/daily/daily_puzzle_scene.h"
#include "live/events/event_buttons.h"
#include "live/events/event_controller.h"

namespace {

TEST(LiveServicesTest, EventControllerIsAComponentSingleton) {
  engine::World world;
  auto* placed = world.CreateGameObject("events")->AddComponent<EventController>();
  EXPECT_EQ(EventController::Instance(), placed);
  EXPECT_TRUE(world.IsDontDestroyOnLoad(placed->gameObject()));
}

TEST(LiveServicesTest, PooledItemsCloneAsTheirOwnType) {
  engine::World world;
  auto* tpl = world.CreateGameObject("day");
  tpl->AddComponent<DailyPuzzleDay>();
  tpl->AddComponent<DailyRewardIcon>();
  tpl->AddComponent<EventButtons>();
  auto* copy = engine::Instantiate(tpl);
  EXPECT_NE(copy->GetComponent<DailyPuzzleDay>(), nullptr);
  EXPECT_NE(copy->GetComponent<DailyRewardIcon>(), nullptr);
  EXPECT_NE(copy->GetComponent<EventButtons>(), nullptr);
  // The three components share OmbRecycler as a base, so asking for the base finds all of them.
  EXPECT_EQ(copy->GetComponents<OmbRecycler>().size(), 3u);
}

}  // namespace
