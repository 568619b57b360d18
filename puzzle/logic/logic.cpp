/*
 * Edits the per-colour tile lists from touch events and redraws the tiles from them. A touch-down
 * picks the colour and snapshots all lines, drags extend, cut or cross lines through DragTo, and
 * the release counts the move, turns the snapshot into the undo point and settles the tiles that
 * were cut off. CompletePipeLine bypasses the stroke and sets didCompleteOneLine, so that the
 * release that follows does no second accounting. Most methods work on colorIdx, and primitives
 * that change only the lists need a RefreshPipes afterwards to show the result.
 */
#include "puzzle/logic/logic.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "analytics/analytics_helper.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/jump.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/hint.h"
#include "puzzle/logic/played_level.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

bool Contains(const TileUtil::Line& l, const Tile* t) { return std::find(l.begin(), l.end(), t) != l.end(); }

int HoleCount(const TileUtil::Line& l) {
  int n = 0;
  for (const Tile* t : l)
    if (t->IsHole()) ++n;
  return n;
}

// The first empty hole of the colour in board order.
Tile* FirstEmptyHole(int c, const Tile* except = nullptr) {
  for (Tile* t : Board::tileList())
    if (t != except && t->IsHole() && t->holeColorIdx == c && t->IsEmpty()) return t;
  return nullptr;
}

}  // namespace

// ---- life cycle -------------------------------------------------------------------------------

void Logic::Initialize() {
  // The lines are sized first, because ResetUndo sizes the empty undo point by them.
  pipeLines.assign(PlayedFlows().size(), Line{});
  ResetUndo();
  if (hint) hint->Reset();
  colorIdx = -1;
  SetMoveCount(0);
  didCompleteOneLine = false;
  canUndo = false;
}

void Logic::StartLogic() {
  // Dropping old handlers first lets StartLogic run again, as a reset does, without each touch
  // being handled twice.
  Unsubscribe();
  InputManagerWithStylusPen::onMouseDown().Add(this, &Logic::onMouseDown);
  InputManagerWithStylusPen::onMouseDrag().Add(this, &Logic::OnMouseDrag);
  InputManagerWithStylusPen::onMouseUp().Add(this, &Logic::OnMouseUp);
  enabled = true;
}

void Logic::EndLogic() {
  Unsubscribe();
  canUndo = false;
  enabled = false;
}

void Logic::Unsubscribe() {
  InputManagerWithStylusPen::onMouseDown().Remove(this, &Logic::onMouseDown);
  InputManagerWithStylusPen::onMouseDrag().Remove(this, &Logic::OnMouseDrag);
  InputManagerWithStylusPen::onMouseUp().Remove(this, &Logic::OnMouseUp);
}

// The hub's events outlive this component.
void Logic::OnDestroy() { Unsubscribe(); }

namespace {

struct LogicState {
  int32_t moveCount = 0;
  int32_t tileIndexOnMouse = -1;
};

LogicState& S() { return engine::World::Current().Service<LogicState>(); }

}  // namespace

int32_t Logic::moveCount() { return S().moveCount; }

void Logic::SetMoveCount(int32_t count) { S().moveCount = count; }

int32_t Logic::tileIndexOnMouse() { return S().tileIndexOnMouse; }

void Logic::SetTileIndexOnMouse(int32_t index) { S().tileIndexOnMouse = index; }

void Logic::ResetPipeLines() {
  for (Line& l : pipeLines) l.clear();
  colorIdx = -1;
  SetMoveCount(0);
  // The count is zeroed before the hints are laid again, so any moves that CompletePipeLine adds
  // for them remain in the new attempt's total.
  if (hint) hint->Refresh();
  ResetUndo();
  OnMouseUp();
  didCompleteOneLine = false;
}

// ---- line primitives --------------------------------------------------------------------------

Logic::Line* Logic::LineOf(int c) {
  if (c < 0 || c >= static_cast<int>(pipeLines.size())) return nullptr;
  return &pipeLines[c];
}

