/*
 * Checks the OmbLinq query helpers on small vectors and spans. In the vector forms the last
 * argument is a key: calls with the same key and element type share one result list, so a later
 * call overwrites an earlier result. The span forms return their result by value instead. The
 * remaining tests fix bounds, ordering, duplicates and the answers for empty input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "foundation/util/omb_linq.h"

namespace {

using IntSpan = std::span<const int>;

// num marks the original position, so tests that sort or pick by size can tell which of two equal
// elements they got.
struct Level {
  int num;
  int size;
  bool operator==(const Level&) const = default;
};

class OmbLinqTest : public ::testing::Test {
 protected:
  engine::World world;
  std::vector<int> five{1, 2, 3, 4, 5};
};

// The first result is {4, 5} until the second call with key "k" turns it into {1, 2}. A caller
// that needs both has to use different keys or copy the list.
TEST_F(OmbLinqTest, SameKeyReusesOneListAndKeysAreKeptApartPerElementType) {
  auto first = OmbLinq::Where(five, [](int v) { return v > 3; }, "k");
  auto second = OmbLinq::Take(five, 2, "k");
  EXPECT_EQ(first, second) << "the same list object";
  EXPECT_EQ(*first, (std::vector<int>{1, 2})) << "the second call's result replaced the first's";
  // Keeps the address of the elements, to show that repeating the call reuses the same storage.
  const void* data = second->data();
  OmbLinq::Take(five, 2, "k");
  EXPECT_EQ(second->data(), data) << "no new storage once the capacity has grown";

  auto floats = OmbLinq::ToList(std::vector<float>{1.5f}, "k");
  EXPECT_EQ(floats->size(), 1u);
  EXPECT_EQ(*second, (std::vector<int>{1, 2})) << "another element type never receives the int list";

  EXPECT_NE(OmbLinq::Take(five, 2, ""), OmbLinq::Take(five, 2, "")) << "an empty key gives fresh lists";
}

// The keyed list is emptied before the source is read, so a list passed in under its own key has
// nothing left to copy.
TEST_F(OmbLinqTest, SourceThatIsTheKeyedListReadsEmpty) {
  auto kept = OmbLinq::ToList(five, "same");
  auto again = OmbLinq::ToList(*kept, "same");
  EXPECT_TRUE(again->empty());
}

TEST_F(OmbLinqTest, TakeAndSkipBounds) {
  struct Case {
    int n;
    size_t take, skip;
  };
  // A count outside 0 to 5 is clamped: 9 takes all five and skips all, while -3 takes none and
  // skips none. Take and skip always add up to 5.
  for (auto [n, take, skip] : {Case{5, 5, 0}, {9, 5, 0}, {-1, 0, 5}, {-3, 0, 5}, {2, 2, 3}, {7, 5, 0}}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(OmbLinq::Take(five, n, "")->size(), take);
    EXPECT_EQ(OmbLinq::Skip(five, n, "")->size(), skip);
    EXPECT_EQ(OmbLinq::Take(IntSpan(five), n, "").size(), take);
    EXPECT_EQ(OmbLinq::Skip(IntSpan(five), n, "").size(), skip);
  }
  EXPECT_EQ(*OmbLinq::Skip(five, 3, ""), (std::vector<int>{4, 5}));
}

TEST_F(OmbLinqTest, OrderByIsStableAndKeepsEveryElement) {
  std::vector<Level> levels{{0, 3}, {1, 1}, {2, 2}, {3, 1}, {4, 0}};
  auto sorted = OmbLinq::OrderBy(levels, [](const Level& l) { return l.size; }, "");
  ASSERT_EQ(sorted->size(), 5u);
  std::vector<int> nums;
  for (auto& l : *sorted) nums.push_back(l.num);
  // Sizes 3, 1, 2, 1, 0 sort to 0, 1, 1, 2, 3. The two elements of size 1 keep their order, 1
  // before 3.
  EXPECT_EQ(nums, (std::vector<int>{4, 1, 3, 2, 0}));
  EXPECT_EQ(*OmbLinq::OrderBy(std::vector<int>{3, 1, 2}, ""), (std::vector<int>{1, 2, 3}));
  // The span points into a temporary vector, which lives until the end of this statement, so the
  // result must not refer to it afterwards.
  EXPECT_EQ(OmbLinq::OrderBy(std::span<const float>(std::vector<float>{2.5f, -1}), ""), (std::vector<float>{-1, 2.5f}));
}

TEST_F(OmbLinqTest, FoldsAndExtremes) {
  int calls = 0;
  auto add = [&](int a, int b) { return ++calls, a + b; };
  // A single element is returned as it is, without calling the function; no elements give no
  // value.
  EXPECT_EQ(OmbLinq::Aggregate(std::vector<int>{7}, add), 7);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(OmbLinq::Aggregate(std::vector<int>{7, 3}, add), 10);
  EXPECT_FALSE(OmbLinq::Aggregate(std::vector<int>{}, add));

  std::vector<Level> levels{{0, 3}, {1, 5}, {2, 5}, {3, 1}};
  auto size = [](const Level& l) { return l.size; };
  // Elements 1 and 2 both have size 5, and the first one wins.
  EXPECT_EQ(OmbLinq::Max(levels, size)->num, 1);
  EXPECT_EQ(OmbLinq::Min(levels, size)->num, 3);
  EXPECT_FALSE(OmbLinq::Max(std::vector<Level>{}, size));

  EXPECT_TRUE(OmbLinq::All(std::vector<int>{}, [](int) { return false; }));
  EXPECT_FALSE(OmbLinq::Any(std::vector<int>{}, [](int) { return true; }));
  EXPECT_EQ(OmbLinq::First(five, [](int v) { return v > 2; }), 3);
  EXPECT_EQ(OmbLinq::Last(five, [](int v) { return v < 3; }), 2);
  EXPECT_FALSE(OmbLinq::First(five, [](int v) { return v > 9; }));
  EXPECT_TRUE(OmbLinq::Contains(IntSpan(five), 4));
}

TEST_F(OmbLinqTest, SetOperationsKeepOrderAndDuplicatesOfTheFirst) {
  std::vector<int> a{1, 2, 2, 3, 1}, b{2, 4};
  EXPECT_EQ(*OmbLinq::Distinct(a, ""), (std::vector<int>{1, 2, 3}));
  // Except and Intersect only filter the first list and keep its repeats, whereas Union removes
  // repeats from both.
  EXPECT_EQ(*OmbLinq::Except(a, b, ""), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(*OmbLinq::Intersect(a, b, ""), (std::vector<int>{2, 2}));
  EXPECT_EQ(*OmbLinq::Union(a, b, "ignored"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(OmbLinq::Union(IntSpan(a), IntSpan(b), ""), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(*OmbLinq::Concat(a, b, ""), (std::vector<int>{1, 2, 2, 3, 1, 2, 4}));
  // Compares as sets, so order and repeats don't matter. Nested lists follow the same rule row by
  // row, but the number of rows must agree.
  EXPECT_TRUE(OmbLinq::IsSame(std::vector<int>{1, 1, 2}, std::vector<int>{2, 1}));
  EXPECT_FALSE(OmbLinq::IsSame(std::vector<int>{1, 3}, std::vector<int>{1}));
  EXPECT_TRUE(OmbLinq::IsSame(std::vector<std::vector<int>>{{1, 2}, {3}}, std::vector<std::vector<int>>{{2, 1}, {3, 3}}));
  EXPECT_FALSE(OmbLinq::IsSame(std::vector<std::vector<int>>{{1}}, std::vector<std::vector<int>>{{1}, {}}));
}

TEST_F(OmbLinqTest, ProjectionsAndReordering) {
  EXPECT_EQ(*OmbLinq::Select(five, [](int v) { return v * 2; }, ""), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(*OmbLinq::Reverse(five, ""), (std::vector<int>{5, 4, 3, 2, 1}));
  std::vector<std::vector<int>> rows{{1, 2}, {}, {3}};
  EXPECT_EQ(*OmbLinq::SelectMany(rows, ""), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(*OmbLinq::SelectMany(rows, [](int v) { return -v; }, ""), (std::vector<int>{-1, -2, -3}));
  std::vector<int> l{1, 2, 3};
  OmbLinq::Swap(l, 0, 2);
  EXPECT_EQ(l, (std::vector<int>{3, 2, 1}));
  // The index is checked before anything is written, so a failed swap leaves the list as it was.
  EXPECT_THROW(OmbLinq::Swap(l, 0, 3), std::out_of_range);
  EXPECT_EQ(l, (std::vector<int>{3, 2, 1}));
}

TEST_F(OmbLinqTest, NumberOperations) {
  EXPECT_EQ(OmbLinq::Sum(std::vector<int>{1, 2, 3}), 6);
  // The sum wraps round to the smallest int instead of raising. That value is written as a
  // subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(OmbLinq::Sum(std::vector<int>{2147483647, 1}), -2147483647 - 1);
  EXPECT_FLOAT_EQ(OmbLinq::Average(std::vector<float>{1, 2}), 1.5f);
  EXPECT_TRUE(std::isnan(OmbLinq::Average(std::vector<float>{})));
  // With no elements Max returns the lowest value of the type and Min the highest, so callers
  // can't tell an empty list from those values.
  EXPECT_EQ(OmbLinq::Max(std::vector<int>{}), -2147483647 - 1);
  EXPECT_EQ(OmbLinq::Min(std::vector<int>{}), 2147483647);
  EXPECT_EQ(OmbLinq::Max(std::vector<float>{}), -3.4028235e38f);
  EXPECT_EQ(OmbLinq::Min(std::vector<float>{}), 3.4028235e38f);
  EXPECT_EQ(OmbLinq::Max(std::vector<int>{-5, 4, 2}), 4);
}

}  // namespace
