/*
 * Grows, tints and shrinks one pooled sprite at the pointer. ZoomIn picks the tile and colour, and
 * Thick later compares the board with that colour to choose the density. Both zooms share the
 * scale field and one coroutine handle, so each stops the other and continues from the size
 * already reached.
 */
#include "puzzle/effects/circle.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/common_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void Circle::Awake() {
  if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
}

void Circle::OnCloned(const engine::CloneMap& map) {
  // The copied pointer is exchanged through the clone map for the copy's own sprite.
  sprite = map.MapComponent(sprite);
  // A copy starts idle, touching nothing.
  clickedT = nullptr;
  zoom_ = {};
}

void Circle::SetAlpha(float alpha) {
  if (!sprite) return;
  // An index outside the colour table, such as -1 for no tile, gives grey.
  engine::Color c = colorIdx >= 0 && colorIdx < CommonData::ColorCount
                        ? static_cast<engine::Color>(CommonData::tileColor()[colorIdx])
                        : engine::Color{0.5f, 0.5f, 0.5f, 1};
  c.a = alpha;
  sprite->color = c;
}

void Circle::ResetProperty() {
  StopCoroutine(zoom_);
  zoom_ = {};
  scale = 0;
  colorIdx = -1;
  transform().localScale = {0, 0, 0};
}

void Circle::ZoomIn() {
  StopCoroutine(zoom_);
  // Cleared at once because the return below may leave no new zoom to store.
  zoom_ = {};
  const int index = Logic::tileIndexOnMouse();
  if (index == -1) return;
  const auto& tiles = Board::tileList();
  auto it = std::find_if(tiles.begin(), tiles.end(), [index](const Tile* t) { return t->index == index; });
  // A tile index missing from the list still zooms, but in grey and without a tile.
  clickedT = it != tiles.end() ? *it : nullptr;
  colorIdx = clickedT ? clickedT->ColorIdx() : -1;
  zoom_ = StartCoroutine(CoZoomIn(), "zoom");
}

engine::Routine Circle::CoZoomIn() {
  SetAlpha(0.3f);
  // Never ends by itself: at full size it keeps writing scale 1 until another call stops it. At
  // 0.05 a frame, growing from 0 takes about 20 steps.
  for (;;) {
    scale = std::min(scale, 1.0f);
    const float s = Clamp01(scale);
    transform().localScale = {s, s, s};
    scale += zoomSpeed;
    co_yield engine::WaitForEndOfFrame{};
  }
}

void Circle::ZoomOut() {
  StopCoroutine(zoom_);
  zoom_ = StartCoroutine(CoZoomOut(), "zoom");
}

engine::Routine Circle::CoZoomOut() {
  if (scale == 0) {
    transform().localScale = {0, 0, 0};
    co_return;
  }
  while (scale > 0) {
    scale = std::max(scale, 0.0f);
    transform().localScale = {scale, scale, scale};
    scale -= zoomSpeed;
    co_yield engine::WaitForEndOfFrame{};
  }
  // The last step may overshoot, for example 0.02 - 0.05 = -0.03, so the scale is set to exactly
  // zero for the next zoom.
  scale = 0;
  transform().localScale = {0, 0, 0};
}

void Circle::FollowMouse() {
  const engine::Vector2 at = InputHandler::GetMousePos();
  // World coordinates are written as a local position, so they match only under a parent that
  // neither moves nor scales its children.
  transform().localPosition = {at.x, at.y, -11.5f};
}

void Circle::Thick() {
  if (colorIdx == -1 || !clickedT) return;
  const auto& tiles = Board::tileList();
  // Counts occupied tiles that hold a hole of the touched colour: one gives 0.3, two give
  // thickDeg.
  const auto linked = std::count_if(tiles.begin(), tiles.end(), [this](const Tile* t) {
    return t->holeColorIdx == colorIdx && t->IsOccupied();
  });
  SetAlpha(linked == 2 ? thickDeg : 0.3f);
}