void Logic::AddPipe(Tile* t, int c) {
  Line* line = LineOf(c);
  // A tile appears at most once in a line; adding it again changes nothing and skips the redraw.
  if (!line || !t || Contains(*line, t)) return;
  // A line that has reached a hole after its first tile takes nothing more.
  if (line->size() > 1 && line->back()->IsHole()) return;
  line->push_back(t);
  RefreshPipes(c);
}

// Cuts the line at t and returns the tail, t included: cutting [a b c d] at c leaves [a b] and
// returns [c d]. If t is not on the line, the whole line is emptied and returned, so a caller that
// wants no change in that case must test for t first. The tiles themselves are not redrawn here.
Logic::Line Logic::DeletePipeThisAndAfter(Tile* t, int c) {
  Line removed;
  Line* line = LineOf(c);
  if (!line) return removed;
  auto it = std::find(line->begin(), line->end(), t);
  if (it == line->end()) {
    removed.swap(*line);
    return removed;
  }
  removed.assign(it, line->end());
  line->erase(it, line->end());
  return removed;
}

// Links each tile of the line to its neighbours, then blanks tiles still drawn in colour c that
// have left the line. Membership is found by stamping cells with a number that is new for each
// pass, which saves clearing the marks every time.
void Logic::RefreshPipes(int c) {
  Line* line = LineOf(c);
  if (!line) return;
  const Line& l = *line;
  // When the stamp wraps to zero, old marks could equal a coming stamp, so all are cleared and
  // counting restarts at 1.
  if (++markStamp_ == 0) {
    std::fill(mark_.begin(), mark_.end(), 0u);
    markStamp_ = 1;
  }
  for (size_t i = 0; i < l.size(); ++i) {
    Tile* prev = i > 0 ? l[i - 1] : nullptr;
    Tile* next = i + 1 < l.size() ? l[i + 1] : nullptr;
    l[i]->Set(prev, next, c);
    // A negative index is marked as cell 0, which is one more reason why a mark alone does not
    // prove membership.
    const size_t cell = static_cast<size_t>(std::max(l[i]->index, 0));
    if (cell >= mark_.size()) mark_.resize(cell + 1, 0u);
    mark_[cell] = markStamp_;
  }
  for (Tile* t : Board::tileList()) {
    if (t->pipeColorIdx != c) continue;
    const size_t cell = static_cast<size_t>(std::max(t->index, 0));
    // A cell mark is only a hint (two tiles never share a cell on a laid board); confirm it.
    if (cell < mark_.size() && mark_[cell] == markStamp_ && Contains(l, t)) continue;
    t->Set(nullptr, nullptr, -1);
  }
  // Floors of tiles standing by are spared, since their lines may still be restored during this
  // stroke.
  UnColorFloors(true);
}

void Logic::RefreshPipeLines() {
  for (int c = 0; c < static_cast<int>(pipeLines.size()); ++c) RefreshPipes(c);
}

void Logic::UnColorFloors(bool exceptStandingBy) {
  for (Tile* t : Board::tileList()) {
    if (!t->IsEmpty()) continue;
    if (exceptStandingBy && t->isStandingBy) continue;
    t->UnColorFloor();
  }
}

// A line of a single tile, such as a hole just touched, gets no floor colour.
void Logic::ColorFloors() {
  for (const Line& l : pipeLines)
    if (l.size() > 1)
      for (Tile* t : l) t->ColorFloor();
}

bool Logic::IsConnectedBothHole(int c) const {
  if (c < 0 || c >= static_cast<int>(pipeLines.size())) return false;
  return HoleCount(pipeLines[c]) == 2;
}

bool Logic::CanAddPipe(Tile* from, Tile* to, bool avoidHole) const {
  if (!to || to == from) return false;
  if (to->IsHole() && to->ColorIdx() != colorIdx) return false;
  if (TileUtil::BlockedByWall(from, to)) return false;
  if (avoidHole && to->IsHole()) return false;
  return true;
}

