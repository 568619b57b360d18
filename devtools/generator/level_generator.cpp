/*
 * Builds levels by trial: it draws a board of hint pieces, grows lines over the free cells until
 * none is left, checks the full board, joins lines to lower their number and stores the result in
 * `level`. Large boards are made from blocks that go through the same GenerateFlows, and are then
 * joined across the block borders. The helper behind `util` reads width, height, occupied,
 * boardPieces and flows from its generator while it works, so these fields must be current before
 * it is called. `util` must be set before a level is filled.
 */
#include "devtools/generator/level_generator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "puzzle/data/level_data.h"

namespace {

bool Even(int v) { return v % 2 == 0; }

}  // namespace

// Returns the first refusal found, so the order of the tests decides which text is shown. With
// width 5, minFlowCount may be 3 to 7 (5 * 3 / 2 in whole numbers) and maxFlowCount 5 to 17.
std::string LevelGenerator::SettingsProblem() const {
  if (minFlowCount < 3) return "min flowCount\n is too small";
  if (minFlowCount > width * 3 / 2) return "min flowCount\n is too many";
  if (maxFlowCount < width) return "max flowCount\n is too small";
  if (maxFlowCount > 17) return "max flowCount\n is too many";
  // The line-length draw takes a bound of max - min; below 0 there is nothing to draw from.
  if (minFlowCount > maxFlowCount) return "min flowCount\n is above max";
  return {};
}

void LevelGenerator::Generate() {
  if (const std::string problem = SettingsProblem(); !problem.empty()) {
    if (handler) handler->ShowMessage(problem);
    return;
  }
  if (levelCount <= 0 || !handler) return;
  bool ok = false;
  for (int i = 0; i < levelCount; ++i) {
    GetNewLevel();
    // GenerateBigFlows sets this flag and leaves it set. Without the reset, a smaller board filled
    // afterwards would skip the line-count range in IsFlowsValid.
    isMakingBigFlows = false;
    ok = Fill();
    if (onLevelDone) onLevelDone(handler->LevelIdx(), ok);
  }
  // `ok` holds the result of the last level alone, so earlier failures do not stop the jump to the
  // end of the list.
  if (ok) GoLevel();
}

void LevelGenerator::GetNewLevel() {
  // An index equal to the list's length asks RefreshLevel to append a level; the entry is read
  // after that call. The second refresh shows the level with its size set.
  handler->LevelIdx() = static_cast<int>(handler->Levels().size());
  handler->RefreshLevel();
  level = handler->Levels()[handler->LevelIdx()];
  level->width = width;
  level->height = height;
  handler->RefreshLevel();
}

void LevelGenerator::GoLevel() {
  engine::Log::Error("level count : " + std::to_string(handler->Levels().size()));
  handler->LevelIdx() = static_cast<int>(handler->Levels().size()) - 1;
  handler->RefreshLevel();
}

bool LevelGenerator::Fill() {
  // Below a height of 5 the block count height / 5 would be 0 and no lines would come back, so
  // such boards take the plain path however wide they are.
  if (width > 9 && height >= 5) return GenerateBigFlows();
  return GenerateFlows();
}

void LevelGenerator::RegenerateThisLevel() {
  if (!handler || handler->Levels().empty()) return;
  // The index may lie outside the list, for example one past its end, so it is clamped; the empty
  // list was refused above because clamp needs a valid range.
  const int idx = std::clamp(handler->LevelIdx(), 0, static_cast<int>(handler->Levels().size()) - 1);
  level = handler->Levels()[idx];
  level->width = width;
  level->height = height;
  // Taken before the first Fill, because a successful GenerateFlows overwrites the level's flows,
  // even for a single block of a board that fails later.
  savedFlows = level->flows;
  bool ok = false;
  // The rounds all work on the same level, so a later success replaces an earlier one, and the
  // last round decides whether the saved flows come back.
  for (int i = 0; i < levelCount; ++i) {
    isMakingBigFlows = false;
    ok = Fill();
  }
  if (!ok) {
    handler->ShowMessage("Regeneration failed");
    level->flows = savedFlows;
  }
  handler->RefreshLevel();
}

