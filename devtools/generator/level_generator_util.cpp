/*
 * Supplies the generator with its random draws, the choice of a line's next cell, the joining of
 * finished lines, a colour pattern test and text prints. Board size, occupied cells and hint
 * pieces are read live from `gen`, so the answers follow the block being filled at that moment.
 * Joining works on a copy of the lines and comes in two forms: end to end, or across one cell
 * taken from a third line. The second form passes its findings between methods through member
 * fields, which must be reset before each search.
 */
#include "devtools/generator/level_generator_util.h"

#include <algorithm>
#include <cstdlib>

#include "devtools/generator/level_generator.h"
#include "engine/core/log.h"

const char* EPieceName(EPiece piece) {
  switch (piece) {
    case EPiece::HORIZONAL: return "HORIZONAL";
    case EPiece::VERTICAL: return "VERTICAL";
    case EPiece::DOT: return "DOT";
    default: return "DEFAULT";
  }
}

int LevelGeneratorUtil::Width() const { return gen ? gen->width : 0; }
int LevelGeneratorUtil::Height() const { return gen ? gen->height : 0; }

// Taking the lowest index fills the board from the first row on and leaves fewer gaps behind the
// growing lines. Returns -1 on a full board.
int LevelGeneratorUtil::GetStartIdx(const std::vector<bool>& board) const {
  for (size_t i = 0; i < board.size(); ++i)
    if (!board[i]) return static_cast<int>(i);
  return -1;
}

EPiece LevelGeneratorUtil::GetRandomPiece() {
  // Repeated entries are the weights: two each for HORIZONAL and VERTICAL against one DOT. The
  // bound in the draw must match the length of the table.
  static constexpr EPiece kPieces[] = {EPiece::DOT, EPiece::HORIZONAL, EPiece::HORIZONAL, EPiece::VERTICAL,
                                       EPiece::VERTICAL};
  return kPieces[GetRandom(5)];
}

EPiece LevelGeneratorUtil::GetRandomPieceOfTopEnd() { return GetRandom(4) == 0 ? EPiece::DOT : EPiece::HORIZONAL; }

EPiece LevelGeneratorUtil::GetRandomPieceOfRightEnd() { return GetRandom(4) == 0 ? EPiece::DOT : EPiece::VERTICAL; }

EPiece LevelGeneratorUtil::GetRandomPieceBeside(EPiece nearPiece) {
  // A horizontal piece on the left needs this cell as its second half, so nothing is drawn.
  if (nearPiece == EPiece::HORIZONAL) return EPiece::HORIZONAL;
  return GetRandom(4) == 0 ? EPiece::DOT : EPiece::VERTICAL;
}

EPiece LevelGeneratorUtil::GetPieceOrDot(EPiece piece) { return GetRandom(4) == 0 ? EPiece::DOT : piece; }

// Picks a target number of lines and derives the steps one line needs to cover its share. On 5 by
// 5, a target of 3 gives 23 / 3 + 2 = 9 steps, a target of 4 gives 7. The lower bound of 1
// prevents a division by zero.
int LevelGeneratorUtil::GetRandomConnectCount() {
  const int r = gen->minFlowCount + GetRandom(gen->maxFlowCount - gen->minFlowCount);
  return (Width() * Height() - 2) / std::max(r, 1) + 2;
}

// Gives 0 to count - 1 in random order by redrawing values already seen, so no value is repeated.
// A count of 0 or less gives an empty order.
std::vector<int> LevelGeneratorUtil::GetRandomOrder(int count) {
  std::vector<int> order;
  std::vector<bool> drawn(static_cast<size_t>(std::max(count, 0)), false);
  while (static_cast<int>(order.size()) < count) {
    const int v = GetRandom(count);
    if (!drawn[v]) {
      drawn[v] = true;
      order.push_back(v);
    }
  }
  return order;
}

// Checks the index range but not row edges: a step right from the last column lands on a valid
// index in the next row. Callers must test x first.
bool LevelGeneratorUtil::Free(int index) const {
  return index >= 0 && index < static_cast<int>(gen->occupied.size()) && !gen->occupied[index];
}

bool LevelGeneratorUtil::IsHorizonal(int index) const {
  return index >= 0 && index < static_cast<int>(gen->boardPieces.size()) && gen->boardPieces[index] == EPiece::HORIZONAL;
}