// ---- touch-down -------------------------------------------------------------------------------

void Logic::onMouseDown() {
  Tile::stopShine() = true;
  StopShine();

  const int cell = tileIndexOnMouse();
  Tile* t = cell == -1 ? nullptr : TileUtil::GetTile(cell);
  // A stroke can start only on a hole or on a tile that already carries a line; any other touch
  // leaves colorIdx and the snapshot as they were.
  if (!t || (t->IsEmpty() && !t->IsHole())) return;

  didSmartConnect = false;
  invadedColorIdx = -1;
  const int c = colorIdx = t->ColorIdx();

  // Must come after colorIdx is set, which it stores, and before the line is changed below, or
  // undo would return to a line already cut.
  SaveTempUndo();

  if (t->IsHole()) {
    // Touching either hole starts the colour afresh from that hole.
    if (Line* l = LineOf(c)) l->clear();
    AddPipe(t, c);
  } else {
    if (Line* l = LineOf(c))
      for (Tile* x : *l) x->UnColorFloor();
    // The cut takes t away too, and AddPipe puts it back and redraws the line: touching 4 on [3 4
    // 5] gives [3] and then [3 4].
    DeletePipeThisAndAfter(t, c);
    AddPipe(t, c);
  }

  if (DoubleClickTile()) DoubleClick(t);
  downT = t;
  if (hint && hint->IsOn(c)) hint->Hide(c);
  if (!OnDidDown.Empty()) OnDidDown();
}

// Two accepted touch-downs less than 500 ms apart make a double tap, whichever tiles they hit.
// Each call restarts the interval, so a third quick tap counts as another.
bool Logic::DoubleClickTile() {
  const auto now = world().clock().LocalNow();
  const auto passed = now - prevClickTime;
  prevClickTime = now;
  return passed < std::chrono::milliseconds(500);
}

void Logic::DoubleClick(Tile* t) {
  if (RemainLastPipeLine()) {
    // Without the snapshot, the release neither counts a move nor saves an undo point for this
    // tap; CompletePipeLine does its own counting.
    standingSavedLines.reset();
    CompletePipeLine(t->ColorIdx());
  } else if (smartConnect) {
    GoAcross(t);
    didSmartConnect = true;
  }
}

// Walks from t towards the colour's other empty hole, laying one tile per step, for at most 30
// steps. Excluding t from the search keeps a tapped hole from being its own target. A wall,
// another colour's hole or an occupied tile ends the walk, and the tiles laid so far stay.
void Logic::GoAcross(Tile* t) {
  Tile* target = FirstEmptyHole(t->ColorIdx(), t);
  if (!target) return;
  Tile* cur = t;
  for (int i = 0; i < 30; ++i) {
    Tile* next = TileUtil::GetSmartNextTile(cur, target);
    // The walk never touches a line, its own included.
    if (!CanAddPipe(cur, next, false) || !next->IsEmpty()) break;
    DragTo(next);
    cur = next;
  }
}

// ---- drag -------------------------------------------------------------------------------------

