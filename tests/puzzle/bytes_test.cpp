// Data::Bytes behaves as std::vector<std::uint8_t> on both sides of its inline size: the same
// edits on both give the same bytes, copies and moves keep them, and comparisons agree.
#include "puzzle/data/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using Data::Bytes;
using Vec = std::vector<std::uint8_t>;

Vec Iota(std::size_t n, std::uint8_t from = 0) {
  Vec v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST(Bytes, EditsMatchAVectorAcrossTheInlineSize) {
  // One edit written twice, once for each container, so that both start from equal bytes and must
  // end equal.
  struct Edit {
    const char* name;
    std::function<void(Bytes&)> onBytes;
    std::function<void(Vec&)> onVector;
  };
  // The vector side of "insert own range" copies itself first, because std::vector does not allow
  // inserting a range of its own elements; Bytes is given its own iterators and has to cope. The
  // run that is erased leaves a third at each end: of 17 bytes, 5 stay in front and 5 behind. On 0
  // bytes it is an empty range.
  const Edit edits[] = {
      {"push_back", [](Bytes& b) { b.push_back(200); }, [](Vec& v) { v.push_back(200); }},
      {"insert front", [](Bytes& b) { b.insert(b.begin(), 7); }, [](Vec& v) { v.insert(v.begin(), 7); }},
      {"insert 5 in the middle", [](Bytes& b) { b.insert(b.begin() + b.size() / 2, 5, 9); },
       [](Vec& v) { v.insert(v.begin() + v.size() / 2, 5, 9); }},
      {"insert own range", [](Bytes& b) { b.insert(b.end(), b.begin(), b.end()); },
       [](Vec& v) { const Vec c = v; v.insert(v.end(), c.begin(), c.end()); }},
      {"erase first", [](Bytes& b) { if (!b.empty()) b.erase(b.begin()); },
       [](Vec& v) { if (!v.empty()) v.erase(v.begin()); }},
      {"erase a run", [](Bytes& b) { b.erase(b.begin() + b.size() / 3, b.end() - b.size() / 3); },
       [](Vec& v) { v.erase(v.begin() + v.size() / 3, v.end() - v.size() / 3); }},
      {"resize up", [](Bytes& b) { b.resize(b.size() + 9, 4); }, [](Vec& v) { v.resize(v.size() + 9, 4); }},
      {"resize down", [](Bytes& b) { b.resize(b.size() / 2); }, [](Vec& v) { v.resize(v.size() / 2); }},
      {"assign 20", [](Bytes& b) { b.assign(20, 3); }, [](Vec& v) { v.assign(20, 3); }},
      {"pop_back", [](Bytes& b) { if (!b.empty()) b.pop_back(); }, [](Vec& v) { if (!v.empty()) v.pop_back(); }},
  };
  // Size 0 is why the edits that remove a single byte test for empty first. The sizes around 16
  // let one push or erase cross from one side to the other.
  for (std::size_t size : {0u, 1u, 8u, 15u, 16u, 17u, 40u}) {
    for (const auto& e : edits) {
      SCOPED_TRACE(std::string(e.name) + " on " + std::to_string(size) + " bytes");
      Vec v = Iota(size, 1);
      Bytes b(v.begin(), v.end());
      e.onVector(v);
      e.onBytes(b);
      ASSERT_EQ(b.size(), v.size());
      EXPECT_EQ(Vec(b.begin(), b.end()), v);
      EXPECT_EQ(static_cast<Vec>(b), v);
      EXPECT_GE(b.capacity(), b.size());
    }
  }
}

TEST(Bytes, CopiesAndMovesKeepTheBytesInlineOrOnTheHeap) {
  for (std::size_t size : {0u, 3u, 16u, 17u, 100u}) {
    SCOPED_TRACE(size);
    const Vec v = Iota(size, 10);
    const Bytes source(v);
    Bytes copy = source;
    EXPECT_EQ(copy, source);
    // Growing the copy by one also takes the 16-byte case to 17 before the move below.
    copy.push_back(1);  // the copy owns its bytes
    EXPECT_EQ(static_cast<Vec>(source), v);

    Bytes moved = std::move(copy);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from array is empty and usable
    copy.push_back(5);
    EXPECT_EQ(copy, Bytes{5});
    EXPECT_EQ(moved.size(), size + 1);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), moved.begin()));

    Bytes other{9, 9};
    other = moved;  // heap or inline over inline
    EXPECT_EQ(other, moved);
    other = std::move(moved);
    EXPECT_EQ(other.size(), size + 1);
    // std::swap goes through a move construction and two move assignments, here between a one-byte
    // array and one of size + 1 bytes.
    std::swap(other, copy);
    EXPECT_EQ(other, Bytes{5});
    EXPECT_EQ(copy.size(), size + 1);
  }
}

TEST(Bytes, ComparesLikeAVector) {
  // The order is lexicographic, not by length: {1, 2} comes before {1, 2, 3}, but the 17 bytes
  // starting at 1 come after the 20 starting at 0, since the first byte decides.
  const std::pair<Vec, Vec> pairs[] = {{{}, {}}, {{}, {0}}, {{1, 2}, {1, 3}}, {{1, 2, 3}, {1, 2}}, {Iota(20), Iota(20)},
                                       {Iota(20), Iota(17)}, {Iota(17, 1), Iota(20)}};
  for (const auto& [a, b] : pairs) {
    const Bytes x(a), y(b);
    EXPECT_EQ(x == y, a == b);
    EXPECT_EQ(x < y, a < b);
    EXPECT_EQ(x == b, a == b);
  }
}

}  // namespace
