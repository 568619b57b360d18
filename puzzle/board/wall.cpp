/*
 * Shows a tile's wall pieces and decides which tile draws the joint where walls meet. Refresh()
 * binds the tile first, because the joint rules read it and answer false without one. They look at
 * neighbouring tiles' flags, so a changed wall flag calls for a refresh of the tiles around it as
 * well.
 */
#include "puzzle/board/wall.h"

#include "puzzle/board/tile.h"
#include "puzzle/util/extensions.h"

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void Wall::Clear() {
  for (auto* go : {wall_up, wall_right, snail_up, snail_right, snail_rightDown}) Show(go, false);
}

void Wall::Refresh(Tile* tile) {
  thisT = tile;
  if (!thisT) return;
  Show(wall_up, thisT->hasUpWall);
  Show(wall_right, thisT->hasRightWall);
  Show(snail_up, HasUpSnail());
  Show(snail_right, HasRightSnail());
  Show(snail_rightDown, HasRightDownSnail());
}

bool Wall::HasUpSnail() const {
  if (!thisT || !thisT->hasUpWall) return false;
  Tile* left = Extensions::GetNear(thisT, DIR::LEFT);
  if (!left) return false;
  if (left->hasRightWall) return true;
  Tile* leftUp = Extensions::GetNear(left, DIR::UP);
  return leftUp && leftUp->hasRightWall;
}

bool Wall::HasRightSnail() const {
  if (!thisT || !thisT->hasRightWall) return false;
  if (thisT->hasUpWall) return true;
  Tile* right = Extensions::GetNear(thisT, DIR::RIGHT);
  return right && right->hasUpWall;
}

bool Wall::HasRightDownSnail() {
  if (!thisT || !thisT->hasRightWall) return false;
  Tile* down = Extensions::GetNear(thisT, DIR::DOWN);
  if (!down || !down->hasUpWall) return false;
  Tile* lowerRight = Extensions::GetNear(down, DIR::RIGHT);
  if (lowerRight && lowerRight->wall) {
    // A neighbour not yet bound would answer false to HasUpSnail(), and both tiles would then draw
    // the same joint; binding it first prevents that.
    if (!lowerRight->wall->thisT) lowerRight->wall->Refresh(lowerRight);
    if (lowerRight->hasUpWall && lowerRight->wall->HasUpSnail()) return false;
  }
  return true;
}

void Wall::OnCloned(const engine::CloneMap& map) {
  for (auto** go : {&wall_up, &wall_right, &snail_up, &snail_right, &snail_rightDown}) *go = map.Map(*go);
  thisT = map.MapComponent(thisT);
}