void Logic::OnMouseDrag() {
  Tile::stopShine() = true;
  const int cell = tileIndexOnMouse();
  if (cell == -1 || colorIdx == -1 || !downT || didSmartConnect) return;

  Tile* target = TileUtil::GetTile(cell);
  if (!target) return;
  if (target->IsHole() && target->ColorIdx() != colorIdx) return;

  Tile* cur = downT;
  // The finger may skip cells between two events, so one event lays up to six tiles. With a target
  // three free cells away, three passes each lay one tile and the third stops at the target.
  for (int step = 0; step < 6; ++step) {
    Tile* next = TileUtil::GetSmartNextTile(cur, target);
    // Retreat: the finger is over a tile drawn in this colour.
    if (target->pipeColorIdx == cur->ColorIdx()) {
      DragTo(target);
      cur = target;
      break;
    }
    if (!CanAddPipe(cur, next, false)) break;
    if (IsConnectedBothHole(colorIdx)) {
      // Dragging on from a connected line re-routes from the tile before its end hole.
      const Line& l = pipeLines[colorIdx];
      // Two holes on the line guarantee at least two tiles, so this index is valid. For [a b c H],
      // p is c: DragTo(c) cuts c and H and lays c again, and the drag continues from there. Holes
      // are avoided for the next tile, or the line would simply close again.
      Tile* p = l[l.size() - 2];
      next = TileUtil::GetNextNearTile(p, target);
      if (!CanAddPipe(p, next, true)) {
        Tile* other = TileUtil::GetNextnearTileFromAnotherAxis(p, target);
        next = CanAddPipe(p, other, true) ? other : nullptr;
      }
      if (!next) break;
      DragTo(p);
    }
    DragTo(next);
    cur = next;
    if ((next->IsHole() && next->holeColorIdx == colorIdx) || next == target) break;
  }

  // The next drag event continues from the last tile reached, not from the touched one.
  downT = cur;
  didCompleteOneLine = false;
  if (StepOutInvaded()) RestoreStandingByPipes();
  if (!OnDidDrag.Empty()) OnDidDrag();
}

// A free tile is simply appended. A tile of another colour first has its line cut by Invade, while
// a tile of the stroke's own colour first shortens the line back to it. In both cuts a hinted
// colour loses its markers, as its line no longer is the laid solution.
void Logic::DragTo(Tile* t) {
  if (t->IsOccupied()) {
    const int d = t->ColorIdx();
    if (d != colorIdx) {
      if (hint && hint->IsOn(d)) hint->Hide(d);
      Invade(t);
    } else {
      if (Line* l = LineOf(colorIdx))
        for (Tile* x : *l) x->UnColorFloor();
      DeletePipeThisAndAfter(t, colorIdx);
      if (hint && hint->IsOn(colorIdx)) hint->Hide(colorIdx);
    }
  }
  AddPipe(t, colorIdx);
  activateAnyTile = true;
}

void Logic::Invade(Tile* t) {
  triggerJumpUndo = true;
  const int d = t->ColorIdx();
  if (d != invadedColorIdx) {
    OmbSoundHelper::Play("disconnect", false, 1);
    invadedColorIdx = d;
  }
  Line* line = LineOf(d);
  // Tiles already standing by ride along, so the cut below removes them again.
  if (line && !standingByList.empty())
    line->insert(line->end(), standingByList.begin(), standingByList.end());
  standingByList = DeletePipeThisAndAfter(t, d);
  // BeStandingBy must run before Set wipes the colour and links it has to remember. Tiles already
  // standing by are skipped, so their remembered state is not replaced by the blank one.
  for (Tile* x : standingByList)
    if (!x->isStandingBy) x->BeStandingBy();
  // This also blanks standing-by tiles that the stroke now covers; the AddPipe that follows in
  // DragTo draws the stroke's line over them again.
  for (Tile* x : standingByList) x->Set(nullptr, nullptr, -1);
}

// True once no tile of the current line lies on a cut-off tile, which means the stroke has drawn
// back from every line it crossed.
bool Logic::StepOutInvaded() const {
  if (standingByList.empty()) return false;
  if (colorIdx < 0 || colorIdx >= static_cast<int>(pipeLines.size())) return true;
  for (const Tile* t : pipeLines[colorIdx])
    if (t->isStandingBy) return false;
  return true;
}

void Logic::RestoreStandingByPipes() {
  triggerJumpUndo = false;
  invadedColorIdx = -1;
  for (Tile* t : standingByList) {
    // The tile regains its pipe colour here, and only then can LineOf find the line it belongs to.
    // Appending in list order rebuilds each line in its drawing order.
    t->RestoreStandingBy();
    if (Line* l = LineOf(t->pipeColorIdx)) l->push_back(t);
  }
  standingByList.clear();
}

