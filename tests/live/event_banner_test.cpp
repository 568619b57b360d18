// The collection events' least pieces the play flow reaches: the time-attack test of a pack and
// an event banner's fly-in.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "live/events/event_banner.h"
#include "live/events/event_controller.h"
#include "puzzle/data/level_data.h"

namespace {

TEST(EventControllerPacks, OnlyTheTimeCategoryIsATimeAttack) {
  struct Case {
    std::optional<std::string> category;
    bool timeAttack;
  } cases[] = {{"TIME", true}, {"time", false}, {"BASIC", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    auto pack = std::make_shared<Data::Package>();
    pack->packCategory = c.category;
    EXPECT_EQ(EventController::IsPackTimeAttack(pack.get()), c.timeAttack) << c.category.value_or("<none>");
  }
  EXPECT_FALSE(EventController::IsPackTimeAttack(nullptr));
}

TEST(EventBannerFly, TheTwinArrivesAfterAFifthOfASecondThenHides) {
  engine::World world;
  auto* banner = world.CreateGameObject("banner")->AddComponent<EventBanner>();
  banner->twin = world.CreateGameObject("twin", banner->gameObject());
  banner->label = world.CreateGameObject("label", banner->gameObject())->AddComponent<engine::TextMesh>();
  int closed = 0;
  banner->ComingObj({0, 1, -5}, [&] { ++closed; });
  for (int i = 0; i < 11; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(banner->twin->activeSelf());
  EXPECT_LT(banner->twin->transform().localPosition.y, 1.0f);
  for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(banner->twin->activeSelf());
  world.Tick(1.0f / 60);
  EXPECT_EQ(closed, 1) << "once";

  banner->Init("star");
  EXPECT_FLOAT_EQ(banner->percent, 0);
  banner->SetFull();
  EXPECT_FLOAT_EQ(banner->percent, 1);
  EXPECT_EQ(banner->label->text, "0/0");
}

}  // namespace
