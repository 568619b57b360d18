/*
 * Checks small helpers for sequences, lists, enums, comparable values and number-backed named
 * values, mostly by one call on a short literal input. The weight is on the edges: empty input,
 * equal keys, the first and last element, an item that is not in the list, and limits that count
 * as inside. Where a helper refuses its input, the exception type is checked and, in several
 * cases, the exact message, so those texts are part of what callers see.
 */
#include <gtest/gtest.h>

#include <list>
#include <set>

#include "engine/core/world.h"
#include "foundation/util/collection_extension.h"

namespace collection_test {

// Declared out of numeric order on purpose of the neighbour test: by value the order is Green 0,
// Red 2, Blue 5.
enum class Color { Red = 2, Green = 0, Blue = 5 };
ZARN_ENUM_VALUES(Color, Color::Red, Color::Green, Color::Blue);

// Several items share a key in the test, and the id tells which of them was chosen.
struct Item {
  std::string id;
  int key;
};

class CollectionExtensionTest : public ::testing::Test {
 protected:
  engine::World world;
};

TEST_F(CollectionExtensionTest, JoinRemovesOnlyTheTrailingSeparator) {
  std::vector<int> nums{1, 2, 3};
  EXPECT_EQ(EnumerableExtension::Join(nums, ", "), "1, 2, 3");
  EXPECT_EQ(EnumerableExtension::Join(nums, ','), "1,2,3");
  EXPECT_EQ(EnumerableExtension::Join(std::vector<std::string>{"a"}, "-"), "a");
  // A whole double is written without decimals, so 2 stays "2".
  EXPECT_EQ(EnumerableExtension::Join(std::vector<double>{1.5, 2}, " "), "1.5 2");
  // With no elements there is no trailing separator to cut, and the result must simply be empty.
  EXPECT_EQ(EnumerableExtension::Join(std::vector<int>{}, ", "), "");
  EXPECT_EQ(EnumerableExtension::Join(std::vector<int>{}, ','), "");
}

TEST_F(CollectionExtensionTest, SetTestsAndMinMaxByKeepTheFirstOfEqualKeys) {
  std::vector<int> a{1, 2, 3};
  EXPECT_TRUE(EnumerableExtension::ContainsRange(a, std::vector<int>{3, 1}));
  // An empty range is contained in any sequence, since no element is missing.
  EXPECT_TRUE(EnumerableExtension::ContainsRange(a, std::vector<int>{}));
  EXPECT_FALSE(EnumerableExtension::ContainsRange(a, std::vector<int>{4}));
  EXPECT_TRUE(EnumerableExtension::IsSubsetOf(std::vector<int>{2}, a));
  EXPECT_FALSE(EnumerableExtension::IsSubsetOf(a, std::vector<int>{2}));

  std::vector<Item> items{{"a", 3}, {"b", 1}, {"c", 3}, {"d", 1}};
  auto key = [](const Item& i) { return i.key; };
  // The keys are 3, 1, 3, 1. The smallest appears first at b and the largest first at a, so a
  // later equal key must not replace the earlier pick.
  EXPECT_EQ(EnumerableExtension::MinBy(items, key).id, "b");
  EXPECT_EQ(EnumerableExtension::MaxBy(items, key).id, "a");
  EXPECT_THROW(EnumerableExtension::MinBy(std::vector<Item>{}, key), std::logic_error);
}

TEST_F(CollectionExtensionTest, PickRandomUsesTheSharedRangeAndRefusesEmpty) {
  std::vector<int> a{10, 20, 30};
  std::set<int> seen;
  // With even picks from three values, the chance that 100 draws miss one of them is below one in
  // 10^17, so the test is not flaky in practice.
  for (int i = 0; i < 100; ++i) seen.insert(EnumerableExtension::PickRandom(a));
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30}));
  try {
    EnumerableExtension::PickRandom(std::vector<int>{});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "리스트가 null이거나 인자가 없습니다.");
  }
  // The OrDefault form gives an empty result where PickRandom throws.
  EXPECT_FALSE(EnumerableExtension::PickRandomOrDefault(std::vector<int>{}));
}

TEST_F(CollectionExtensionTest, RepeatingSequencesAskAfterFetching) {
  std::vector<int> src{1, 2};
  int asked = 0;
  // The condition is asked after an element is fetched and before it is handed out. 1, 2 and 1
  // pass with asked at 1, 2 and 3; the next 2 is fetched, asked becomes 4, and that element is
  // dropped.
  auto until = EnumerableExtension::RepeatUntil(src, [&] { return ++asked > 3; });
  EXPECT_EQ(until.Take(10), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(EnumerableExtension::RepeatInfinitely(src).Take(5), (std::vector<int>{1, 2, 1, 2, 1}));
  int left = 2;
  // Here left is 2, then 1, then 0 when compared, so two elements pass and the third is refused.
  EXPECT_EQ(EnumerableExtension::RepeatWhile(src, [&] { return left-- > 0; }).Take(10), (std::vector<int>{1, 2}));
  EXPECT_TRUE(EnumerableExtension::RepeatInfinitely(std::vector<int>{}).Take(3).empty()) << "empty source ends";
}

TEST_F(CollectionExtensionTest, ShuffleKeepsEveryElementAndFollowsTheGivenGenerator) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8};
  // Two generators with the same seed, because a shuffle advances the one it is given; reusing g1
  // would start the second shuffle from another state.
  engine::RandomGenerator g1(5), g2(5);
  auto s1 = CollectionExtension::Shuffle(a, &g1);
  EXPECT_EQ(s1, CollectionExtension::Shuffle(a, &g2));
  auto sorted = s1;
  std::sort(sorted.begin(), sorted.end());
  // The source is already in ascending order, so sorting the shuffled copy must give it back
  // exactly, with nothing lost or doubled.
  EXPECT_EQ(sorted, a);
  EXPECT_EQ(CollectionExtension::Shuffle(a).size(), a.size());
  EXPECT_TRUE(CollectionExtension::IsEmpty(std::list<int>{}));
}

