/*
 * Turns a cell and its two line neighbours into one visible shape with its rotation, mirroring,
 * rings and touch box. Set handles the shape, while SetColor and SetHole change sprites
 * independently of it. Set and SetColor skip work when their input matches the cached values, and
 * Reset drops those values so that a reused tile is drawn afresh.
 */
#include "puzzle/board/pipe.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/common_data.h"

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void Name(engine::SpriteRenderer* s, const CommonData::Names& names, int c) {
  // An index outside the colour table, such as -1, leaves the current sprite name in place.
  if (s && c >= 0 && c < CommonData::ColorCount) s->spriteName = names[static_cast<size_t>(c)];
}

void Pose(engine::GameObject* go, engine::Vector3 scale, float angle) {
  if (!go) return;
  go->transform().localScale = scale;
  go->transform().localRotationZ = angle;
}

}  // namespace

float Pipe::GetAngleVector(DIR direction) {
  switch (direction) {
    case DIR::LEFT:
      return -90;
    case DIR::RIGHT:
      return 90;
    case DIR::UP:
      return 180;
    default:
      return 0;
  }
}

void Pipe::Set(int prev, int self, int next) {
  if (prev == prevIdx && self == thisIdx && next == nextIdx) return;
  prevIdx = prev;
  thisIdx = self;
  nextIdx = next;

  const bool hasD1 = prev != -1, hasD2 = next != -1;
  const DIR d1 = hasD1 ? TileUtil::GetDir(prev, self) : DIR::NULL_;
  const DIR d2 = hasD2 ? TileUtil::GetDir(self, next) : DIR::NULL_;
  // Exactly one neighbour makes a cap, and two make a straight or a bend depending on whether the
  // direction changes. At width 5, cells 6, 7, 12 go RIGHT then UP, so 7 is a bend. With no
  // neighbour all three shapes are hidden.
  const bool isEnd = hasD1 != hasD2;
  const bool isStart = isEnd && hasD2;
  const bool isStraight = hasD1 && hasD2 && d1 == d2;
  const bool isBent = hasD1 && hasD2 && d1 != d2;

  Show(end, isEnd);
  Show(straight, isStraight);
  Show(bent, isBent);

  // A first cell has no incoming direction, so it uses the outgoing one and flips y. On a run from
  // 6 to 7 both caps are turned 90 degrees, and the flip makes them face each other.
  Pose(end, isStart ? engine::Vector3{1, -1, 1} : engine::Vector3{1, 1, 1},
       isStart ? GetAngleVector(d2) : GetAngleVector(d1));
  Pose(straight, {1, 1, 1}, GetAngleVector(d1));
  Pose(bent, TileUtil::IsLeftHand(d1, d2) ? engine::Vector3{-1, -1, 1} : engine::Vector3{1, -1, 1},
       GetAngleVector(d1));

  if (isEnd) {
    // A step right or up raises the index and selects the in ring. On the last cell next is -1, so
    // the difference is negative and the out ring shows.
    Show(endRingIn, next - self > 0);
    Show(endRingOut, next - self < 0);
  }
  if (isBent) {
    Show(bentRingIn_from, self - prev > 0);
    Show(bentRingOut_from, self - prev < 0);
    Show(bentRingIn_to, next - self > 0);
    Show(bentRingOut_to, next - self < 0);
  }

  // Starting from the full cell matters because bends and lone cells set no size of their own. A
  // run along a row, where indexes differ by 1, keeps the full width and half the height; a run
  // along a column gets the opposite.
  ResetCollider();
  if (isStraight || isStart)
    SetColliderSize(std::abs(next - self) == 1 ? engine::Vector3{2, 1, 1} : engine::Vector3{1, 2, 1});
  else if (isEnd)
    SetColliderSize(std::abs(self - prev) == 1 ? engine::Vector3{2, 1, 1} : engine::Vector3{1, 2, 1});
}

void Pipe::SetColor(int c) {
  if (c == -1 || c == colorIdx) return;
  colorIdx = c;
  Name(straight_sprite, CommonData::straight_spriteNames(), c);
  Name(bent_sprite, CommonData::bent_spriteNames(), c);
  Name(end_sprite, CommonData::end_spriteNames(), c);
  for (auto* ring : {end_ring_in_sprite, end_ring_out_sprite, bent_ring_sprite, bent_ring_sprite1,
                     bent_ring_sprite2, bent_ring_sprite3})
    Name(ring, CommonData::ring_spriteNames(), c);
}

void Pipe::SetHole(bool isHole, int holeColorIdx) {
  Show(hole, isHole);
  // The hole has its own colour index, so a line of another colour crossing the tile does not
  // repaint it.
  if (isHole) Name(hole_sprite, CommonData::hole_spriteNames(), holeColorIdx);
}

void Pipe::Clear() {
  Show(straight, false);
  Show(bent, false);
  Show(end, false);
  Show(hole, false);
  ResetCollider();
}

// With both neighbours forgotten, the next Set that has a neighbour is carried out even for the
// same cells. Shapes already showing stay visible, since hiding them is left to Clear.
void Pipe::Reset() {
  colorIdx = -1;
  prevIdx = -1;
  nextIdx = -1;
  ResetCollider();
}

void Pipe::ResetCollider() { SetColliderSize({2, 2, 2}); }

void Pipe::SetColliderSize(engine::Vector3 size) {
  if (!tileCollider && tile) tileCollider = tile->GetComponent<engine::BoxCollider>();
  if (tileCollider) tileCollider->size = size;
}

// The collider is mapped as well because it may have been looked up before the copy, and
// SetColliderSize searches only while the pointer is null.
void Pipe::OnCloned(const engine::CloneMap& map) {
  for (auto** go : {&straight, &bent, &end, &hole, &endRingIn, &endRingOut, &bentRingIn_from, &bentRingIn_to,
                    &bentRingOut_from, &bentRingOut_to, &tile})
    *go = map.Map(*go);
  for (auto** s :
       {&straight_sprite, &end_sprite, &end_ring_in_sprite, &end_ring_out_sprite, &bent_sprite,
        &bent_ring_sprite, &bent_ring_sprite1, &bent_ring_sprite2, &bent_ring_sprite3, &hole_sprite})
    *s = map.MapComponent(*s);
  tileCollider = map.MapComponent(tileCollider);
}
