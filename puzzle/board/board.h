#pragma once
// The board of one play scene: lays a level out as pooled tiles (one per cell of every flow's
// full path, then the block tiles) under the scene's tile root, and clears them again. Its
// statics (width, height, the playable tiles and the block tiles) belong to the current world,
// are shared by every user of the board (line rules, hints, effects, frames, walls) and stay
// valid until the next Load or Clear. Cells are 2 units apart, centred on the tile root.
#include <memory>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace Data {
class Level;
}
namespace engine {
class SpriteKitCamera;
}
class Tile;

class Board : public engine::Cloneable<Board> {
 public:
  static int& maxX() { return Shared().maxX; }
  static int& maxY() { return Shared().maxY; }
  // Playable tiles in the order they were laid (flow by flow, along each full path).
  static std::vector<Tile*>& tileList() { return Shared().tileList; }
  static std::vector<Tile*>& blockList() { return Shared().blockList; }

  engine::Vector3 stretchSize;
  // Distinct columns of the corner cells of the level's stored flows.
  std::vector<int> occupiedColumn;
  std::shared_ptr<Data::Level> level;

  // Clears the previous board and lays the level under tileRoot. False, with an error line and
  // an empty board, for a level without a size or too large for byte cell indexes.
  bool Load(engine::GameObject* tileRoot, std::shared_ptr<Data::Level> level);
  // Every tile and block back to the pool, free at once; both lists emptied.
  void Clear();
  // Every tile back to its start state (replay and reset).
  void Initialize();
  void SetTileLocation(engine::Transform& tile, int index);
  // Half-cell shift towards the wider free side of the occupied columns: -1, 0 or +1.
  int GetXSync() const;
  // Fits the board's width to the camera's screen extents.
  void Stretch(engine::SpriteKitCamera* camera, engine::Transform& board);

  // The level's flows cover every cell.
  static bool IsFullFilled() { return static_cast<int>(tileList().size()) == maxX() * maxY(); }
  // Every floor of the board is coloured (the level is cleared); false on an empty board.
  static bool IsAllFloorColored();
  // The board draws an outline (art level or gaps) outside the tutorial.
  bool IsFramed() const;
  // Tiles holding a hole of the given colour (the collection event's colour in play).
  static int GetEventColorCount();

  void OnCloned(const engine::CloneMap&) override;

 private:
  struct Statics {
    int maxX = 0;
    int maxY = 0;
    std::vector<Tile*> tileList;
    std::vector<Tile*> blockList;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }

  Tile* TakeTile(engine::GameObject* tileRoot, int index);
  bool framed_ = false;
};
