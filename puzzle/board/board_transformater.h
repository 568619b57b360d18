#pragma once
// The daily puzzle's turn or mirror of a level's flows, chosen by the date and the level's place
// in the day's list, so that every consumer of the flows sees the same board during one play.
// Only flows change; walls, blocks and art data never do. The maps are for square boards of
// side Board::maxX(): GetTransformed leaves the flows of a board that is not square unchanged,
// since a turn or a top-bottom mirror would move cells off it.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "puzzle/data/bytes.h"

enum class AXIS : int { HORIZONAL = 0, VERTICAL = 1 };

class BoardTransformater {
 public:
  using Flow = Data::Bytes;
  using Flows = std::vector<Flow>;
  using Points = std::vector<std::vector<engine::Vector2>>;

  // (year + month + day + level index) mod 6: 0 unchanged, 1..3 quarter turns, 4 left-right
  // mirror, 5 top-bottom mirror.
  static int GetTransformKind();
  static Flows GetTransformed(const Flows& flows);
  // angle / 90 quarter turns; below 90 turns nothing.
  static Flows GetRotated(const Flows& flows, int angle);
  static Flows GetMirrored(const Flows& flows, AXIS axis);

  static Points ConvertByte2VectorList(const Flows& flows);
  static Flows ConvertVector2ByteList(const Points& points);
  // (x, y) -> (W - 1 - y, x): counter-clockwise with row 0 at the bottom.
  static void RotateRightAngle(Points& points);
  // (x, y) -> (W - 1 - x, y).
  static void SymmetryHorizonal(Points& points);
  // (x, y) -> (x, W - 1 - y).
  static void SymmetryVertical(Points& points);
};
