#pragma once
// A tile's outline pieces around art boards and boards with gaps: straight edges, outer corners
// and the joints where the outline turns around a diagonal neighbour. Each tile draws its own
// top and right sides wherever no tile lies beyond them or an art wall stands there, and its
// left and bottom sides only at gaps and the border, so an art wall is drawn once. Neighbours are
// tiles of Board::tileList() only (gaps, blocks and off-board cells have none).
#include "engine/core/clone.h"

namespace engine {
class SpriteRenderer;
}
class Tile;

class Frame : public engine::Cloneable<Frame> {
 public:
  engine::GameObject* frameR = nullptr;
  engine::GameObject* frameL = nullptr;
  engine::GameObject* frameT = nullptr;
  engine::GameObject* frameB = nullptr;
  engine::GameObject* frameRT = nullptr;
  engine::GameObject* frameLT = nullptr;
  engine::GameObject* frameLB = nullptr;
  engine::GameObject* frameRB = nullptr;
  engine::GameObject* frameRTT = nullptr;
  engine::GameObject* frameRTR = nullptr;
  engine::GameObject* frameRBR = nullptr;
  engine::GameObject* frameRBB = nullptr;
  engine::SpriteRenderer* bg_dark = nullptr;
  Tile* thisT = nullptr;

  void Init(Tile* tile) { thisT = tile; }
  // Hides every piece; the dark background at 0.575.
  void Clear();
  // Shows the pieces by the neighbours; the dark background at 0.57.
  void Refresh();

  Tile* Left() const;
  Tile* Right() const;
  Tile* Top() const;
  Tile* Down() const;
  int RightUpIdx() const;
  int RightDownIdx() const;
  int LeftUpIdx() const;
  int LeftDownIdx() const;
  Tile* RightUp() const;
  Tile* RightDown() const;
  Tile* LeftUp() const;
  Tile* LeftDown() const;

  bool HasLeft() const;
  bool HasRight() const;
  bool HasUp() const;
  bool HasDown() const;
  bool HasRT() const;
  bool HasLT() const;
  bool HasRB() const;
  bool HasLB() const;
  // No tile and no block on that side.
  bool TopIsNull() const;
  bool DownIsNull() const;
  bool LeftIsNull() const;
  bool RightIsNull() const;

  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::GameObject** Pieces(int i);
};