bool LevelGeneratorUtil::IsVertical(int index) const {
  return index >= 0 && index < static_cast<int>(gen->boardPieces.size()) && gen->boardPieces[index] == EPiece::VERTICAL;
}

// Compares indices alone, so on a 5 wide board cells 4 and 5 count as near although they lie in
// different rows. IsBeside tests the row edge as well.
bool LevelGeneratorUtil::IsNear(int prev, int next) const {
  const int d = next - prev;
  return d == 1 || d == -1 || d == Width() || d == -Width();
}

bool LevelGeneratorUtil::IsBeside(int prev, int next) const {
  const int w = Width();
  if (w <= 0) return false;
  return (next - prev == 1 && prev % w != w - 1) || (prev - next == 1 && next % w != w - 1) ||
         std::abs(next - prev) == w;
}

bool LevelGeneratorUtil::IsAvoidOverlap(int index, const Line& line) const {
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (IsNear(line[i], index)) return false;
  return true;
}

int LevelGeneratorUtil::GetNextIdx(int startIdx, const Line& line) {
  const int w = Width(), h = Height();
  const int x = startIdx % w, y = startIdx / w;
  auto ok = [&](int c) { return Free(c) && IsAvoidOverlap(c, line) ? c : -1; };
  if (IsHorizonal(startIdx)) {
    // The first half of a horizontal pair sits at an even x and may go nowhere but right, to its
    // partner; if that cell is taken, the line ends. From an odd x the pair is done and the line
    // may turn. Vertical pairs work the same way with y.
    if (x % 2 == 0) return x < w - 1 ? ok(startIdx + 1) : -1;
    return GetEmptyNearIdxFromHorizonal(startIdx, line);
  }
  if (IsVertical(startIdx)) {
    if (y % 2 == 0) return y < h - 1 ? ok(startIdx + w) : -1;
    return GetEmptyNearIdxFromVertical(startIdx, line);
  }
  return GetEmptyNearIdxFromDot(startIdx, line);
}

// Tries the four directions in random order and takes the first free cell that does not touch the
// line's earlier cells. A step up or down is refused onto `refuseVertical`, a step sideways onto
// `refuseHorizontal`; DEFAULT refuses nothing.
int LevelGeneratorUtil::EmptyNear(int startIdx, const Line& line, EPiece refuseVertical, EPiece refuseHorizontal) {
  const int w = Width(), h = Height();
  const int x = startIdx % w, y = startIdx / w;
  for (int dir : GetRandomOrder(4)) {
    int c = -1;
    bool vertical = false;
    // The edge tests stand before the index arithmetic because Free cannot tell a wrapped row.
    // Directions are 0 right, 1 up, 2 left and 3 down.
    if (dir == 0 && x < w - 1) c = startIdx + 1;
    if (dir == 1 && y < h - 1) c = startIdx + w, vertical = true;
    if (dir == 2 && x > 0) c = startIdx - 1;
    if (dir == 3 && y > 0) c = startIdx - w, vertical = true;
    if (c < 0 || !Free(c) || !IsAvoidOverlap(c, line)) continue;
    const EPiece refused = vertical ? refuseVertical : refuseHorizontal;
    if (refused != EPiece::DEFAULT && gen->boardPieces[c] == refused) continue;
    return c;
  }
  return -1;
}

int LevelGeneratorUtil::GetEmptyNearIdxFromHorizonal(int startIdx, const Line& line) {
  // Stepping up or down onto another horizontal piece is refused, sideways steps are open. The
  // vertical case mirrors this.
  return EmptyNear(startIdx, line, EPiece::HORIZONAL, EPiece::DEFAULT);
}

int LevelGeneratorUtil::GetEmptyNearIdxFromVertical(int startIdx, const Line& line) {
  return EmptyNear(startIdx, line, EPiece::DEFAULT, EPiece::VERTICAL);
}

int LevelGeneratorUtil::GetEmptyNearIdxFromDot(int startIdx, const Line& line) {
  return EmptyNear(startIdx, line, EPiece::DEFAULT, EPiece::DEFAULT);
}

// ---- joining side by side

