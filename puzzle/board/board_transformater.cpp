/*
 * Flows arrive as cell indexes, are unpacked into (column, row) points, remapped in place and
 * packed back into bytes. GetTransformed picks the map from the date and the level index, while
 * GetRotated and GetMirrored apply the one they are given. Unpacking and packing both read
 * Board::maxX(), so it must already be the width these flows were numbered with and must not
 * change in between.
 */
#include "puzzle/board/board_transformater.h"

#include "live/daily/daily_puzzle.h"
#include "puzzle/board/board.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

template <class Map>
void ForEachPoint(BoardTransformater::Points& points, Map map) {
  // One side length serves both axes, which holds only while width equals height: on a board 5
  // wide and 3 high, the vertical mirror would send row 0 to row 4.
  const float side = static_cast<float>(Board::maxX());
  for (auto& flow : points)
    for (auto& p : flow) p = map(p, side);
}

}  // namespace

int BoardTransformater::GetTransformKind() {
  const int s =
      DailyPuzzle::year() + DailyPuzzle::month() + DailyPuzzle::day() + PlaySceneHandler::levelIdx();
  // The sign is tested first because % keeps it in C++. A sum of 2035 gives 1, a single quarter
  // turn.
  return s < 0 ? 0 : s % 6;
}

BoardTransformater::Flows BoardTransformater::GetTransformed(const Flows& flows) {
  if (Board::maxX() != Board::maxY()) return flows;
  switch (GetTransformKind()) {
    case 1:
      return GetRotated(flows, 90);
    case 2:
      return GetRotated(flows, 180);
    case 3:
      return GetRotated(flows, 270);
    case 4:
      return GetMirrored(flows, AXIS::HORIZONAL);
    case 5:
      return GetMirrored(flows, AXIS::VERTICAL);
    default:
      return ConvertVector2ByteList(ConvertByte2VectorList(flows));
  }
}

BoardTransformater::Flows BoardTransformater::GetRotated(const Flows& flows, int angle) {
  Points points = ConvertByte2VectorList(flows);
  for (int turns = angle / 90; turns > 0; --turns) RotateRightAngle(points);
  return ConvertVector2ByteList(points);
}

BoardTransformater::Flows BoardTransformater::GetMirrored(const Flows& flows, AXIS axis) {
  Points points = ConvertByte2VectorList(flows);
  if (axis == AXIS::HORIZONAL)
    SymmetryHorizonal(points);
  else
    SymmetryVertical(points);
  return ConvertVector2ByteList(points);
}

BoardTransformater::Points BoardTransformater::ConvertByte2VectorList(const Flows& flows) {
  const int w = Board::maxX();
  Points out;
  out.reserve(flows.size());
  for (const Flow& f : flows) {
    auto& pts = out.emplace_back();
    pts.reserve(f.size());
    // With a width of 5, cell 7 becomes (2, 1). Without a width the whole index stays in x, which
    // avoids dividing by zero and still packs back to the same cell.
    for (std::uint8_t c : f)
      pts.push_back(w > 0 ? engine::Vector2{static_cast<float>(c % w), static_cast<float>(c / w)}
                          : engine::Vector2{static_cast<float>(c), 0});
  }
  return out;
}

BoardTransformater::Flows BoardTransformater::ConvertVector2ByteList(const Points& points) {
  const int w = Board::maxX();
  Flows out;
  out.reserve(points.size());
  for (const auto& pts : points) {
    auto& f = out.emplace_back();
    f.reserve(pts.size());
    // The maps keep coordinates whole, so truncating loses nothing. The index has to fit a byte; a
    // 16 by 16 board just does, ending at cell 255.
    for (const auto& p : pts)
      f.push_back(static_cast<std::uint8_t>(static_cast<int>(p.x) + static_cast<int>(p.y) * w));
  }
  return out;
}

void BoardTransformater::RotateRightAngle(Points& points) {
  // On a side of 5, cell 1 at (1, 0) moves to (4, 1), which is cell 9.
  ForEachPoint(points, [](engine::Vector2 p, float w) { return engine::Vector2{w - 1 - p.y, p.x}; });
}

void BoardTransformater::SymmetryHorizonal(Points& points) {
  ForEachPoint(points, [](engine::Vector2 p, float w) { return engine::Vector2{w - 1 - p.x, p.y}; });
}

void BoardTransformater::SymmetryVertical(Points& points) {
  ForEachPoint(points, [](engine::Vector2 p, float w) { return engine::Vector2{p.x, w - 1 - p.y}; });
}
