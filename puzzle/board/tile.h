#pragma once
// One cell of the board.
//
// State a line rule reads and writes:
// - `index`: cell index x + y * Board::maxX(), row 0 at the bottom.
// - Link state: `prev` / `next` are the neighbouring tiles along the line through this tile
//   (none at a line end); a tile with neither is empty. Change them only through Set(), which
//   also keeps the pipe display in step.
// - `pipeColorIdx`: colour index (0..15) of the line through this tile, -1 when none.
// - `holeColorIdx`: colour index of the end point on this tile, -1 when the tile holds none.
//   It is fixed by the level; ColorIdx() is the line colour, else the hole colour.
// - Floor colour: the floor sprite tinted by ColorFloor() (tile colour of ColorIdx() at alpha
//   130/255) or transparent after UnColorFloor() (which does nothing while standing by);
//   IsFloorColored() reads it. The level is cleared when every floor is coloured.
// - Standing-by copy: BeStandingBy() saves colour and links before another line cuts through,
//   RestoreStandingBy() puts them back, CancleStandingBy() forgets them.
// - Walls: `hasRightWall` / `hasUpWall` and `hasRightArtWall` / `hasUpArtWall` on this tile's
//   right and top edges (left and bottom edges belong to the neighbours).
// - Touch: the tile object carries the touch box that the pipe sizes; the pointer entering it
//   sets Logic::tileIndexOnMouse to `index` (not on a block), leaving it sets -1. Every tile
//   listens to the input hub's down event while it lives, pooled or not.
#include "engine/core/clone.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "presentation/services/omb_pool.h"

namespace engine {
class SpriteRenderer;
}
class Pipe;
class Frame;
class Wall;

// The component of the pooled template "tile".
class Tile : public engine::Cloneable<Tile, OmbRecycler> {
 public:
  Tile();
  Pipe* pipe = nullptr;
  Frame* frame = nullptr;
  Wall* wall = nullptr;
  engine::SpriteRenderer* floor = nullptr;
  engine::SpriteRenderer* cover = nullptr;
  engine::SpriteRenderer* bg_blue = nullptr;
  engine::GameObject* block = nullptr;
  engine::GameObject* hint = nullptr;
  int index = 0;
  int holeColorIdx = -1;
  int pipeColorIdx = -1;
  bool isStandingBy = false;
  float shineSpeed = 0.2f;
  float shineDeg = 0.6f;
  bool hasRightWall = false;
  bool hasUpWall = false;
  bool hasBlock = false;
  bool hasRightArtWall = false;
  bool hasUpArtWall = false;
  int pipeColorIdx_standingBy = -1;
  Tile* prev_standingBy = nullptr;
  Tile* next_standingBy = nullptr;
  int prevIdx_test = -1;
  int nextIdx_test = -1;
  Tile* prev = nullptr;
  Tile* next = nullptr;
  bool changed = false;
  engine::Coroutine shine;
  bool tryBreak = false;
  // Stops every empty-tile blink and greys the covers.
  static bool& stopShine() { return engine::World::Current().Service<Statics>().stopShine; }
  bool onCoShineEmpty = false;

  bool IsHole() const { return holeColorIdx != -1; }
  bool IsEmpty() const { return !prev && !next; }
  bool IsOccupied() const { return prev || next; }
  bool IsConnecting() const { return prev && next; }
  bool IsEnded() const { return IsOccupied() && !IsConnecting(); }
  int ColorIdx() const { return pipeColorIdx != -1 ? pipeColorIdx : holeColorIdx; }
  bool IsFloorColored() const;

  // Back to the start state of a level: no line, no standing-by copy, no walls or block shown,
  // floor and cover clear, hole shown when it has one. Keeps index, hole colour and wall flags.
  void Initialize();
  // Sets the line state; the pipe is refreshed when anything changed.
  void Set(Tile* prev, Tile* next, int colorIdx);
  void BeStandingBy();
  void RestoreStandingBy();
  void CancleStandingBy();
  void ColorFloor();
  void UnColorFloor();
  void RefreshPipe();
  void RefreshWall();
  void RefreshFrame();
  void RefreshBlock();
  void ShineCover();
  void ShineColoredCover();
  void ShineEmptyCover();
  // The art reveal: the cover fades in to the colour while pipe, floor and hint go.
  void ColorCover(engine::Color color);
  void ResetCover();
  void ChangeCoverGray();
  void ActivateHint(bool b);
  // Handler of the input hub's down event: asks a running empty-tile blink to stop.
  void onMouseDown();
  // The pointer comes onto / leaves the touch box: the line logic's cell under the finger.
  void OnMouseEnter();
  void OnMouseExit();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;

 private:
  struct Statics {
    bool stopShine = false;
  };

  engine::Routine CoShine(engine::Color from, engine::Color peak);
  engine::Routine CoShineEmpty();
  engine::Routine CoColorCover(engine::Color color);
  void StopShine();
  void SetCover(engine::Color c);
  bool subscribed_ = false;
  engine::Coroutine emptyShine_;
};
