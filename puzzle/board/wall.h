#pragma once
// A tile's wall pieces: the walls on its top and right edges and the corner joints where walls
// meet. Neighbours are tiles of Board::tileList() only (none across the board's side edges).
#include "engine/core/clone.h"

class Tile;

class Wall : public engine::Cloneable<Wall> {
 public:
  engine::GameObject* wall_up = nullptr;
  engine::GameObject* wall_right = nullptr;
  engine::GameObject* snail_up = nullptr;
  engine::GameObject* snail_right = nullptr;
  engine::GameObject* snail_rightDown = nullptr;
  Tile* thisT = nullptr;

  void Clear();
  // Binds the tile and shows each piece by its flag or joint rule.
  void Refresh(Tile* tile);
  // A vertical wall meets the up wall's left end.
  bool HasUpSnail() const;
  // A horizontal wall meets the right wall's top end.
  bool HasRightSnail() const;
  // The joint at the bottom-right corner, unless the lower-right tile already draws it.
  bool HasRightDownSnail();

  void OnCloned(const engine::CloneMap& map) override;
};