bool LevelGeneratorUtil::IsHoleNear(const Line& l1, const Line& l2) const {
  // Looks at the ends alone, since lines can be joined nowhere else; whether other cells touch is
  // left to IsNotNearOthers.
  if (l1.empty() || l2.empty()) return false;
  return IsBeside(l1.front(), l2.front()) || IsBeside(l1.front(), l2.back()) || IsBeside(l1.back(), l2.front()) ||
         IsBeside(l1.back(), l2.back());
}

namespace {

// Cells of `a` beside some cell of `b`, counted up to `stop`.
template <typename Beside>
int TouchingCells(const std::vector<int>& a, const std::vector<int>& b, int stop, Beside beside) {
  int n = 0;
  for (int c : a)
    for (int d : b)
      if (beside(c, d)) {
        // Callers need to know just whether a limit is reached, so counting stops there.
        if (++n >= stop) return n;
        // A cell with several neighbours in `b` still counts once.
        break;
      }
  return n;
}

}  // namespace

// True when exactly one cell of each line touches the other. Together with IsHoleNear this means
// the ends are the sole contact, so the joined line does not run alongside itself. It also refuses
// a line compared with itself, which spares ConcatFlows a test for equal positions.
bool LevelGeneratorUtil::IsNotNearOthers(const Line& l1, const Line& l2) const {
  auto beside = [this](int a, int b) { return IsBeside(a, b); };
  return TouchingCells(l1, l2, 2, beside) == 1 && TouchingCells(l2, l1, 2, beside) == 1;
}

// No contact at all, as needed for a join across a hole. A line of two or more cells compared with
// itself fails here too.
bool LevelGeneratorUtil::IsNotAnyNearOthers(const Line& l1, const Line& l2) const {
  auto beside = [this](int a, int b) { return IsBeside(a, b); };
  return TouchingCells(l1, l2, 1, beside) == 0 && TouchingCells(l2, l1, 1, beside) == 0;
}

// Puts the touching ends together, reversing `l2` where needed. On a 5 wide board, 2, 1, 0 and 7,
// 12, 11 touch at their fronts and give 11, 12, 7, 2, 1, 0. Returns an empty line when no ends
// touch.
LevelGeneratorUtil::Line LevelGeneratorUtil::ConcatFlow(const Line& l1, const Line& l2) const {
  Line out;
  if (l1.empty() || l2.empty()) return out;
  if (IsBeside(l1.front(), l2.front())) {
    out.assign(l2.rbegin(), l2.rend());
    out.insert(out.end(), l1.begin(), l1.end());
  } else if (IsBeside(l1.front(), l2.back())) {
    out = l2;
    out.insert(out.end(), l1.begin(), l1.end());
  } else if (IsBeside(l1.back(), l2.front())) {
    out = l1;
    out.insert(out.end(), l2.begin(), l2.end());
  } else if (IsBeside(l1.back(), l2.back())) {
    out = l1;
    out.insert(out.end(), l2.rbegin(), l2.rend());
  }
  return out;
}

// Makes at most one join per pass, so `trialCount` limits the joins. The random order varies which
// line grows first.
LevelGeneratorUtil::Lines LevelGeneratorUtil::ConcatFlows(Lines lines, int trialCount, bool enableLog) {
  if (enableLog) engine::Log::Info("try concat flows!");
  int joins = 0;
  for (int pass = 0; pass < trialCount; ++pass) {
    bool joined = false;
    for (int p : GetRandomOrder(static_cast<int>(lines.size()))) {
      for (size_t l = 0; l < lines.size(); ++l) {
        if (!IsHoleNear(lines[l], lines[p]) || !IsNotNearOthers(lines[l], lines[p])) continue;
        Line both = ConcatFlow(lines[p], lines[l]);
        if (both.empty()) {
          if (enableLog) engine::Log::Info("concat failed!");
        } else {
          // The joined line is stored before the erase, because erasing at a lower position shifts
          // `p`. Both loops are then left, as the drawn order no longer fits the shorter list.
          lines[p] = std::move(both);
          lines.erase(lines.begin() + static_cast<long>(l));
          ++joins;
        }
        joined = true;
        break;
      }
      if (joined) break;
    }
  }
  if (enableLog) engine::Log::Info("Concatenated flows count is " + std::to_string(joins));
  return lines;
}

// ---- joining across a hole

void LevelGeneratorUtil::InitializeApartInfo() {
  // The value -1 means not found. Leftovers from the previous line would pass the test in
  // ConcatFlowsApart and cause a join with stale positions.
  thisFlow.clear();
  thisIdx = -1;
  targetFlow.clear();
  targetIdx = -1;
  targetPos = -1;
  midNumber = -1;
  midFlow = -1;
}

