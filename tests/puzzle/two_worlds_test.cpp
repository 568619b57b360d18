// Two worlds side by side, each with its own board and line logic, play different touch scripts
// token by token in turn: each ends in its own state, and nothing of one (tiles, lines, moves,
// play and daily state) shows in the other.
#include <gmock/gmock.h>

#include "tests/puzzle/logic_fixture.h"

using testutil::kBars;
using testutil::kHook;
using V = std::vector<int>;

namespace {

// One world's play; every call that reaches the board or the logic runs inside its world, the
// end of the play included.
struct Side {
  engine::World& world;
  std::unique_ptr<LogicScript> play;
  std::vector<std::string> tokens;
  size_t next = 0;

  void Open(int level) {
    engine::World::Scope scope(world);
    std::string error;
    play = LogicScript::Open(0, level, error);
    ASSERT_TRUE(play) << error;
  }
  // Runs the next token; false when the script is done.
  bool Step() {
    if (next == tokens.size()) return false;
    engine::World::Scope scope(world);
    std::string error;
    EXPECT_TRUE(play->Run(tokens[next], error)) << error;
    ++next;
    return true;
  }
  std::vector<std::vector<int>> Lines() {
    engine::World::Scope scope(world);
    return play->Take("").lines;
  }
  ~Side() {
    engine::World::Scope scope(world);
    play.reset();
  }
};

class TwoWorlds : public testutil::LogicTest {};

TEST_F(TwoWorlds, InterleavedScriptsEachEndInTheirOwnWorld) {
  engine::World::Options o;
  o.resourcesRoot = dir_;
  engine::World other(o);

  // The first world solves the five bars in the normal mode.
  Side a{*world_, nullptr,
         TouchScript::Tokenize("d0 m1 m2 m3 m4 u w1 d5 m6 m7 m8 m9 u w1 "
                               "d10 m11 m12 m13 m14 u w1 d15 m16 m17 m18 m19 u w1 "
                               "d20 m21 m22 m23 m24 u w1")};
  a.Open(kBars);
  // The second plays the hook as a daily level: three quarter turns (2024 + 3 + 5 + 5 = 3 mod 6),
  // colour 0 along 6 -> 3 -> 0 -> 1 -> 2 in two strokes (one move), then a tap on hole 7 of
  // colour 1 (no move), which leaves cells 8 and 5 uncoloured.
  Side b{other, nullptr, TouchScript::Tokenize("d6 m3 m0 u w1 d0 m1 m2 u w1 d7 u w1")};
  {
    engine::World::Scope scope(other);
    PlayDaily();
  }
  b.Open(kHook);

  for (bool more = true; more;) {
    const bool ranA = a.Step();
    const bool ranB = b.Step();
    more = ranA || ranB;
  }

  EXPECT_EQ(a.Lines(), (std::vector<V>{{0, 1, 2, 3, 4},
                                       {5, 6, 7, 8, 9},
                                       {10, 11, 12, 13, 14},
                                       {15, 16, 17, 18, 19},
                                       {20, 21, 22, 23, 24}}));
  EXPECT_EQ(b.Lines(), (std::vector<V>{{6, 3, 0, 1, 2}, {7}}));

  struct Expected {
    engine::World* world;
    size_t tiles;
    int width, moves, levelIdx, year;
    PLAYSCENE_STATUS status;
    bool cleared, daily;
  };
  for (const Expected& e :
       {Expected{world_.get(), 25, 5, 5, kBars, 0, PLAYSCENE_STATUS::DEFAULT, true, false},
        Expected{&other, 8, 3, 1, kHook, 2024, PLAYSCENE_STATUS::DAILY, false, true}}) {
    SCOPED_TRACE(e.width);
    engine::World::Scope scope(*e.world);
    EXPECT_EQ(Board::IsAllFloorColored(), e.cleared);
    EXPECT_EQ(Logic::moveCount(), e.moves);
    EXPECT_EQ(Board::tileList().size(), e.tiles);
    EXPECT_EQ(Board::maxX(), e.width);
    for (const Tile* t : Board::tileList()) EXPECT_EQ(&t->world(), e.world) << "tile " << t->index;
    EXPECT_EQ(PlaySceneHandler::levelIdx(), e.levelIdx);
    EXPECT_EQ(PlaySceneHandler::status(), e.status);
    EXPECT_EQ(DailyPuzzle::year(), e.year ? e.year : foundation::DateTime::Today().Year()) << "today by default";
    EXPECT_EQ(DailyPuzzle::pack() != nullptr, e.daily);
  }
}

}  // namespace
