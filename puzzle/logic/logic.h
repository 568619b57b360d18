#pragma once
// The line logic of the play scene: turns touches into pipe lines and counts moves.
//
// `pipeLines` holds one line per colour of the level being played (empty flows included); a
// line is the tiles of that colour in drawing order, starting at a hole. The lines are the
// model; the tiles' own links and pipe colours are the drawing, and RefreshPipes(c) brings the
// drawing of colour c in step with its line. Some rules deliberately leave the drawing behind
// the model (a line completion cuts crossing lines in the model only), so tests check both.
//
// A stroke runs from an accepted touch-down (`downT` set) through the drag events to the
// release. While a stroke crosses other lines, the cut-off tiles stand by (remembering their
// colour and links) so that drawing back off them restores those lines; the release drops them
// for good. One move is counted per stroke that changed its colour's line, unless the previous
// such stroke had the same colour; one-step undo goes back to before the last such stroke.
//
// Everything runs on the main thread inside the touch hub's events and this component's
// routines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/clock.h"
#include "foundation/core/event.h"
#include "puzzle/board/tile_util.h"

class Tile;
class Hint;
class Jump;
namespace engine {
class GameObject;
}

class Logic : public engine::Component {
 public:
  using Line = TileUtil::Line;
  using Lines = TileUtil::Lines;
  using Flows = std::vector<TileUtil::Flow>;

  // Scene references.
  Jump* undoBtnJump = nullptr;
  Hint* hint = nullptr;
  // The shine effects run only while this object is active.
  engine::GameObject* instances = nullptr;

  bool smartConnect = true;
  bool canUndo = false;
  // Between StartLogic and EndLogic (hides Component::enabled(): the play scene reads this flag).
  bool enabled = false;
  // The colour of the line being edited.
  int colorIdx = -1;
  Lines pipeLines;
  // Class-wide, kept in the current world and read by other subsystems: the moves of the
  // current (or just finished) attempt, and the cell of the tile under the finger (-1 when none),
  // which the tiles' pointer enter and exit keep.
  static int32_t moveCount();
  static void SetMoveCount(int32_t count);
  static int32_t tileIndexOnMouse();
  static void SetTileIndexOnMouse(int32_t index);

  foundation::Event<> OnDidDown;
  foundation::Event<> OnDidDrag;
  foundation::Event<> OnDidUp;
  foundation::Event<> OnAllHoleConnectedButNotCleared;

  bool activateAnyTile = false;
  bool triggerJumpUndo = false;
  bool didSmartConnect = false;
  bool didCompleteOneLine = false;
  Tile* downT = nullptr;
  int invadedColorIdx = -1;
  std::vector<Tile*> standingByList;
  // The lines at the last accepted touch-down; none once a release saved them as the undo point.
  std::optional<Lines> standingSavedLines;
  // The undo point.
  std::optional<Lines> savedPipeLines;
  int standSaveMoveCount = 0;
  int standSaveColorIdx = -1;
  int savedMoveCount = 0;
  int savedColorIdx = -1;
  int prevSavedColorIdx = -1;
  engine::Clock::WallTime prevClickTime{};

  // Attempt life cycle.
  void Initialize();
  void StartLogic();
  void EndLogic();
  void ResetPipeLines();

  // Touch hub handlers.
  void onMouseDown();
  void OnMouseDrag();
  void OnMouseUp();

  // Line primitives.
  void AddPipe(Tile* t, int c);
  Line DeletePipeThisAndAfter(Tile* t, int c);
  void RefreshPipes(int c);
  void RefreshPipeLines();
  void UnColorFloors(bool exceptStandingBy);
  void ColorFloors();
  bool IsConnectedBothHole(int c) const;
  bool CanAddPipe(Tile* from, Tile* to, bool avoidHole) const;

  // Laying tiles and crossing other lines.
  void DragTo(Tile* t);
  void Invade(Tile* t);
  bool StepOutInvaded() const;
  void RestoreStandingByPipes();

  // Double tap.
  bool DoubleClickTile();
  void DoubleClick(Tile* t);
  void GoAcross(Tile* t);

  // Release, undo and completion.
  void SaveTempUndo();
  bool MovedDifferent() const;
  void SaveUndo();
  void Undo();
  void RestoreUndo();
  void ResetUndo();
  bool StopNearHole() const;
  void ConnectHole();
  void CancleAllStandingBy();
  bool RemainLastPipeLine() const;
  void CompletePipeLine(int c);
  bool UseHint();
  void ResetHint();

  // Board tests.
  bool AllHoldConnected() const;
  bool AllHoleConnectedButNotCleared() const;
  bool CheckSolveFail() const { return AllHoleConnectedButNotCleared(); }

  // Shine effects and the timed check after a release.
  void CheckShineTiles();
  void ShineTiles(int c);
  void StopShine();
  void ShineEmptyTiles();

  static void PrintPipeLines(const std::string& prefix, const Lines& lines);

  // The flows of the level being played, through the daily transform in a daily play.
  static Flows PlayedFlows();
  // The tiles of a flow's full path (cells without a tile are skipped).
  static Line PathTiles(const TileUtil::Flow& flow);

 protected:
  void OnDestroy() override;

 private:
  engine::Coroutine lineShine_;
  // Scratch marks by cell for RefreshPipes, so a refresh stays linear in the board size.
  std::vector<unsigned> mark_;
  unsigned markStamp_ = 0;

  bool InstancesActive() const;
  Line* LineOf(int c);
  void Unsubscribe();
  engine::Routine CheckShineRoutine();
  engine::Routine LineShineRoutine(Line tiles);
};