// Tests whether `a` and `b` lie two apart in a row or column with an end of some line between
// them. The middle cell has to be an end, because taking an inner cell would cut its line in two.
// The members are written on success alone.
bool LevelGeneratorUtil::IsLineAwayWithHoleInMiddle(int a, int b, const Lines& lines) {
  const int w = Width();
  if (w <= 0) return false;
  const int m = (a + b) / 2;
  int owner = -1;
  for (size_t k = 0; k < lines.size() && owner < 0; ++k)
    if (!lines[k].empty() && (lines[k].front() == m || lines[k].back() == m)) owner = static_cast<int>(k);
  if (owner < 0) return false;
  // Two apart by index is not enough: on a 5 wide board 3 and 5 lie in different rows, and 3 % 5 <
  // 3 fails. Cells 7 and 9 pass, with 8 between them.
  const bool inRow = (b - a == 2 && a % w < w - 2) || (a - b == 2 && b % w < w - 2);
  const bool inColumn = std::abs(b - a) == 2 * w;
  if (!inRow && !inColumn) return false;
  midNumber = m;
  // The first line holding m; lines are disjoint, so that is the line it ends.
  for (size_t k = 0; k < lines.size(); ++k)
    if (std::find(lines[k].begin(), lines[k].end(), m) != lines[k].end()) {
      midFlow = static_cast<int>(k);
      break;
    }
  return true;
}

// Records how `l1` can be joined to `l2`. It is called for one line after another, and a later
// valid partner replaces an earlier one.
void LevelGeneratorUtil::SetValidTargetFlow(const Line& l1, const Line& l2, const Lines& lines) {
  if (l1.empty() || l2.empty() || !IsNotAnyNearOthers(l1, l2)) return;
  const int last1 = static_cast<int>(l1.size()) - 1, last2 = static_cast<int>(l2.size()) - 1;
  const struct {
    int a, b, thisAt, targetAt;
  } pairs[] = {{l1.front(), l2.front(), 0, 0},
               {l1.front(), l2.back(), 0, last2},
               {l1.back(), l2.front(), last1, 0},
               {l1.back(), l2.back(), last1, last2}};
  // The test below overwrites both fields, so an unusable hole must not destroy a partner found in
  // an earlier call.
  const int keepMid = midNumber, keepMidFlow = midFlow;
  for (const auto& p : pairs) {
    if (!IsLineAwayWithHoleInMiddle(p.a, p.b, lines)) continue;
    // Sound joins only: the hole's line keeps three cells or more, and the hole ends neither
    // joined line (else the joined line would hold it twice).
    const bool midOk = midFlow >= 0 && lines[midFlow].size() > 3 && midNumber != l1.front() &&
                       midNumber != l1.back() && midNumber != l2.front() && midNumber != l2.back();
    if (!midOk) {
      midNumber = keepMid;
      midFlow = keepMidFlow;
      return;
    }
    thisIdx = p.thisAt;
    targetIdx = p.targetAt;
    targetFlow = l2;
    // The position is found by address, so `l2` has to be a reference into `lines`; a copy would
    // leave targetPos unchanged.
    for (size_t k = 0; k < lines.size(); ++k)
      if (&lines[k] == &l2) targetPos = static_cast<int>(k);
    return;
  }
}

// Orders both lines so that their chosen ends meet at the hole. On a 5 wide board, 0, 1, 2 and 4,
// 9, 14 with hole 3 give 0, 1, 2, 3, 4, 9, 14.
LevelGeneratorUtil::Line LevelGeneratorUtil::ConcatFlowApart(Lines& lines) {
  Line out;
  if (thisIdx == 0) {
    if (targetIdx == 0)
      out.assign(targetFlow.rbegin(), targetFlow.rend());
    else
      out = targetFlow;
    out.push_back(midNumber);
    out.insert(out.end(), thisFlow.begin(), thisFlow.end());
  } else {
    out = thisFlow;
    out.push_back(midNumber);
    if (targetIdx != 0)
      out.insert(out.end(), targetFlow.rbegin(), targetFlow.rend());
    else
      out.insert(out.end(), targetFlow.begin(), targetFlow.end());
  }
  // The hole now belongs to the joined line and must leave its old one. This has to precede the
  // caller's erase of the target, which can shift midFlow.
  if (midFlow >= 0 && midFlow < static_cast<int>(lines.size())) {
    Line& mid = lines[midFlow];
    mid.erase(std::remove(mid.begin(), mid.end(), midNumber), mid.end());
  }
  return out;
}