// ---- release ----------------------------------------------------------------------------------

void Logic::OnMouseUp() {
  if (!gameObject()->activeInHierarchy()) return;
  CheckShineTiles();
  if (colorIdx == -1) return;
  if (!standingSavedLines) {
    // A completion laid the line at this stroke's touch-down. Unless the finger then dragged on
    // (which clears the flag), the completion did the release's work.
    if (didCompleteOneLine || !downT) return;
    // The drag went on over the laid line: the release ends the stroke as any other, without a
    // move or an undo point of its own, so that a finished board always reaches the clear test.
  } else if (didCompleteOneLine) {
    didCompleteOneLine = false;
    return;
  } else if (MovedDifferent()) {
    // The test needs the previous stroke's colour, so it precedes SaveUndo, which overwrites it.
    // Strokes in colours 2, 2 and 5 count as 1, 1 and 2 moves.
    if (savedColorIdx != standSaveColorIdx) SetMoveCount(moveCount() + 1);
    SaveUndo();
  }
  // The undo point holds the lines from the touch-down, so undoing the stroke also removes a hole
  // joined here.
  if (StopNearHole()) ConnectHole();
  // This clears the floors of empty tiles, so the lines' floors are coloured after it.
  CancleAllStandingBy();
  ColorFloors();
  if (triggerJumpUndo) {
    triggerJumpUndo = false;
    if (undoBtnJump) undoBtnJump->Do();
  }
  // activateAnyTile limits the sound and shine to strokes that laid a tile; merely touching a
  // finished line triggers neither.
  if (IsConnectedBothHole(colorIdx) && activateAnyTile) {
    OmbSoundHelper::Play("connect", false, 1);
    ShineTiles(colorIdx);
    activateAnyTile = false;
  }
  if (downT && !OnDidUp.Empty()) OnDidUp();
  downT = nullptr;
}

void Logic::SaveTempUndo() {
  standingSavedLines = TileUtil::CopyPipeLines(pipeLines);
  standSaveMoveCount = moveCount();
  standSaveColorIdx = colorIdx;
}

bool Logic::MovedDifferent() const {
  if (!standingSavedLines || colorIdx < 0 || colorIdx >= static_cast<int>(pipeLines.size()) ||
      colorIdx >= static_cast<int>(standingSavedLines->size()))
    return false;
  return !TileUtil::IsSameTileList(pipeLines[colorIdx], (*standingSavedLines)[colorIdx]);
}

void Logic::SaveUndo() {
  if (savedPipeLines) {
    // The older colour is kept so that RestoreUndo can step back to it when the undone stroke had
    // started its line.
    prevSavedColorIdx = savedColorIdx;
    savedColorIdx = standSaveColorIdx;
  }
  savedPipeLines = TileUtil::CopyPipeLines(standingSavedLines ? *standingSavedLines : Lines{});
  savedMoveCount = standSaveMoveCount;
  standingSavedLines.reset();
  standSaveMoveCount = 0;
  standSaveColorIdx = -1;
  canUndo = true;
}

void Logic::Undo() {
  if (savedPipeLines) RestoreUndo();
}

void Logic::RestoreUndo() {
  pipeLines = TileUtil::CopyPipeLines(*savedPipeLines);
  colorIdx = savedColorIdx;
  // If the undone stroke began its line, drawing that colour again must count again. After colours
  // 2 and 5 with two moves, undoing 5 leaves one move and makes 2 the saved colour, so a new
  // stroke in 5 brings the count back to two.
  if (const Line* l = LineOf(colorIdx); !l || l->size() <= 1) savedColorIdx = prevSavedColorIdx;
  SetMoveCount(savedMoveCount);
  // The optional keeps its value with emptied lines, so callers must go by canUndo, not by
  // savedPipeLines, to know whether an undo is on offer.
  for (Line& l : *savedPipeLines) l.clear();
  savedMoveCount = 0;
  // All colours are redrawn, because the undone stroke may have cut lines other than its own.
  RefreshPipeLines();
  activateAnyTile = false;
  canUndo = false;
  ColorFloors();
}

