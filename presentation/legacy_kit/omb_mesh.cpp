/*
 * Turns sets of grid blocks into ribbon meshes that follow their outlines and the outlines of
 * their holes. TraceBlockOutlines paints the blocks into a byte grid, labels connected groups,
 * walks around each label, and converts the corners to block units with rounded turns. It repeats
 * this on the inverted grid to find holes. CreateBoundMeshFromBlocks then makes one ribbon per
 * outline through CreateLineMesh and merges them. Labels are bytes with 0 for unlabelled cells,
 * which limits a labelling to 255 provisional labels.
 */
#include "presentation/legacy_kit/omb_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "foundation/runtime/debugger.h"

namespace OmbCommon {

using engine::Vector3;

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Wrapping 32-bit arithmetic, as the kit's unchecked integers behave.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Places a path point on its side of the ribbon.
void PlacePair(std::vector<Vector3>& v, Vector3 p, Vector3 m, float w, LineOffset offset) {
  // Each case pushes exactly two vertices, the one on the -m side first; CreateLineMesh relies on
  // point i owning vertices 2i and 2i + 1.
  switch (offset) {
    case LineOffset::Inner:
      v.push_back(p - m * w);
      v.push_back(p);
      break;
    case LineOffset::Outer:
      v.push_back(p);
      v.push_back(p + m * w);
      break;
    default:
      v.push_back(p - m * (w / 2));
      v.push_back(p + m * (w / 2));
      break;
  }
}

// Points to the left of travel: going up, (0, 1, 0), gives (-1, 0, 0). On a counter-clockwise path
// with y up that is inward, on a clockwise one outward.
Vector3 SegmentNormal(Vector3 from, Vector3 to) { return Vector3::Cross(to - from, {0, 0, -1}).normalized(); }

// A corner (x, y) lies between cells (x, y) and (x + 1, y + 1), hence the half block added. At
// size 1, corners -1 and 0 become -0.5 and 0.5, so block 0 is centred on the origin.
std::vector<Vector3> ToBlockUnits(const std::vector<Point>& corners, float sx, float sy) {
  std::vector<Vector3> out;
  out.reserve(corners.size());
  for (const Point& c : corners) out.push_back({sx * c.x + sx / 2, sy * c.y + sy / 2, 0});
  return out;
}

}  // namespace

Point::Point(int32_t X, int32_t Y, int32_t Min, int32_t Max) : x(Clamp(X, Min, Max)), y(Clamp(Y, Min, Max)) {}

// A null argument asserts and then compares as unequal.
bool Point::Equals(const Point* other) const {
  Ombrix::Diagnostics::Debugger::Assert(other != nullptr, "");
  return other && *other == *this;
}

std::string Point::ToString() const { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; }

// Differences of 3 and 4 give 5. The result is the true distance only while the differences, their
// squares and the sum fit in 32 signed bits; along one axis that means differences up to 46340.
float Point::DistanceTo(Point p) const {
  const int64_t dx = Wrap(int64_t{x} - p.x), dy = Wrap(int64_t{y} - p.y);
  return std::sqrt(static_cast<float>(Wrap(Wrap(dx * dx) + int64_t{Wrap(dy * dy)})));
}

void Point::SetFromOffset(Point p1, Point p2, int32_t Min, int32_t Max) {
  *this = Point(p1.x - p2.x, p1.y - p2.y, Min, Max);
}

// Compares the signs of this point minus p, so the result tells where this point lies as seen from
// p. From (5, 2) with p (1, 2) the signs are (1, 0), index 2. The table order must match the enum
// values; equal points match no entry and give None.
Point::CardinalDirection Point::DirectionTo(Point p) const {
  static constexpr Point kOffsets[] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  const Point d{Sign(x - p.x), Sign(y - p.y)};
  for (int i = 0; i < 8; ++i)
    if (kOffsets[i] == d) return static_cast<CardinalDirection>(i);
  return CardinalDirection::None;
}

// Negative sizes become 0. The cell count uses the clamped members, so both must be declared
// before cells_.
ByteGrid::ByteGrid(int32_t xmax, int32_t ymax, uint8_t fill)
    : xmax_(std::max(xmax, 0)), ymax_(std::max(ymax, 0)), cells_(static_cast<size_t>(xmax_) * ymax_, fill) {}

