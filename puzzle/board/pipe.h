#pragma once
// The pipe piece a tile shows: an end cap, a straight run, a bend or nothing, plus the hole.
// Chosen from the cells of the tile and of its previous and next tiles along the line, turned
// and mirrored, with the rings that make pipes pass in and out at the joins; sprites are named
// by the line's colour. It also sizes the tile's touch box so that a finger moving along a
// straight run stays on it. Decides nothing about lines itself.
#include "engine/core/clone.h"
#include "engine/core/math.h"
#include "puzzle/board/dir.h"

namespace engine {
class SpriteRenderer;
class BoxCollider;
}  // namespace engine

class Pipe : public engine::Cloneable<Pipe> {
 public:
  engine::GameObject* straight = nullptr;
  engine::GameObject* bent = nullptr;
  engine::GameObject* end = nullptr;
  engine::GameObject* hole = nullptr;
  engine::SpriteRenderer* straight_sprite = nullptr;
  engine::SpriteRenderer* end_sprite = nullptr;
  engine::SpriteRenderer* end_ring_in_sprite = nullptr;
  engine::SpriteRenderer* end_ring_out_sprite = nullptr;
  engine::SpriteRenderer* bent_sprite = nullptr;
  engine::SpriteRenderer* bent_ring_sprite = nullptr;
  engine::SpriteRenderer* bent_ring_sprite1 = nullptr;
  engine::SpriteRenderer* bent_ring_sprite2 = nullptr;
  engine::SpriteRenderer* bent_ring_sprite3 = nullptr;
  engine::SpriteRenderer* hole_sprite = nullptr;
  engine::GameObject* endRingIn = nullptr;
  engine::GameObject* endRingOut = nullptr;
  engine::GameObject* bentRingIn_from = nullptr;
  engine::GameObject* bentRingIn_to = nullptr;
  engine::GameObject* bentRingOut_from = nullptr;
  engine::GameObject* bentRingOut_to = nullptr;
  engine::GameObject* tile = nullptr;
  engine::BoxCollider* tileCollider = nullptr;  // looked up on `tile` at first use
  int colorIdx = -1;
  int prevIdx = -1;
  int thisIdx = -1;
  int nextIdx = -1;

  // Shows the piece for cell thisIdx on a line from prevIdx to nextIdx (-1 for none); does
  // nothing when the three equal the last ones shown.
  void Set(int prevIdx, int thisIdx, int nextIdx);
  // Names the sprites for a colour; -1 or the current colour change nothing.
  void SetColor(int colorIdx);
  void SetHole(bool isHole, int holeColorIdx);
  // Hides every shape and gives the touch box the whole cell; the cached indexes stay.
  void Clear();
  // Forgets the cached colour and neighbours (not thisIdx) and resets the touch box.
  void Reset();
  // z rotation in degrees: LEFT -90, RIGHT 90, UP 180, DOWN 0; NULL_ none (0).
  static float GetAngleVector(DIR direction);

  void OnCloned(const engine::CloneMap& map) override;

 private:
  void ResetCollider();
  void SetColliderSize(engine::Vector3 size);
};