TEST_F(CollectionExtensionTest, ListNeighbours) {
  std::vector<std::string> l{"a", "b", "c"};
  EXPECT_EQ(ListExtension::NextOf(l, std::string("a")), "b");
  EXPECT_EQ(ListExtension::NextOrFirst(l, std::string("c")), "a");
  EXPECT_EQ(ListExtension::PrevOrLast(l, std::string("a")), "c");
  EXPECT_EQ(ListExtension::PrevOf(l, std::string("c")), "b");
  EXPECT_FALSE(ListExtension::NextOrDefault(l, std::string("c")));
  EXPECT_FALSE(ListExtension::PrevOrDefault(l, std::string("a")));
  struct Err {
    std::function<void()> call;
    const char* message;
  };
  // The wrapping and default forms forgive only the end of the list. An item that is not in the
  // list at all, such as "z", still throws.
  for (auto& [call, message] : std::vector<Err>{
           {[&] { ListExtension::NextOf(l, std::string("c")); }, "마지막 아이템입니다."},
           {[&] { ListExtension::PrevOf(l, std::string("a")); }, "첫 번째 아이템입니다."},
           {[&] { ListExtension::NextOrFirst(l, std::string("z")); }, "포함된 아이템이 아닙니다."},
           {[&] { ListExtension::PrevOrDefault(l, std::string("z")); }, "포함된 아이템이 아닙니다."}}) {
    try {
      call();
      // Reached only if the call returned without throwing; the message then names the case.
      ADD_FAILURE() << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST_F(CollectionExtensionTest, EnumNeighboursFollowNumericOrderAndWrap) {
  // By value Green is followed by Red; by declaration order it would be Blue. Blue, the highest,
  // wraps to Green, and Green wraps back to Blue.
  EXPECT_EQ(EnumExtension::NextOrFirst(Color::Green), Color::Red);
  EXPECT_EQ(EnumExtension::NextOrFirst(Color::Blue), Color::Green);
  EXPECT_EQ(EnumExtension::PrevOrLast(Color::Green), Color::Blue);
  EXPECT_EQ(EnumExtension::PrevOrLast(Color::Blue), Color::Red);
}

TEST_F(CollectionExtensionTest, ClampsAndRanges) {
  EXPECT_EQ(ComparableExtension::Clamp(7, 0, 6), 6);
  EXPECT_EQ(ComparableExtension::Clamp(-1, 0, 6), 0);
  EXPECT_EQ(ComparableExtension::Clamp(3, 0, 6), 3);
  // The upper limit belongs to the range: 6 is in, 7 is not.
  EXPECT_TRUE(ComparableExtension::IsIn(6, 0, 6));
  EXPECT_FALSE(ComparableExtension::IsIn(7, 0, 6));
  EXPECT_EQ(ComparableExtension::ClampMax(120, 99), 99);
  EXPECT_EQ(ComparableExtension::ClampMin(-3, 0), 0);
  EXPECT_EQ(ComparableExtension::Max(1, 5, 3), 5);
  EXPECT_EQ(ComparableExtension::Min(4, 5, 3), 3);
}

TEST_F(CollectionExtensionTest, EnumAltComparesByValue) {
  struct Tag {};
  // The same number under two names: equality looks at the value alone, so a equals b.
  EnumAlt<Tag> a(1, "one"), b(1, "uno"), c(2, "two");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == 1);
  EXPECT_TRUE(a < c);
  EXPECT_TRUE(a.Equals(std::any(1)));
  EXPECT_TRUE(a.Equals(std::any(b)));
  EXPECT_EQ(a.CompareTo(std::any(c)), -1);
  // A boxed value of an unrelated type is an error, not merely unequal, even though the text
  // matches the name.
  EXPECT_THROW(a.Equals(std::any(std::string("one"))), std::invalid_argument);
  EXPECT_EQ(static_cast<int>(c), 2);
  // Built without a name, it prints as an empty string, not as its number.
  EXPECT_EQ(EnumAlt<Tag>(7).ToString(), "");
  EXPECT_EQ(a.GetHashCode(), 1);
  EXPECT_EQ(OrderedJson(c).dump(), R"({"val":2,"name":"two"})");
}

}  // namespace collection_test
