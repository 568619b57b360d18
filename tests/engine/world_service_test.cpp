#include <gtest/gtest.h>

#include "engine/core/world.h"

// Two same-named types in different anonymous namespaces must get separate services.
namespace {
struct State {
  int value = 1;
};
}  // namespace

namespace other {
namespace {
struct State {
  std::string text = "other";
};
}  // namespace
}  // namespace other

namespace {

TEST(WorldService, OneObjectPerTypeFreshPerWorld) {
  {
    engine::World world;
    world.Service<State>().value = 7;
    EXPECT_EQ(world.Service<State>().value, 7);
    EXPECT_EQ(world.Service<other::State>().text, "other");
    EXPECT_EQ(world.FindService<int>(), nullptr);
  }
  engine::World fresh;
  EXPECT_EQ(fresh.Service<State>().value, 1);
}

}  // namespace