// Builds one vertex pair per point and one quad of two triangles per segment; segment 0 uses
// vertices 0 to 3. Fewer than two points give an empty mesh rather than null. The path must have
// some length, because u is divided by the total.
OmbToolMeshes::MeshPtr OmbToolMeshes::CreateLineMesh(const std::vector<Vector3>& pos, float lineWidth,
                                                     float uvScale, bool flipY, bool closed,
                                                     LineOffset Loffset) {
  const int n = static_cast<int>(pos.size());
  Ombrix::Diagnostics::Debugger::Assert(n >= 2,
                                        "OmbTool.CreateLineMesh pos lenth fail : " + std::to_string(n));
  auto mesh = std::make_shared<engine::Mesh>();
  if (n < 2) return mesh;
  for (int i = 0; i < n - 1; ++i) {
    const int a = 2 * i;
    mesh->triangles.insert(mesh->triangles.end(), {a, a + 3, a + 2, a, a + 1, a + 3});
  }
  std::vector<float> dist(static_cast<size_t>(n), 0);
  for (int i = 0; i + 1 < n; ++i) dist[i + 1] = dist[i] + (pos[i + 1] - pos[i]).magnitude();
  const float total = dist.back();
  // Rounds the length to a whole number before scaling: at uvScale 1 a path of 3.6 runs u from 0
  // to 4, so a repeating texture meets itself where a closed path ends.
  const float k = std::trunc(total + 0.5f) * uvScale;
  const float v0 = flipY ? 1.0f : 0.0f, v1 = flipY ? 0.0f : 1.0f;
  auto uvs = [&](int i) {
    const float u = dist[i] * k / total;
    mesh->uv.push_back({u, v0});
    mesh->uv.push_back({u, v1});
  };
  // For a closed path, whose last point repeats the first, the first pair is turned by the closing
  // segment. An open path starts from zero, leaving the first normal alone.
  Vector3 previous = closed ? SegmentNormal(pos[n - 2], pos[n - 1]) : Vector3{};
  for (int i = 0; i + 1 < n; ++i) {
    const Vector3 normal = SegmentNormal(pos[i], pos[i + 1]);
    // At a bend the pair follows the normalized sum of both normals: (-1, 0) and (0, 1) give about
    // (-0.71, 0.71). The offset stays lineWidth long and is not stretched at corners.
    PlacePair(mesh->vertices, pos[i], (previous + normal).normalized(), lineWidth, Loffset);
    uvs(i);
    previous = normal;
  }
  PlacePair(mesh->vertices, pos[n - 1], previous, lineWidth, Loffset);
  uvs(n - 1);
  mesh->RecalculateBounds();
  return mesh;
}

// Replaces each near-right-angled corner with three points and keeps the others. A corner at the
// origin with neighbours up and right and radius 0.5 becomes (0, 0.5), (0.15, 0.15), (0.5, 0).
// Nothing limits the radius, so keep it within half the shortest side between corners.
std::vector<Vector3> OmbToolMeshes::MakeRound(const std::vector<Vector3>& vec, float radius) {
  const int count = static_cast<int>(vec.size());
  std::vector<Vector3> out;
  if (count < 3) return vec;
  for (int i = 0; i < count; ++i) {
    // The path is taken as closed with its first point repeated at the end, so the wrap steps over
    // that duplicate to find the real neighbour.
    const int prev = i == 0 ? count - 2 : i - 1;
    const int next = i == count - 1 ? 1 : i + 1;
    const Vector3 a = (vec[prev] - vec[i]).normalized(), b = (vec[next] - vec[i]).normalized();
    if (std::abs(Vector3::Dot(a, b)) < 0.1f) {
      out.push_back(vec[i] + a * radius);
      out.push_back(vec[i] + (a + b) * (radius * 0.3f));
      out.push_back(vec[i] + b * radius);
    } else {
      out.push_back(vec[i]);
    }
  }
  return out;
}

OmbToolMeshes::MeshPtr OmbToolMeshes::CreateBoundMeshFromRect(engine::Rect rc, float lineWidth, float radius,
                                                              float uvScale, LineOffset Loffset) {
  const float x0 = rc.x, y0 = rc.y, x1 = rc.x + rc.width, y1 = rc.y + rc.height;
  // Clockwise from the bottom-left corner, so the segment normals point out of the rectangle and
  // LineOffset::Outer lies outside it.
  const std::vector<Vector3> path = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
  return CreateLineMesh(MakeRound(path, radius), lineWidth, uvScale, false, true, Loffset);
}

