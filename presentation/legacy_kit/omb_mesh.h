#pragma once
// The kit's ribbon meshes: a line of some width along a path, a rounded frame around a
// rectangle, and frames around every group of grid blocks and every hole inside one. Outlines
// are found on a byte grid [x, y] by connected-component labelling and a marching-squares walk
// over the grid's corners (corner (x, y) is shared by cells (x, y), (x+1, y), (x+1, y+1), (x, y+1)).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderers.h"

namespace OmbCommon {

struct Point {
  // Grid offsets with y growing downwards, as in screen rows.
  enum class CardinalDirection { None = -1, N = 0, NE, E, SE, S, SW, W, NW };

  int32_t x = 0, y = 0;
  static const Point Empty;

  constexpr Point() = default;
  constexpr Point(int32_t X, int32_t Y) : x(X), y(Y) {}
  // Each coordinate clamped into [Min, Max].
  Point(int32_t X, int32_t Y, int32_t Min, int32_t Max);

  int32_t X() const { return x; }
  void SetX(int32_t v) { x = v; }
  int32_t Y() const { return y; }
  void SetY(int32_t v) { y = v; }

  friend bool operator==(Point, Point) = default;
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  // Asserts that other is set; false for none.
  bool Equals(const Point* other) const;
  int32_t GetHashCode() const { return x ^ y; }
  std::string ToString() const;

  void Set(Point p) { *this = p; }
  void Set(int32_t X, int32_t Y) { x = X, y = Y; }
  // The squares are summed in 32-bit integers, as the kit does.
  float DistanceTo(Point p) const;
  void SetFromOffset(Point p1, Point p2) { *this = p1 - p2; }
  void SetFromOffset(Point p1, Point p2, int32_t Min, int32_t Max);
  CardinalDirection DirectionTo(Point p) const;
  // One of the four orthogonal neighbours.
  bool Adjacent(Point p) const { return DistanceTo(p) == 1.0f; }
};

inline constexpr Point Point::Empty{0, 0};

enum class LineOffset { Centered = 0, Inner = 1, Outer = 2 };

// Bytes indexed [x, y]; reads outside give 0 through OmbTool::Grid.
class ByteGrid {
 public:
  ByteGrid() = default;
  ByteGrid(int32_t xmax, int32_t ymax, uint8_t fill = 0);
  // Size along dimension 0 (x) or 1 (y).
  int32_t GetLength(int dim) const { return dim == 0 ? xmax_ : ymax_; }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < xmax_ && y < ymax_; }
  // Inside the grid only.
  uint8_t& at(int32_t x, int32_t y) {
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(xmax_) + static_cast<size_t>(x)];
  }
  uint8_t at(int32_t x, int32_t y) const {
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(xmax_) + static_cast<size_t>(x)];
  }

 private:
  int32_t xmax_ = 0, ymax_ = 0;
  std::vector<uint8_t> cells_;
};

// One traced border: of a block group, or of a hole inside one.
struct BlockOutline {
  bool hole = false;
  int32_t label = 0;
  std::vector<Point> corners;          // grid corners, the last repeating the first
  std::vector<engine::Vector3> path;   // the corners in block units, each cell centred on its index
  std::vector<engine::Vector3> round;  // the path after MakeRound
};

struct BlockOutlines {
  int32_t groups = 0;                  // the highest group label
  std::vector<BlockOutline> outlines;  // groups, then holes, in the order they are meshed
};

// The mesh family of OmbTool (OmbTool derives from it).
class OmbToolMeshes {
 public:
  using Vector3 = engine::Vector3;
  using MeshPtr = std::shared_ptr<engine::Mesh>;

  // Two vertices a point, 6 (n - 1) indices; an empty mesh (and an assert line) under 2 points.
  static MeshPtr CreateLineMesh(const std::vector<Vector3>& pos, float lineWidth, float uvScale, bool flipY,
                                bool closed, LineOffset Loffset);
  // A closed path (last point = first) whose near-right-angled corners become three points.
  static std::vector<Vector3> MakeRound(const std::vector<Vector3>& vec, float radius);
  static MeshPtr CreateBoundMeshFromRect(engine::Rect rc, float lineWidth, float radius, float uvScale,
                                         LineOffset Loffset);
  // Ribbons around every group (8-way) and every enclosed hole (4-way), merged in that order.
  // None, with an error line, for a block with a negative coordinate or a grid that needs more
  // labels than a byte holds. `border` has no effect.
  static MeshPtr CreateBoundMeshFromBlocks(const std::vector<Point>& blks, float blockSizeX, float blockSizeY,
                                           float border, float round, float lineWidth, float lineUVScale,
                                           LineOffset outsideLineOffset, LineOffset insideLineOffset);
  static MeshPtr CreateBoundMeshFromBlocks(const std::vector<Point>& blks, float blockSize, float border,
                                           float round, float lineWidth, float lineUVScale,
                                           LineOffset outsideLineOffset, LineOffset insideLineOffset);
  // The outlines that CreateBoundMeshFromBlocks draws; none on the same errors.
  static std::optional<BlockOutlines> TraceBlockOutlines(const std::vector<Point>& blks, float blockSizeX,
                                                         float blockSizeY, float round);

  // negVal everywhere, posVal at each block; a block outside the grid is skipped with an error line.
  static ByteGrid CreateBitMapFromBlocks(const std::vector<Point>& blks, uint8_t posVal, uint8_t negVal,
                                         int32_t xmax, int32_t ymax);
  // Labels the non-zero cells of data into labels (zeroed, same size); the highest final label.
  // -1 with an error line and labels left zero when more than 255 provisional labels are needed.
  static int32_t ConnectedComponentLabeling(const ByteGrid& data, ByteGrid& labels, int32_t xmax,
                                            int32_t ymax, bool use8Way);
  // The closed border of the cells holding labelIndex, as grid corners; none when absent or broken.
  static std::optional<std::vector<Point>> CreateEdgePointsForLabel(const ByteGrid& labels,
                                                                    int32_t labelIndex);
  static std::set<uint8_t> Get5Neighbors(const ByteGrid& grid, Point cur);
  static std::set<uint8_t> Get3Neighbors(const ByteGrid& grid, Point cur);
  static uint8_t Grid(const ByteGrid& grid, Point p) { return Grid(grid, p.x, p.y); }
  static uint8_t Grid(const ByteGrid& grid, int32_t x, int32_t y) {
    return grid.Contains(x, y) ? grid.at(x, y) : 0;
  }
  // Bit 0 (x, y), bit 1 (x+1, y), bit 2 (x+1, y+1), bit 3 (x, y+1): set where the cell holds v.
  static int32_t MarchingSquareVal(const ByteGrid& data, int32_t x, int32_t y, uint8_t v);
  // Rows from y = 0, in each x from 0; (-1, -1) when none.
  static Point FindFirstOccurance(const ByteGrid& grid, uint8_t val);
  static void Print(const ByteGrid& board);
};

}  // namespace OmbCommon
