/*
 * Checks the random generator's bounds and its repeatability from a seed, both for separate
 * generators and for the shared one that belongs to a world.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

TEST(RandomTest, RangesStayInBoundsAndEqualBoundsGiveMin) {
  engine::RandomGenerator g(7);
  for (int i = 0; i < 1000; ++i) {
    int v = g.Range(-3, 4);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 4);
    float f = g.Range(1.5f, 2.0f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.0f);
    double d = g.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
  }
  EXPECT_EQ(g.Range(5, 5), 5);
  // Reversed bounds count as an empty range and give the first argument.
  EXPECT_EQ(g.Range(5, 2), 5);
  EXPECT_EQ(g.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedSameSequenceAndCopiesContinueAlike) {
  engine::RandomGenerator a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  // Copied after ten draws, so the copy must carry the current state, not the seed.
  engine::RandomGenerator c = a;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextUInt(), c.NextUInt());
}

TEST(RandomTest, SharedGeneratorIsPerWorldAndSeedable) {
  int first;
  {
    engine::World world;
    engine::Random::InitState(3);
    first = engine::Random::Range(0, 1 << 30);
  }
  engine::World world;
  engine::Random::InitState(3);
  EXPECT_EQ(engine::Random::Range(0, 1 << 30), first);
}

}  // namespace
