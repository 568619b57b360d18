#pragma once
// The generator's helper component: its random source, the piece board draws, line growth and
// the joining of short lines into longer ones. Lines are lists of cells (x + y * width of the
// board being filled, row 0 at the bottom); the board's size is the generator's.
#include <string>
#include <vector>

#include "devtools/generator/generator_random.h"
#include "engine/core/component.h"

class LevelGenerator;

// How a line may leave a cell.
enum class EPiece { DEFAULT = 0, HORIZONAL = 1, VERTICAL = 2, DOT = 3 };
const char* EPieceName(EPiece piece);

class LevelGeneratorUtil : public engine::Component {
 public:
  using Line = std::vector<int>;
  using Lines = std::vector<Line>;

  LevelGenerator* gen = nullptr;
  GeneratorRandom rand;  // unseeded: every run differs; Seed it for reproducible runs

  // State of the apart join, reset before each candidate line (see ConcatFlowsApart).
  Line thisFlow;
  int thisIdx = -1;
  Line targetFlow;
  int targetIdx = -1;
  int targetPos = -1;  // position of targetFlow in the lines
  int midNumber = -1;
  int midFlow = -1;  // position of the line that ends in midNumber

  // Draws.
  int GetRandom(int under) { return rand.Next(under); }
  int GetStartIdx(const std::vector<bool>& board) const;
  EPiece GetRandomPiece();
  EPiece GetRandomPieceOfTopEnd();
  EPiece GetRandomPieceOfRightEnd();
  EPiece GetRandomPieceBeside(EPiece nearPiece);
  EPiece GetPieceOrDot(EPiece piece);
  int GetRandomConnectCount();
  // A random permutation of 0 .. count - 1.
  std::vector<int> GetRandomOrder(int count);

  // Line growth on the generator's piece board and occupied flags; -1: the line ends.
  int GetNextIdx(int startIdx, const Line& line);
  int GetEmptyNearIdxFromHorizonal(int startIdx, const Line& line);
  int GetEmptyNearIdxFromVertical(int startIdx, const Line& line);
  int GetEmptyNearIdxFromDot(int startIdx, const Line& line);
  // The cell is near no cell of the line but its last one.
  bool IsAvoidOverlap(int index, const Line& line) const;
  bool IsHorizonal(int index) const;
  bool IsVertical(int index) const;
  // Index difference of 1 or width (the row edge not tested).
  bool IsNear(int prev, int next) const;
  // Neighbours on the board: the row edge is tested.
  bool IsBeside(int prev, int next) const;

  // Joining side by side.
  Lines ConcatFlows(Lines lines, int trialCount, bool enableLog);
  Line ConcatFlow(const Line& line1, const Line& line2) const;
  bool IsHoleNear(const Line& line1, const Line& line2) const;
  bool IsNotNearOthers(const Line& line1, const Line& line2) const;
  bool IsNotAnyNearOthers(const Line& line1, const Line& line2) const;

  // Joining across the end cell of a third line.
  Lines ConcatFlowsApart(Lines lines, int trialCount, bool enableLog);
  void InitializeApartInfo();
  void SetValidTargetFlow(const Line& line1, const Line& line2, const Lines& lines);
  bool IsLineAwayWithHoleInMiddle(int prev, int next, const Lines& lines);
  // The joined line; takes midNumber off the end of lines[midFlow].
  Line ConcatFlowApart(Lines& lines);

  // Four cells in a row or column alternating between two lines.
  bool IsInvalidWithColorsByTurns(const Lines& lines) const;
  bool IsWithColorsByTurns(int index, const Lines& lines) const;
  static int GetColorIdx(const Lines& lines, int index);

  // The grid of the generator's lines: each cell's first line, -1 for none.
  std::string PrintFlows() const;
  std::string PrintFlows(const Lines& lines) const;
  std::string PrintBoardPieces(const std::vector<EPiece>& pieces) const;

 private:
  int Width() const;
  int Height() const;
  bool Free(int index) const;
  // The first acceptable neighbour in a random order of right, up, left, down; `refuse` names
  // the piece a vertical (HORIZONAL) or horizontal (VERTICAL) neighbour may not have.
  int EmptyNear(int startIdx, const Line& line, EPiece refuseVertical, EPiece refuseHorizontal);
};