LevelGeneratorUtil::Lines LevelGeneratorUtil::ConcatFlowsApart(Lines lines, int trialCount, bool enableLog) {
  if (enableLog) engine::Log::Info("try concat flows apart");
  int joins = 0;
  for (int pass = 0; pass < trialCount; ++pass) {
    for (int p : GetRandomOrder(static_cast<int>(lines.size()))) {
      InitializeApartInfo();
      thisFlow = lines[p];
      // All lines are offered, including the line itself, which the contact test turns away.
      for (const Line& l : lines) SetValidTargetFlow(lines[p], l, lines);
      if (thisIdx < 0 || midNumber < 0 || targetIdx < 0) continue;
      lines[p] = ConcatFlowApart(lines);
      if (targetPos >= 0 && targetPos < static_cast<int>(lines.size())) {
        lines.erase(lines.begin() + targetPos);
      } else if (enableLog) {
        engine::Log::Info("after concat, remove failed!");
      }
      ++joins;
      // The erase has shifted positions, so the next pass starts with a fresh order.
      break;
    }
  }
  if (enableLog) engine::Log::Info("Concatenated flows count apart is " + std::to_string(joins));
  return lines;
}

// ---- alternating colours

int LevelGeneratorUtil::GetColorIdx(const Lines& lines, int index) {
  // A line's position serves as its colour; -1 means no line holds the cell.
  for (size_t k = 0; k < lines.size(); ++k)
    if (std::find(lines[k].begin(), lines[k].end(), index) != lines[k].end()) return static_cast<int>(k);
  return -1;
}

// Finds two colours alternating over four cells, such as 2, 5, 2, 5, to the right or upwards from
// `i`. The limit w - 4 keeps `i` + 3 in the same row: on a 10 wide board x may be at most 6.
bool LevelGeneratorUtil::IsWithColorsByTurns(int i, const Lines& lines) const {
  const int w = Width(), h = Height();
  const int x = i % w, y = i / w;
  auto c = [&](int cell) { return GetColorIdx(lines, cell); };
  if (x <= w - 4 && c(i) != c(i + 1) && c(i) == c(i + 2) && c(i + 1) == c(i + 3)) return true;
  return y <= h - 4 && c(i) != c(i + w) && c(i) == c(i + 2 * w) && c(i + w) == c(i + 3 * w);
}

bool LevelGeneratorUtil::IsInvalidWithColorsByTurns(const Lines& lines) const {
  if (Width() <= 0) return false;
  for (int i = 0; i < Width() * Height(); ++i)
    if (IsWithColorsByTurns(i, lines)) return true;
  return false;
}

// ---- prints

std::string LevelGeneratorUtil::PrintFlows() const { return PrintFlows(gen->flows); }

std::string LevelGeneratorUtil::PrintFlows(const Lines& lines) const {
  const int w = Width(), h = Height();
  std::vector<int> colour(static_cast<size_t>(std::max(w * h, 0)), -1);
  // Going backwards lets the lowest position win if two lines share a cell, in agreement with
  // GetColorIdx.
  for (size_t k = lines.size(); k-- > 0;)
    for (int c : lines[k])
      if (c >= 0 && c < w * h) colour[c] = static_cast<int>(k);
  std::string out;
  // Row 0 is the bottom of the board, so the highest row is printed first. Uncovered cells show
  // -1.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) out += std::to_string(colour[x + y * w]) + "\t";
    out += "\n";
  }
  return out;
}

// `pieces` must hold at least width * height entries for the current size. DEFAULT is printed as
// D, like DOT.
std::string LevelGeneratorUtil::PrintBoardPieces(const std::vector<EPiece>& pieces) const {
  const int w = Width(), h = Height();
  std::string out;
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const EPiece p = pieces[x + y * w];
      out += p == EPiece::HORIZONAL ? "H\t" : p == EPiece::VERTICAL ? "V\t" : "D\t";
    }
    out += "\n";
  }
  return out;
}