// A block outside the grid is logged and skipped, and the rest are still painted. Swapping posVal
// and negVal gives the inverted grid used for holes.
ByteGrid OmbToolMeshes::CreateBitMapFromBlocks(const std::vector<Point>& blks, uint8_t posVal, uint8_t negVal,
                                               int32_t xmax, int32_t ymax) {
  ByteGrid grid(xmax, ymax, negVal);
  for (const Point& b : blks) {
    if (!grid.Contains(b.x, b.y)) {
      engine::Log::Error("CreateBitMapFromBlocks block " + b.ToString() + " is outside the grid");
      continue;
    }
    grid.at(b.x, b.y) = posVal;
  }
  return grid;
}

// Two passes: the first gives provisional labels and notes which ones touch, the second replaces
// each with the smallest in its set. labels must come in zeroed, since its non-zero cells are read
// as neighbours. The result is the highest final label, not a count: if 1 and 2 merge and another
// group has 3, it returns 3.
int32_t OmbToolMeshes::ConnectedComponentLabeling(const ByteGrid& data, ByteGrid& labels, int32_t xmax,
                                                  int32_t ymax, bool use8Way) {
  // Never past either grid.
  xmax = std::min({xmax, data.GetLength(0), labels.GetLength(0)});
  ymax = std::min({ymax, data.GetLength(1), labels.GetLength(1)});
  std::map<int, std::set<uint8_t>> equal;
  int next = 1;
  for (int y = ymax - 1; y >= 0; --y)
    for (int x = 0; x < xmax; ++x) {
      if (Grid(data, x, y) == 0) continue;
      const std::set<uint8_t> near = use8Way ? Get5Neighbors(labels, {x, y}) : Get3Neighbors(labels, {x, y});
      if (near.empty()) {
        // Provisional labels count towards the limit even if they would merge later. Failure wipes
        // the grid, so no partial labelling is left behind.
        if (next > 255) {
          engine::Log::Error("ConnectedComponentLabeling needs more than 255 labels");
          labels = ByteGrid(labels.GetLength(0), labels.GetLength(1));
          return -1;
        }
        labels.at(x, y) = static_cast<uint8_t>(next);
        equal[next] = {static_cast<uint8_t>(next)};
        ++next;
      } else {
        labels.at(x, y) = *near.begin();
        for (uint8_t l : near) equal[l].insert(near.begin(), near.end());
      }
    }
  // Shares each set with its members, so that labels joined through a third one can also reach the
  // smallest.
  for (auto& [label, members] : equal) {
    const std::set<uint8_t> own = members;
    for (uint8_t m : own)
      if (m != label) equal[m].insert(own.begin(), own.end());
  }
  int32_t highest = 0;
  for (int y = ymax - 1; y >= 0; --y)
    for (int x = 0; x < xmax; ++x) {
      if (labels.at(x, y) == 0) continue;
      const uint8_t final = *equal[labels.at(x, y)].begin();
      labels.at(x, y) = final;
      highest = std::max<int32_t>(highest, final);
    }
  return highest;
}