void Logic::ResetUndo() {
  savedPipeLines = Lines(pipeLines.size());
  savedMoveCount = 0;
  savedColorIdx = -1;
  canUndo = false;
}

// True when the stroke ended on a plain tile next to the colour's free hole with no wall between,
// so that the release can close the line without the finger reaching the hole.
bool Logic::StopNearHole() const {
  if (!activateAnyTile || colorIdx < 0 || colorIdx >= static_cast<int>(pipeLines.size())) return false;
  const Line& l = pipeLines[colorIdx];
  if (l.size() < 2) return false;
  const Tile* last = l.back();
  if (last->IsEmpty() || last->IsHole()) return false;
  const Tile* hole = FirstEmptyHole(colorIdx);
  if (!hole) return false;
  return !TileUtil::BlockedByWall(const_cast<Tile*>(hole), const_cast<Tile*>(last)) &&
         TileUtil::IsNearBy(hole->index, last->index);
}

void Logic::ConnectHole() {
  Tile* hole = FirstEmptyHole(colorIdx);
  Line* l = LineOf(colorIdx);
  if (!hole || !l) return;
  l->push_back(hole);
  RefreshPipes(colorIdx);
}

void Logic::CancleAllStandingBy() {
  // Cut-off tiles not covered by the stroke are blanked while they are still flagged; the second
  // pass then ends the standing-by state for all, including those the stroke took over.
  for (Tile* t : Board::tileList())
    if (t->isStandingBy && t->ColorIdx() != colorIdx) t->Set(nullptr, nullptr, -1);
  for (Tile* t : Board::tileList())
    if (t->isStandingBy) t->CancleStandingBy();
  standingByList.clear();
  UnColorFloors(false);
}

// ---- completion -------------------------------------------------------------------------------

Logic::Flows Logic::PlayedFlows() {
  const auto level = PlayedLevel::Level();
  if (!level) return {};
  return DataUtil::GetPlayFlows(*level);
}

Logic::Line Logic::PathTiles(const TileUtil::Flow& flow) {
  Line out;
  for (std::uint8_t cell : TileUtil::GetFullFlow(flow))
    if (Tile* t = TileUtil::GetTile(cell)) out.push_back(t);
  return out;
}

// True when exactly one colour is still unsolved. Empty flows count as done: with five flows, one
// of them empty, three matching lines give 4, which is 5 - 1.
bool Logic::RemainLastPipeLine() const {
  const Flows flows = PlayedFlows();
  int count = 0;
  std::vector<Line> paths;
  for (const auto& f : flows)
    if (f.empty())
      ++count;
    else
      paths.push_back(PathTiles(f));
  const size_t n = std::min(pipeLines.size(), flows.size());
  for (size_t i = 0; i < n; ++i)
    for (const Line& p : paths)
      if (TileUtil::IsSameTileList(pipeLines[i], p)) {
        ++count;
        break;
      }
  return count == static_cast<int>(flows.size()) - 1;
}

void Logic::CompletePipeLine(int c) {
  Line* lc = LineOf(c);
  if (!lc) return;
  // For the colour being edited, a move is added only if its line has not got past its first tile;
  // a longer line belongs to a stroke already under way. Repeating the last saved colour is free
  // in either case.
  if (c == colorIdx) {
    if (lc->size() <= 1 && c != savedColorIdx) SetMoveCount(moveCount() + 1);
  } else if (c != savedColorIdx) {
    SetMoveCount(moveCount() + 1);
  }
  colorIdx = c;

  const Flows flows = PlayedFlows();
  const Line path = c < static_cast<int>(flows.size()) ? PathTiles(flows[c]) : Line{};
  // Every line crossing the path loses the part from its crossing on, in the model only.
  for (int d = 0; d < static_cast<int>(pipeLines.size()); ++d)
    for (Tile* t : path)
      if (Contains(pipeLines[d], t)) {
        for (Tile* x : pipeLines[c]) x->UnColorFloor();
        // The Contains test is needed, because cutting at a tile that is not on the line would
        // empty the whole line.
        DeletePipeThisAndAfter(t, d);
      }
  pipeLines[c] = path;

  RefreshPipes(c);
  ShineTiles(c);
  ColorFloors();
  didCompleteOneLine = true;
  // The release returns early after a completion, so listeners are told here.
  if (!OnDidUp.Empty()) OnDidUp();
}

