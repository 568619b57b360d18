/*
 * Tests the geometry that draws ribbons around paths, rectangles and groups of blocks. For blocks
 * the steps build on each other: blocks fill a byte grid, touching cells get a common label, the
 * edge of each label is walked as a list of corners, corners become points, right angles are cut,
 * and a ribbon mesh is laid along the result. The tests take these stages singly and together,
 * with small inputs whose coordinates can be worked out by hand. Labelling is also compared with a
 * separate flood fill on random grids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/core/world.h"
#include "presentation/legacy_kit/omb_random.h"
#include "tests/foundation/log_capture.h"

namespace {

using engine::Vector3;
using OmbCommon::ByteGrid;
using OmbCommon::LineOffset;
using OmbCommon::OmbTool;
using OmbCommon::Point;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<Point> Corners(std::initializer_list<std::pair<int, int>> xy) {
  std::vector<Point> out;
  for (auto [x, y] : xy) out.push_back({x, y});
  return out;
}

// Compares each axis on its own with a tolerance, since normals and cut corners carry rounding
// errors.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

TEST(OmbPoint, ClampDirectionAndAdjacency) {
  // The last two arguments are the limits for both coordinates: 5 is cut to 4 and -3 is raised to
  // 0.
  EXPECT_EQ(Point(5, -3, 0, 4), Point(4, 0));
  Point p;
  // The offset is the first point minus the second, (7, -4), and each part is then limited to the
  // range -2 to 2.
  p.SetFromOffset({9, 1}, {2, 5}, -2, 2);
  EXPECT_EQ(p, Point(2, -2));
  EXPECT_EQ(Point(3, -4).ToString(), "[3,-4]");
  EXPECT_EQ(Point(6, 3).GetHashCode(), 5);
  struct Case {
    Point from, to;
    Point::CardinalDirection dir;
    bool adjacent;
  };
  using D = Point::CardinalDirection;
  // N means the target has the larger y, while E means it has the smaller x, as in (3,3) to (2,3).
  // Distance does not affect the direction, so (2,9) to (2,3) is still S, but adjacency needs
  // exactly one step along one axis.
  for (const Case& c : {Case{{2, 3}, {2, 4}, D::N, true}, Case{{2, 3}, {2, 2}, D::S, true},
                        Case{{3, 3}, {2, 3}, D::E, true}, Case{{1, 3}, {2, 3}, D::W, true},
                        Case{{3, 2}, {2, 3}, D::NE, false}, Case{{1, 4}, {2, 3}, D::SW, false},
                        Case{{2, 3}, {2, 3}, D::None, false}, Case{{2, 9}, {2, 3}, D::S, false}}) {
    EXPECT_EQ(c.from.DirectionTo(c.to), c.dir) << c.from.ToString() << " to " << c.to.ToString();
    EXPECT_EQ(c.from.Adjacent(c.to), c.adjacent) << c.from.ToString() << " to " << c.to.ToString();
  }
}

TEST(OmbPoint, EqualsAssertsOnNone) {
  engine::World world;
  testutil::LogCapture log;
  const Point a(1, 2), b(1, 2), c(2, 1);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_TRUE(log.lines().empty());
  // A null argument is answered with false and one log line, while an ordinary mismatch logs
  // nothing.
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(OmbLineMesh, LayoutOffsetsAndFlip) {
  engine::World world;
  const std::vector<Vector3> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  auto mesh = OmbTool::CreateLineMesh(path, 1, 1, false, false, LineOffset::Centered);
  // Path point i owns vertices 2i and 2i+1, one on each side of the line. Each segment adds two
  // triangles between its two pairs, so three points give six vertices and twelve indices.
  EXPECT_THAT(mesh->triangles, ElementsAre(0, 3, 2, 0, 1, 3, 2, 5, 4, 2, 3, 5));
  ASSERT_EQ(mesh->vertices.size(), 6u);
  // The normal of travel along +x is +y (left of the direction when y points up).
  struct Case {
    LineOffset offset;
    float lo, hi;  // y of the two vertices of a point
  };
  // The offset decides where a ribbon of width 1 lies relative to the path: half on each side,
  // wholly on side 0, or wholly on side 1.
  for (const Case& c : {Case{LineOffset::Centered, -0.5f, 0.5f}, Case{LineOffset::Inner, -1, 0},
                        Case{LineOffset::Outer, 0, 1}}) {
    mesh = OmbTool::CreateLineMesh(path, 1, 1, false, false, c.offset);
    for (int i = 0; i < 3; ++i) {
      ExpectNear(mesh->vertices[2 * i], {float(i), c.lo, 0}, "side 0 of point " + std::to_string(i));
      ExpectNear(mesh->vertices[2 * i + 1], {float(i), c.hi, 0}, "side 1 of point " + std::to_string(i));
    }
  }
  EXPECT_EQ(mesh->bounds.size.x, 2);
  // Flipping exchanges the v coordinate of the two sides and so mirrors the texture across the
  // line.
  for (bool flip : {false, true}) {
    mesh = OmbTool::CreateLineMesh(path, 1, 1, flip, false, LineOffset::Centered);
    EXPECT_EQ(mesh->uv[0].y, flip ? 1 : 0);
    EXPECT_EQ(mesh->uv[1].y, flip ? 0 : 1);
  }
}

TEST(OmbLineMesh, TextureRepeatsAWholeNumberOfTimes) {
  engine::World world;
  struct Case {
    float length, uvScale, lastU;
  };
  // The repeat count is length times scale, rounded to a whole number so that the texture does not
  // end in the middle: 2.6 gives 3, 2.5 also gives 3, and 2.4 at scale 0.5 is 1.2 and gives 1. The
  // middle point gets half of the final value.
  for (const Case& c : {Case{2.6f, 1, 3}, Case{2.4f, 1, 2}, Case{2.5f, 1, 3}, Case{2.4f, 0.5f, 1}}) {
    auto mesh = OmbTool::CreateLineMesh({{0, 0, 0}, {c.length / 2, 0, 0}, {c.length, 0, 0}}, 0.1f, c.uvScale,
                                        false, false, LineOffset::Centered);
    EXPECT_FLOAT_EQ(mesh->uv.front().x, 0) << c.length;
    EXPECT_NEAR(mesh->uv[2].x, c.lastU / 2, 1e-5) << c.length;
    EXPECT_NEAR(mesh->uv.back().x, c.lastU, 1e-5) << c.length;
  }
}

TEST(OmbLineMesh, ClosedPathStartsWithTheMeanOfItsLastAndFirstSegments) {
  engine::World world;
  // A square run counter-clockwise: the joint at the first point lies on the diagonal.
  const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  auto open = OmbTool::CreateLineMesh(square, 1, 1, false, false, LineOffset::Outer);
  auto closed = OmbTool::CreateLineMesh(square, 1, 1, false, true, LineOffset::Outer);
  ExpectNear(open->vertices[1], {0, 1, 0}, "open start");
  // The first segment goes right, with normal (0,1); the last goes down, with normal (1,0). Their
  // mean brought to unit length is (0.707, 0.707), and that is where the closed path's first outer
  // vertex lies.
  const float h = std::sqrt(0.5f);
  ExpectNear(closed->vertices[1], {h, h, 0}, "closed start");
  ExpectNear(closed->vertices[9], {1, 0, 0}, "last point takes the last segment's normal");
}

TEST(OmbLineMesh, UnderTwoPointsIsAnEmptyMeshAndAnAssert) {
  engine::World world;
  testutil::LogCapture log;
  // The result is an empty mesh and not null, so a caller can use it without a check; the log line
  // is what tells of the bad path.
  auto mesh = OmbTool::CreateLineMesh({{1, 1, 0}}, 1, 1, false, false, LineOffset::Centered);
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(mesh->vertices.empty());
  EXPECT_TRUE(mesh->triangles.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("OmbTool.CreateLineMesh_pos_lenth_fail_:_1"));
}

TEST(OmbRoundPath, RightAnglesBecomeThreePointsAndTheEndMeetsTheStart) {
  const std::vector<Vector3> path = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}};
  const auto round = OmbTool::MakeRound(path, 0.5f);
  // Six path points: five of them, counting the start and its repeat at the end, are right angles
  // and give three points each, and the straight joint gives one, 16 in all.
  ASSERT_EQ(round.size(), 3u * 5 + 1);  // the straight joint (1, 2) stays one point
  // The path is treated as closed, so the point before the start is (2,0), and the first rounded
  // point lies 0.5 along the way to it.
  ExpectNear(round[0], {0.5f, 0, 0}, "towards the previous point");
  ExpectNear(round[1], {0.15f, 0.15f, 0}, "the cut");
  ExpectNear(round[2], {0, 0.5f, 0}, "towards the next point");
  ExpectNear(round[6], {1, 2, 0}, "straight joint");
  for (int i = 0; i < 3; ++i) ExpectNear(round[round.size() - 3 + i], round[i], "end equals start");
}

TEST(OmbRectMesh, OuterRibbonLiesOutsideTheRectangle) {
  engine::World world;
  auto mesh = OmbTool::CreateBoundMeshFromRect({0, 0, 2, 1}, 0.25f, 0.2f, 1, LineOffset::Outer);
  // Four corners and the repeated first one give 5 times 3 points, each with two vertices.
  ASSERT_EQ(mesh->vertices.size(), 2u * 15);
  // Odd indices are side 1, which the outer offset pushes away from the path. Even ones lie on the
  // path itself and would fail this check.
  for (size_t i = 1; i < mesh->vertices.size(); i += 2) {
    const Vector3 v = mesh->vertices[i];
    EXPECT_TRUE(v.x < 0 || v.x > 2 || v.y < 0 || v.y > 1) << "vertex " << i << " at " << v.x << "," << v.y;
  }
  EXPECT_GT(mesh->bounds.size.x, 2.0f);
}

TEST(OmbBlockOutlines, SingleBlockIsASquareAroundItsCell) {
  engine::World world;
  const auto traced = OmbTool::TraceBlockOutlines({{0, 0}}, 1, 1, 0.2f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->groups, 1);
  ASSERT_EQ(traced->outlines.size(), 1u);
  const auto& o = traced->outlines[0];
  // Corner (x, y) is the upper right corner of cell (x, y), so cell (0,0) lies between -1 and 0 on
  // both axes. In space a corner is (x + 0.5) times the block size, which turns -1 into -0.5 and 0
  // into 0.5. The first corner is repeated to close the outline.
  EXPECT_EQ(o.corners, Corners({{-1, -1}, {0, -1}, {0, 0}, {-1, 0}, {-1, -1}}));
  const std::vector<Vector3> square = {
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}};
  EXPECT_EQ(o.path, square);
  ASSERT_EQ(o.round.size(), 15u);
  for (int i = 0; i < 3; ++i) ExpectNear(o.round[12 + i], o.round[i], "last three repeat the first three");
  auto mesh =
      OmbTool::CreateBoundMeshFromBlocks({{0, 0}}, 1, 0, 0.2f, 0.1f, 1, LineOffset::Outer, LineOffset::Inner);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertices.size(), 30u);
  // Thirty vertices are 15 points and so 14 segments, with two triangles of three indices each.
  EXPECT_EQ(mesh->triangles.size(), 6u * 14);
  // Block sizes scale the mapping: cell (1, 0) of 2 x 3 blocks is centred at (2, 0).
  const auto wide = OmbTool::TraceBlockOutlines({{1, 0}}, 2, 3, 0.2f);
  ASSERT_TRUE(wide);
  // The first corner is (0,-1), which with 2 by 3 blocks lands at 0.5 times 2 and -0.5 times 3.
  EXPECT_EQ(wide->outlines[0].path[0], (Vector3{1, -1.5f, 0}));
  EXPECT_EQ(wide->outlines[0].path[2], (Vector3{3, 1.5f, 0}));
}

TEST(OmbBlockOutlines, DiagonalBlocksAreOneGroupWalkedThroughTheSaddle) {
  engine::World world;
  // Both diagonals are tried, because the two blocks can meet at their shared corner in either
  // direction.
  for (const auto& blocks : {std::vector<Point>{{0, 0}, {1, 1}}, std::vector<Point>{{1, 0}, {0, 1}}}) {
    const auto traced = OmbTool::TraceBlockOutlines(blocks, 1, 1, 0.2f);
    ASSERT_TRUE(traced);
    EXPECT_EQ(traced->groups, 1);
    ASSERT_EQ(traced->outlines.size(), 1u) << "the empty cells beside them are no hole";
    const auto& c = traced->outlines[0].corners;
    // Four edges for each of the two blocks make eight corners, and the repeated start is the
    // ninth.
    ASSERT_EQ(c.size(), 9u);
    // The corner between the two blocks is passed twice, once each way.
    EXPECT_EQ(std::count(c.begin(), c.end(), Point(0, 0)), 2);
    ByteGrid labels(2, 2);
    const ByteGrid grid = OmbTool::CreateBitMapFromBlocks(blocks, 1, 0, 2, 2);
    OmbTool::ConnectedComponentLabeling(grid, labels, 2, 2, true);
    const int saddle = OmbTool::MarchingSquareVal(labels, 0, 0, 1);
    // Of the four cells around the corner, two opposite ones are set. These are the values where
    // the walk has more than one way to go on and must choose so that both blocks end up in one
    // outline.
    EXPECT_TRUE(saddle == 5 || saddle == 10) << saddle;
  }
  // The walk leaves the first block at (0,0), goes round the second and comes back through (0,0)
  // to finish the first.
  const std::vector<Point> walked = {{-1, -1}, {0, -1}, {0, 0},  {1, 0},  {1, 1},
                                     {0, 1},   {0, 0},  {-1, 0}, {-1, -1}};
  EXPECT_EQ(OmbTool::TraceBlockOutlines({{0, 0}, {1, 1}}, 1, 1, 0)->outlines[0].corners, walked);
}

TEST(OmbBlockOutlines, RingHasAnOuterRibbonAndAFlippedHoleRibbon) {
  engine::World world;
  const std::vector<Point> ring = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  const auto traced = OmbTool::TraceBlockOutlines(ring, 1, 1, 0.2f);
  ASSERT_TRUE(traced);
  ASSERT_EQ(traced->outlines.size(), 2u);
  EXPECT_FALSE(traced->outlines[0].hole);
  EXPECT_TRUE(traced->outlines[1].hole);
  // The hole is the single empty cell (1,1), and its outline runs in the same turning direction as
  // that of a block.
  EXPECT_EQ(traced->outlines[1].corners, Corners({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));

  const float width = 0.1f;
  auto mesh =
      OmbTool::CreateBoundMeshFromBlocks(ring, 1, 0, 0.2f, width, 1, LineOffset::Outer, LineOffset::Inner);
  ASSERT_TRUE(mesh);
  // The group's ribbon comes first in the mesh and the hole's is appended, so this count is where
  // the hole's vertices begin.
  const size_t outer = 2 * traced->outlines[0].round.size();
  ASSERT_EQ(mesh->vertices.size(), outer + 2 * traced->outlines[1].round.size());
  // Outer offset: side 0 sits on the outline, v 0; inner offset: side 1 on the outline, v flipped.
  ExpectNear(mesh->vertices[0], traced->outlines[0].round[0], "group side 0 on its path");
  EXPECT_EQ(mesh->uv[0].y, 0);
  ExpectNear(mesh->vertices[outer + 1], traced->outlines[1].round[0], "hole side 1 on its path");
  EXPECT_EQ(mesh->uv[outer].y, 1);
  // The group has outer / 2 points and one segment fewer, at six indices each; the search starts
  // after those. If the hole's indices were not shifted on joining, the lowest would be 0.
  const int lowest = *std::min_element(mesh->triangles.begin() + 6 * (outer / 2 - 1), mesh->triangles.end());
  EXPECT_EQ(lowest, static_cast<int>(outer)) << "the hole's triangles index its own vertices";
}

TEST(OmbBlockOutlines, EmptyRegionsOnTheGridEdgeAreNoHoles) {
  engine::World world;
  struct Case {
    const char* what;
    std::vector<Point> blocks;
    size_t holes;
  };
  // An empty region is a hole only if it does not reach the border of the grid. Empty cells join
  // through their sides alone, while blocks also join through corners; otherwise a diagonal chain
  // of blocks could not close off a hole.
  for (const Case& c : {Case{"open to the top", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}, 0},
                        Case{"left column empty", {{1, 0}, {2, 0}, {1, 1}, {2, 1}}, 0},
                        Case{"a diagonal gap to the edge leaves the hole closed (4-way)",
                             {{1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
                             1},
                        Case{"two holes",
                             {{0, 0},
                              {1, 0},
                              {2, 0},
                              {3, 0},
                              {4, 0},
                              {0, 1},
                              {2, 1},
                              {4, 1},
                              {0, 2},
                              {1, 2},
                              {2, 2},
                              {3, 2},
                              {4, 2}},
                             2}}) {
    const auto traced = OmbTool::TraceBlockOutlines(c.blocks, 1, 1, 0.2f);
    ASSERT_TRUE(traced) << c.what;
    size_t holes = 0;
    for (const auto& o : traced->outlines) holes += o.hole;
    EXPECT_EQ(holes, c.holes) << c.what;
  }
}

TEST(OmbBlockOutlines, BadBlocksGiveAnErrorAndNoMesh) {
  engine::World world;
  testutil::LogCapture log;
  // One block with a negative coordinate makes the whole request fail, and the message names that
  // block.
  EXPECT_EQ(OmbTool::CreateBoundMeshFromBlocks({{0, 0}, {-1, 2}}, 1, 0, 0.2f, 0.1f, 1, LineOffset::Outer,
                                               LineOffset::Inner),
            nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("[-1,2]"));
  EXPECT_EQ(log.types()[0], engine::LogType::Error);
  log.Clear();

  // 255 separate blocks label fine; a 256th would wrap the byte label to 0.
  std::vector<Point> apart;
  // Blocks at every second x have an empty column between them, so not even corners touch and each
  // keeps its own label.
  for (int i = 0; i < 255; ++i) apart.push_back({2 * i, 0});
  const auto traced = OmbTool::TraceBlockOutlines(apart, 1, 1, 0.2f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->groups, 255);
  EXPECT_EQ(traced->outlines.size(), 255u);
  EXPECT_TRUE(log.lines().empty());
  // Row 1 is empty, so this block touches none of row 0 and needs label 256.
  apart.push_back({0, 2});
  EXPECT_EQ(
      OmbTool::CreateBoundMeshFromBlocks(apart, 1, 0, 0.2f, 0.1f, 1, LineOffset::Outer, LineOffset::Inner),
      nullptr);
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("more than 255 labels")));

  // A size past the grids reads and writes inside them only.
  ByteGrid data(4, 1, 1), labels(4, 1);
  // The row now reads 1 0 1 1, which is two components, although the call claims a size of 10 by
  // 5.
  data.at(1, 0) = 0;
  EXPECT_EQ(OmbTool::ConnectedComponentLabeling(data, labels, 10, 5, false), 2);
  log.Clear();
  const ByteGrid bitmap = OmbTool::CreateBitMapFromBlocks({{1, 1}, {3, 0}}, 9, 0, 2, 2);
  EXPECT_EQ(bitmap.at(1, 1), 9);
  EXPECT_EQ(log.lines().size(), 1u) << "a block outside the grid is skipped with an error";
}

// Labels of one flood-filled component are one label, and different components differ.
TEST(OmbLabelling, AgreesWithAFloodFill) {
  // The fixed seed gives the same 300 grids on every run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int w = 1 + static_cast<int>(rng() % 9), h = 1 + static_cast<int>(rng() % 9);
    // Rounds take turns between joining through corners and joining through sides only.
    const bool eight = round % 2 == 0;
    ByteGrid data(w, h), labels(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) data.at(x, y) = rng() % 100 < 55 ? 1 : 0;
    OmbTool::ConnectedComponentLabeling(data, labels, w, h, eight);
    std::vector<int> comp(static_cast<size_t>(w * h), -1);
    int comps = 0;
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx) {
        if (!data.at(sx, sy) || comp[sy * w + sx] >= 0) continue;
        std::vector<Point> todo = {{sx, sy}};
        // A cell is marked when it is put on the list and not when it is taken off, so no cell is
        // listed twice.
        comp[sy * w + sx] = comps;
        while (!todo.empty()) {
          const Point p = todo.back();
          todo.pop_back();
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              if ((!eight && dx && dy) || (!dx && !dy)) continue;
              const int x = p.x + dx, y = p.y + dy;
              // The range checks have to come before the grid and comp are read, since cells on
              // the border have neighbours outside.
              if (x < 0 || y < 0 || x >= w || y >= h || !data.at(x, y) || comp[y * w + x] >= 0) continue;
              comp[y * w + x] = comps;
              todo.push_back({x, y});
            }
        }
        ++comps;
      }
    // The two methods may number components differently, so numbers are not compared. Each map
    // keeps the first partner seen and later cells must agree: one map catches a component with
    // two labels, the other a label shared by two components.
    std::map<int, int> labelOf, compOf;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int c = comp[y * w + x], l = labels.at(x, y);
        ASSERT_EQ(c < 0, l == 0) << "round " << round;
        if (c < 0) continue;
        ASSERT_EQ(labelOf.try_emplace(c, l).first->second, l) << "round " << round << " component split";
        ASSERT_EQ(compOf.try_emplace(l, c).first->second, c) << "round " << round << " components merged";
      }
  }
}

TEST(OmbLabelling, EdgePointsOfAnAbsentLabelAreNone) {
  engine::World world;
  testutil::LogCapture log;
  ByteGrid labels(3, 3);
  labels.at(1, 1) = 2;
  // Label 1 does not occur, 0 marks empty cells and 300 does not fit into a byte. All three give
  // an empty result without a log line.
  EXPECT_FALSE(OmbTool::CreateEdgePointsForLabel(labels, 1));
  EXPECT_FALSE(OmbTool::CreateEdgePointsForLabel(labels, 0));
  EXPECT_FALSE(OmbTool::CreateEdgePointsForLabel(labels, 300));
  ASSERT_TRUE(OmbTool::CreateEdgePointsForLabel(labels, 2));
  EXPECT_EQ(OmbTool::CreateEdgePointsForLabel(labels, 2)->size(), 5u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(OmbLabelling, GridReadsAndPrint) {
  engine::World world;
  // Blocks are written as 3 and all other cells as 1, so the row y 0 is 3 1 1 and the row y 1 is 1
  // 1 3.
  ByteGrid g = OmbTool::CreateBitMapFromBlocks({{0, 0}, {2, 1}}, 3, 1, 3, 2);
  // Reading outside the grid gives 0 and does not fail.
  EXPECT_EQ(OmbTool::Grid(g, -1, 0), 0);
  EXPECT_EQ(OmbTool::Grid(g, 3, 1), 0);
  EXPECT_EQ(OmbTool::Grid(g, Point(2, 1)), 3);
  EXPECT_EQ(OmbTool::FindFirstOccurance(g, 3), Point(0, 0));
  EXPECT_EQ(OmbTool::FindFirstOccurance(g, 9), Point(-1, -1));
  // The square at (1,0) also covers (2,0), (1,1) and (2,1). Only the last holds 3, so 4 is the
  // share of the upper right cell.
  EXPECT_EQ(OmbTool::MarchingSquareVal(g, 1, 0, 3), 4);
  EXPECT_THAT(OmbTool::Get5Neighbors(g, {1, 0}), ElementsAre(1, 3));
  EXPECT_THAT(OmbTool::Get3Neighbors(g, {1, 0}), ElementsAre(1, 3));
  testutil::LogCapture log;
  OmbTool::Print(g);
  // The row with the highest y is printed first, so the text has y pointing up.
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("113\n311\n")));
}

}  // namespace