void LevelGenerator::SaveAllPackages() {
  if (handler) handler->SaveAllLevel();
}

void LevelGenerator::CheckDupplicationLevels() {
  if (handler) handler->CheckDupp();
}

void LevelGenerator::InitializeFlows() {
  flows.clear();
  occupied.assign(static_cast<size_t>(width * height), false);
}

// Draws a hint for each cell, row by row from y = 0, with index x + y * width. The left and lower
// neighbours are therefore already decided when a cell is reached, and the second cell of a pair
// can follow the first. The edge rules for odd sizes come before the parity rules, because a last
// column or row has no full 2 by 2 group.
std::vector<EPiece> LevelGenerator::GenerateBoardPieces() {
  std::vector<EPiece> pieces(static_cast<size_t>(width * height), EPiece::DEFAULT);
  // Indexed by `rule`, which starts at 1; the empty first entry fills position 0.
  static constexpr const char* kLabels[] = {"",
                                            ") = 제윗제오 ",
                                            ") = 제윗홀칸 ",
                                            ") = 제윗짝칸 ",
                                            ") = 제오홀줄 ",
                                            ") = 제오짝줄 ",
                                            ") = 짝줄짝칸 ",
                                            ") = 짝줄홀칸 ",
                                            ") = 홀줄짝칸 ",
                                            ") = 홀줄홀칸 "};
  const bool oddW = !Even(width), oddH = !Even(height);
  for (int i = 0; i < width * height; ++i) {
    const int x = i % width, y = i / width;
    const EPiece previous = i > 0 ? pieces[i - 1] : EPiece::DEFAULT;
    const EPiece below = y > 0 ? pieces[i - width] : EPiece::DEFAULT;
    EPiece piece;
    int rule;
    if (oddH && oddW && i == width * height - 1) {
      // On a board odd in both directions the last corner has no partner left, so it stands alone.
      rule = 1, piece = EPiece::DOT;
    } else if (oddH && y == height - 1 && !Even(x)) {
      rule = 2, piece = util->GetRandomPieceOfTopEnd();
    } else if (oddH && y == height - 1) {
      rule = 3, piece = previous == EPiece::HORIZONAL ? EPiece::HORIZONAL : EPiece::DOT;
    } else if (oddW && x == width - 1 && !Even(y)) {
      rule = 4, piece = below == EPiece::VERTICAL ? EPiece::VERTICAL : EPiece::DOT;
    } else if (oddW && x == width - 1) {
      rule = 5, piece = util->GetRandomPieceOfRightEnd();
    } else if (Even(y) && Even(x)) {
      // The lower left cell of a 2 by 2 group is drawn freely; the other three cells adapt to it.
      rule = 6, piece = util->GetRandomPiece();
    } else if (Even(y)) {
      rule = 7, piece = util->GetRandomPieceBeside(previous);
    } else if (Even(x)) {
      rule = 8;
      // Three cases for the upper left cell. A vertical pair from below is completed. If the lower
      // pair is DOT then VERTICAL, the cell to the right will become VERTICAL, so a horizontal
      // pair has no room here: on a 5 wide board, cell 0 DOT and cell 1 VERTICAL make cell 5 DOT.
      // Otherwise a horizontal pair may start.
      if (below == EPiece::VERTICAL)
        piece = below;
      else if (below == EPiece::DOT && x + 1 < width && pieces[i - width + 1] == EPiece::VERTICAL)
        piece = EPiece::DOT;
      else
        piece = util->GetPieceOrDot(EPiece::HORIZONAL);
    } else {
      rule = 9;
      // The last cell of the group draws nothing: it finishes the vertical pair from below, else
      // the horizontal pair from the left, else stays single.
      piece = below == EPiece::VERTICAL       ? below
              : previous == EPiece::HORIZONAL ? EPiece::HORIZONAL
                                              : EPiece::DOT;
    }
    pieces[i] = piece;
    if (enableDetailPieceLog)
      engine::Log::Info("(" + std::to_string(x) + ", " + std::to_string(y) + kLabels[rule] + EPieceName(piece));
  }
  if (enablePiecesLog) {
    engine::Log::Info("boardPieces is generated!");
    engine::Log::Info(util->PrintBoardPieces(pieces));
  }
  return pieces;
}