// Walks the border with the label's cells on the left hand and returns a path whose last point
// repeats the first. A lone cell (0, 0) gives (-1, -1), (0, -1), (0, 0), (-1, 0), (-1, -1).
// Straight runs keep a point per cell. A label that does not occur gives nullopt.
std::optional<std::vector<Point>> OmbToolMeshes::CreateEdgePointsForLabel(const ByteGrid& labels,
                                                                          int32_t labelIndex) {
  if (labelIndex < 1 || labelIndex > 255) return std::nullopt;
  const auto v = static_cast<uint8_t>(labelIndex);
  const Point first = FindFirstOccurance(labels, v);
  if (first.x < 0) return std::nullopt;
  // The first cell found is the leftmost of the lowest row, so this square holds it alone in its
  // upper right: code 4, a step right.
  const Point start{first.x - 1, first.y - 1};
  const int initial = MarchingSquareVal(labels, start.x, start.y, v);
  if (initial == 0 || initial == 15) {
    engine::Log::Error("CreateBoundMeshFromBlocks initialVal(" + std::to_string(initial) +
                       ") is out of range " + start.ToString());
    return std::nullopt;
  }
  // Offsets left, down, right, up; the step of each code, the saddles 5 and 10 chosen by the
  // previous step.
  static constexpr Point kMove[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  enum Step { Left, Down, Right, Up, Saddle, None };
  static constexpr Step kStep[16] = {None, Left, Down,   Left, Right, Saddle, Down, Left,
                                     Up,   Up,   Saddle, Up,   Right, Right,  Down, None};
  std::vector<Point> points = {start};
  Point cur = start;
  Step prev = None;
  do {
    const int code = MarchingSquareVal(labels, cur.x, cur.y, v);
    if (code == 0 || code == 15) {
      engine::Log::Error("CreateBoundMeshFromBlocks MarchingSquareVal for " + cur.ToString() + " is " +
                         std::to_string(code));
      return std::nullopt;
    }
    Step step = kStep[code];
    // In a saddle two cells of the label touch only at a corner. Both choices cross from one to
    // the other, so they are walked as one outline.
    if (code == 5) step = prev == Up ? Right : Left;
    if (code == 10) step = prev == Left ? Up : Down;
    cur = {cur.x + kMove[step].x, cur.y + kMove[step].y};
    points.push_back(cur);
    prev = step;
  } while (cur != start);
  return points;
}

// Looks at the left cell and the three above, the ones already labelled when scanning from the top
// row down and left to right. The set is ordered, so its first element is the smallest label.
std::set<uint8_t> OmbToolMeshes::Get5Neighbors(const ByteGrid& grid, Point cur) {
  std::set<uint8_t> out;
  for (Point p : {Point{cur.x - 1, cur.y}, Point{cur.x - 1, cur.y + 1}, Point{cur.x, cur.y + 1},
                  Point{cur.x + 1, cur.y + 1}})
    if (uint8_t g = Grid(grid, p)) out.insert(g);
  return out;
}

// The same for 4-way contact: only the left and upper cells.
std::set<uint8_t> OmbToolMeshes::Get3Neighbors(const ByteGrid& grid, Point cur) {
  std::set<uint8_t> out;
  for (Point p : {Point{cur.x - 1, cur.y}, Point{cur.x, cur.y + 1}})
    if (uint8_t g = Grid(grid, p)) out.insert(g);
  return out;
}

// Gives a bit to each cell of the 2 x 2 square at (x, y): 1 lower left, 2 lower right, 4 upper
// right, 8 upper left. Both right cells give 6, which kStep maps to Down.
int32_t OmbToolMeshes::MarchingSquareVal(const ByteGrid& data, int32_t x, int32_t y, uint8_t v) {
  return (Grid(data, x, y) == v ? 1 : 0) | (Grid(data, x + 1, y) == v ? 2 : 0) |
         (Grid(data, x + 1, y + 1) == v ? 4 : 0) | (Grid(data, x, y + 1) == v ? 8 : 0);
}

// The scan order matters: CreateEdgePointsForLabel needs the lowest row first and its leftmost
// cell. Returns (-1, -1) when the value is absent.
Point OmbToolMeshes::FindFirstOccurance(const ByteGrid& grid, uint8_t val) {
  for (int y = 0; y < grid.GetLength(1); ++y)
    for (int x = 0; x < grid.GetLength(0); ++x)
      if (grid.at(x, y) == val) return {x, y};
  return {-1, -1};
}

void OmbToolMeshes::Print(const ByteGrid& board) {
  std::string text;
  // Highest y first, so the text reads with y pointing up.
  for (int y = board.GetLength(1) - 1; y >= 0; --y) {
    for (int x = 0; x < board.GetLength(0); ++x) text += std::to_string(board.at(x, y));
    text += "\n";
  }
  engine::Log::Info(text);
}

// Lists the outer outlines first, then the holes. No blocks give an empty result; a negative
// coordinate or too many labels gives nullopt.
std::optional<BlockOutlines> OmbToolMeshes::TraceBlockOutlines(const std::vector<Point>& blks,
                                                               float blockSizeX, float blockSizeY,
                                                               float round) {
  int32_t xmax = 0, ymax = 0;
  for (const Point& b : blks) {
    if (b.x < 0 || b.y < 0) {
      engine::Log::Error("CreateBoundMeshFromBlocks block " + b.ToString() + " has a negative coordinate");
      return std::nullopt;
    }
    xmax = std::max(xmax, b.x + 1);
    ymax = std::max(ymax, b.y + 1);
  }
  BlockOutlines result;
  auto add = [&](const std::vector<Point>& corners, int32_t label, bool hole) {
    BlockOutline o{hole, label, corners, ToBlockUnits(corners, blockSizeX, blockSizeY), {}};
    o.round = MakeRound(o.path, round);
    result.outlines.push_back(std::move(o));
  };
  const ByteGrid blocks = CreateBitMapFromBlocks(blks, 1, 0, xmax, ymax);
  ByteGrid labels(xmax, ymax);
  // Blocks join across corners here while empty cells below join only across sides. Otherwise a
  // hole closed by diagonal blocks would leak to the outside.
  result.groups = ConnectedComponentLabeling(blocks, labels, xmax, ymax, true);
  if (result.groups < 0) return std::nullopt;
  // Merged labels leave gaps in the numbering; for those the trace returns nullopt and nothing is
  // added.
  for (int32_t label = 1; label <= result.groups; ++label)
    if (auto corners = CreateEdgePointsForLabel(labels, label)) add(*corners, label, false);

  const ByteGrid empty = CreateBitMapFromBlocks(blks, 0, 1, xmax, ymax);
  ByteGrid holes(xmax, ymax);
  const int32_t n = ConnectedComponentLabeling(empty, holes, xmax, ymax, false);
  if (n < 0) return std::nullopt;
  // Empty regions touching the grid's edge are open to the outside and are no holes. In a 3 x 3
  // ring only the centre cell is empty, so its label stays out of this set and is traced. The 0
  // from block cells is harmless, as labels start at 1.
  std::set<int32_t> open;
  for (int x = 0; x < xmax; ++x) open.insert({Grid(holes, x, 0), Grid(holes, x, ymax - 1)});
  for (int y = 0; y < ymax; ++y) open.insert({Grid(holes, 0, y), Grid(holes, xmax - 1, y)});
  for (int32_t label = 1; label <= n; ++label)
    if (!open.count(label))
      if (auto corners = CreateEdgePointsForLabel(holes, label)) add(*corners, label, true);
  return result;
}

// The unnamed fourth parameter has no effect. Returns null when tracing fails, but a mesh without
// vertices when there are no blocks.
OmbToolMeshes::MeshPtr OmbToolMeshes::CreateBoundMeshFromBlocks(
    const std::vector<Point>& blks, float blockSizeX, float blockSizeY, float, float round, float lineWidth,
    float lineUVScale, LineOffset outsideLineOffset, LineOffset insideLineOffset) {
  const auto traced = TraceBlockOutlines(blks, blockSizeX, blockSizeY, round);
  if (!traced) return nullptr;
  auto merged = std::make_shared<engine::Mesh>();
  for (const BlockOutline& o : traced->outlines) {
    // Holes pass true for flipY, which swaps v across the ribbon compared with outer outlines.
    const auto part = CreateLineMesh(o.round, lineWidth, lineUVScale, o.hole, true,
                                     o.hole ? insideLineOffset : outsideLineOffset);
    // Taken before the part's vertices are appended: after 10 vertices, the next part's index 0
    // must become 10.
    const int base = static_cast<int>(merged->vertices.size());
    merged->vertices.insert(merged->vertices.end(), part->vertices.begin(), part->vertices.end());
    merged->uv.insert(merged->uv.end(), part->uv.begin(), part->uv.end());
    for (int t : part->triangles) merged->triangles.push_back(base + t);
  }
  merged->RecalculateBounds();
  return merged;
}

OmbToolMeshes::MeshPtr OmbToolMeshes::CreateBoundMeshFromBlocks(const std::vector<Point>& blks,
                                                                float blockSize, float border, float round,
                                                                float lineWidth, float lineUVScale,
                                                                LineOffset outsideLineOffset,
                                                                LineOffset insideLineOffset) {
  return CreateBoundMeshFromBlocks(blks, blockSize, blockSize, border, round, lineWidth, lineUVScale,
                                   outsideLineOffset, insideLineOffset);
}

}  // namespace OmbCommon