bool Logic::UseHint() { return hint ? hint->Use(pipeLines) : false; }

void Logic::ResetHint() {
  if (hint) hint->Reset();
}

// ---- board tests ------------------------------------------------------------------------------

bool Logic::AllHoldConnected() const {
  for (const Line& l : pipeLines)
    if (HoleCount(l) != 2) return false;
  return true;
}

bool Logic::AllHoleConnectedButNotCleared() const {
  return AllHoldConnected() && !Board::IsAllFloorColored();
}

// ---- shine and the timed check ----------------------------------------------------------------

bool Logic::InstancesActive() const { return instances && instances->activeInHierarchy(); }

void Logic::CheckShineTiles() { StartCoroutine(CheckShineRoutine(), "CheckShineTiles"); }

engine::Routine Logic::CheckShineRoutine() {
  // The board is tested only after the wait, so a player who has drawn on in that half second is
  // judged by the new state.
  co_yield engine::WaitForSeconds{0.5f};
  if (!InstancesActive() || !AllHoleConnectedButNotCleared()) co_return;
  Tile::stopShine() = false;
  ShineEmptyTiles();
  if (!OnAllHoleConnectedButNotCleared.Empty()) OnAllHoleConnectedButNotCleared();
  const Data::Package* pack = PlayedLevel::Pack();
  const std::string where =
      (pack ? pack->name.value_or("") : std::string()) + "_" + std::to_string(PlaySceneHandler::levelIdx());
  AnalyticsHelper::LogEvent("AllHoleConnectedButNotCleared", {AnalyticsValue{where}});
  if (undoBtnJump) undoBtnJump->Do();
}

void Logic::ShineTiles(int c) {
  // Stopping the previous run keeps a single line shine going at a time.
  if (lineShine_) StopCoroutine(lineShine_);
  lineShine_ = {};
  const Line* l = LineOf(c);
  if (!l || !InstancesActive()) return;
  lineShine_ = StartCoroutine(LineShineRoutine(*l), "ShineTiles");
}

engine::Routine Logic::LineShineRoutine(Line tiles) {
  for (Tile* t : tiles) {
    if (!InstancesActive()) co_return;
    t->ShineCover();
    co_yield engine::WaitForSeconds{0.03f};
  }
}

void Logic::StopShine() {
  if (lineShine_) StopCoroutine(lineShine_);
  lineShine_ = {};
  // The break marks go to the line of colour 0 only, as the game has always done.
  if (pipeLines.empty()) return;
  for (Tile* t : pipeLines[0]) {
    if (!InstancesActive()) break;
    t->tryBreak = true;
  }
}

void Logic::ShineEmptyTiles() {
  if (!InstancesActive()) return;
  for (Tile* t : Board::tileList()) {
    if (!InstancesActive()) break;
    if (t->IsEmpty()) t->ShineEmptyCover();
  }
}

void Logic::PrintPipeLines(const std::string& prefix, const Lines& lines) {
  std::ostringstream out;
  out << prefix << "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    out << "colorIdx : " << i << "\t";
    for (const Tile* t : lines[i]) out << t->index << " ";
    out << "\n";
  }
  ZarnPlatform::Diagnostics::Debugger::Debug(out.str());
}