// Keeps the line and `occupied` in step; a cell put in a line without its mark would be handed out
// again as free.
void LevelGenerator::Add(Line& line, int cell) {
  line.push_back(cell);
  occupied[cell] = true;
}

// Starts at the lowest free index and extends from the last cell, for at most `steps` + 1 cells.
// It may stop after one cell when there is no way on; such short lines are caught later by
// IsFlowsValid. Returns an empty line when the board is full.
LevelGenerator::Line LevelGenerator::GenerateFlow() {
  Line line;
  const int start = util->GetStartIdx(occupied);
  if (start < 0) return line;
  const int steps = util->GetRandomConnectCount();
  Add(line, start);
  for (int s = 0; s < steps; ++s) {
    const int next = util->GetNextIdx(line.back(), line);
    if (next < 0) break;
    Add(line, next);
  }
  return line;
}

bool LevelGenerator::IsFlowsFull() const {
  return std::all_of(occupied.begin(), occupied.end(), [](bool b) { return b; });
}

// The configured range is skipped for blocks, since their lines are still to be joined and the
// joined total is checked in GenerateBigFlows. The limit of 16 lines and the minimum of three
// cells hold in both modes.
bool LevelGenerator::IsFlowsValid() const {
  const int n = static_cast<int>(flows.size());
  if (!isMakingBigFlows && (n < minFlowCount || n > maxFlowCount)) return false;
  if (n > 16) return false;
  return std::all_of(flows.begin(), flows.end(), [](const Line& l) { return l.size() > 2; });
}

void LevelGenerator::StoreFlows(const Lines& lines) {
  if (!level) return;
  level->flows.clear();
  for (const Line& l : lines) {
    auto& bytes = level->flows.emplace_back();
    // A cell index is kept in one byte, so indices must stay below 256.
    for (int c : l) bytes.push_back(static_cast<std::uint8_t>(c));
  }
}

bool LevelGenerator::GenerateFlows() {
  concatCount = width + height;
  InitializeFlows();
  boardPieces = GenerateBoardPieces();
  // A trial that leaves free cells keeps its lines, and the next trial adds to them. Since a new
  // line takes at least one cell, the board does get full; then it is accepted or cleared.
  for (int t = 0; maxTrialCount < 0 || t < maxTrialCount; ++t) {
    for (int added = 0; !IsFlowsFull() && added < maxFlowCount; ++added) flows.push_back(GenerateFlow());
    if (IsFlowsFull()) {
      if (IsFlowsValid()) {
        triedCount = t;
        engine::Log::Info("Generation succeeded at trial " + std::to_string(t) + ".");
        if (concatCount > 0) {
          if (enableConcatLog) engine::Log::Info("Before concat \n" + util->PrintFlows());
          // Joining comes after the check and cannot spoil the three-cell minimum, because it
          // merges whole lines.
          flows = util->ConcatFlows(flows, concatCount, enableConcatLog);
          if (enableConcatLog) engine::Log::Info("Concatenated flows is\n" + util->PrintFlows());
        }
        StoreFlows(flows);
        return true;
      }
      if (enableShowFailedBoard)
        engine::Log::Info("Trial " + std::to_string(t) + ", Flow is full but not valid. Retry.\n" + util->PrintFlows());
      // The hints survive several rejected boards and are redrawn when the trial number divides by
      // 5; the lines are cleared after each rejected board.
      if (t % 5 == 0) boardPieces = GenerateBoardPieces();
      InitializeFlows();
    } else if (enableShowFailedBoard) {
      engine::Log::Info("Trial " + std::to_string(t) + ", Failed to fulfill flows.\n" + util->PrintFlows());
    }
  }
  engine::Log::Info("Generation failed!");
  return false;
}

bool LevelGenerator::GenerateBigFlows() {
  isMakingBigFlows = true;
  concatCount = width + height;
  for (int t = 0; maxTrialCount < 0 || t < maxTrialCount; ++t) {
    // Width and height are the whole board's again once this returns, which the joins below need
    // to judge neighbours.
    Lines lines = GenerateFullBigFlows();
    for (int round = 0; round < (enableConcatTwice ? 2 : 1); ++round) {
      lines = util->ConcatFlows(lines, concatCount, enableConcatLog);
      lines = util->ConcatFlowsApart(lines, concatCount, enableConcatLog);
    }
    const int n = static_cast<int>(lines.size());
    // A failed block gives no lines; a join may leave a short line: neither is a level.
    const bool whole = n > 0 && std::all_of(lines.begin(), lines.end(), [](const Line& l) { return l.size() > 2; });
    if (whole && n < maxFlowCount && !util->IsInvalidWithColorsByTurns(lines)) {
      // Replaces the trial number left by the last block.
      triedCount = t;
      engine::Log::Info("Generation succeeded at trial " + std::to_string(t) + ".");
      flows = lines;
      if (enableCombineLog) PrintLL("after concat ", flows);
      StoreFlows(flows);
      return true;
    }
    if (enableShowFailedBoard)
      engine::Log::Info(n < maxFlowCount ? std::string("Failed to generate big flows! It has invalid index!")
                                         : "Failed to generate big flows! It's too long! : " + std::to_string(n));
  }
  return false;
}

// Cuts the board into 5 by 5 blocks, the last column and row taking the remainder: width 12 gives
// blocks 5 and 7 wide. The members width and height hold the block's size meanwhile, because
// GenerateFlows and the helper read them, and they are restored on failure too.
LevelGenerator::Lines LevelGenerator::GenerateFullBigFlows() {
  const int bigW = width, bigH = height;
  const int columns = bigW / 5, rows = bigH / 5;
  Lines all;
  bool failed = false;
  for (int by = 0; by < rows && !failed; ++by)
    for (int bx = 0; bx < columns && !failed; ++bx) {
      width = bx == columns - 1 ? bigW - 5 * bx : 5;
      height = by == rows - 1 ? bigH - 5 * by : 5;
      if (!GenerateFlows()) {
        engine::Log::Info("Failed to generate big flows!");
        failed = true;
        break;
      }
      // Must run while `width` is still the block's. On a board 10 wide, cell 7 of the second
      // block is (2, 1), moves to (7, 1) and becomes index 17.
      auto cells = IndexToVector(flows);
      for (auto& line : cells)
        for (auto& [x, y] : line) x += 5 * bx, y += 5 * by;
      for (Line& l : VectorToIndex(cells, bigW)) all.push_back(std::move(l));
    }
  width = bigW;
  height = bigH;
  // A partly covered board is dropped whole; the caller takes an empty result as a failed trial.
  if (failed) all.clear();
  if (enableCombineLog) PrintLL("Full Flows is ", all);
  return all;
}

std::vector<std::vector<std::pair<int, int>>> LevelGenerator::IndexToVector(const Lines& lines) const {
  std::vector<std::vector<std::pair<int, int>>> out;
  for (const Line& l : lines) {
    auto& cells = out.emplace_back();
    for (int c : l) cells.emplace_back(c % width, c / width);
  }
  return out;
}

LevelGenerator::Lines LevelGenerator::VectorToIndex(const std::vector<std::vector<std::pair<int, int>>>& cells,
                                                    int widthSave) const {
  Lines out;
  for (const auto& line : cells) {
    auto& l = out.emplace_back();
    for (const auto& [x, y] : line) l.push_back(x + y * widthSave);
  }
  return out;
}

void LevelGenerator::PrintLL(const std::string& prefix, const Lines& lines) const {
  std::string text = prefix + "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    text += "i : " + std::to_string(i) + "\t";
    for (int c : lines[i]) text += std::to_string(c) + " ";
    text += "\n";
  }
  engine::Log::Info(text);
}
