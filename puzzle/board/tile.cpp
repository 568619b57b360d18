/*
 * Holds the line state of one cell and keeps its sprites in step with it. Line changes go through
 * Set(), which marks `changed` when something differs; RefreshPipe() then draws the pipe and drops
 * the mark. The cover sprite is shared by several coroutines: a shine and the art reveal use one
 * handle that StopShine() ends, while the empty-tile blink has its own and ends itself on the
 * flags `tryBreak` and stopShine(). Initialize() has to run before the tile hears the down event,
 * as it makes the subscription.
 */
#include "puzzle/board/tile.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "puzzle/board/board.h"
#include "puzzle/board/frame.h"
#include "puzzle/board/pipe.h"
#include "puzzle/board/wall.h"
#include "puzzle/data/common_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"

namespace {

const engine::Color kClear{1, 1, 1, 0};
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
const engine::Color kGreyHalf{0.5f, 0.5f, 0.5f, 0.5f};
const engine::Color kBase = engine::Color::FromBytes(33, 44, 57);

// Clamping lets callers step past the ends: with a step of 0.3 a shine reaches t = 1.2 and still
// draws the peak.
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool ValidColor(int c) { return c >= 0 && c < CommonData::ColorCount; }

engine::Color TileColor(int c) { return CommonData::tileColor()[static_cast<size_t>(c)]; }

}  // namespace

Tile::Tile() {
  OnMessage("OnMouseEnter", [this](const std::any&) { OnMouseEnter(); });
  OnMessage("OnMouseExit", [this](const std::any&) { OnMouseExit(); });
}

void Tile::OnMouseEnter() {
  if (!hasBlock) Logic::SetTileIndexOnMouse(index);
}

void Tile::OnMouseExit() { Logic::SetTileIndexOnMouse(-1); }

bool Tile::IsFloorColored() const { return floor && floor->color.a != 0; }

void Tile::Initialize() {
  if (!subscribed_) {
    InputManagerWithStylusPen::onMouseDown().Add(this, &Tile::onMouseDown);
    subscribed_ = true;
  }
  Set(nullptr, nullptr, -1);
  if (frame) {
    frame->Clear();
    frame->Init(this);
  }
  if (wall) wall->Clear();
  hasBlock = false;
  if (block) block->SetActive(false);
  // Set() compares only links and line colour, so the mark is forced here to make the closing
  // RefreshPipe() redraw even a tile whose hole colour or block alone has changed.
  changed = true;
  CancleStandingBy();
  UnColorFloor();
  StopShine();
  // A blink stopped from outside (the tile was put away) leaves no request behind.
  if (emptyShine_.IsDone()) onCoShineEmpty = tryBreak = false;
  SetCover(kClear);
  if (pipe) pipe->SetHole(holeColorIdx != -1, holeColorIdx);
  if (hint) hint->SetActive(false);
  RefreshPipe();
}

void Tile::Set(Tile* p, Tile* n, int colorIdx) {
  if (prev != p || next != n || pipeColorIdx != colorIdx) changed = true;
  prev = p;
  next = n;
  pipeColorIdx = colorIdx;
  prevIdx_test = p ? p->index : -1;
  nextIdx_test = n ? n->index : -1;
  RefreshPipe();
}

void Tile::BeStandingBy() {
  pipeColorIdx_standingBy = pipeColorIdx;
  prev_standingBy = prev;
  next_standingBy = next;
  isStandingBy = true;
}

void Tile::RestoreStandingBy() {
  Set(prev_standingBy, next_standingBy, pipeColorIdx_standingBy);
  isStandingBy = false;
}

void Tile::CancleStandingBy() {
  // The flag falls first, because UnColorFloor() returns at once while it is set.
  isStandingBy = false;
  pipeColorIdx_standingBy = -1;
  prev_standingBy = nullptr;
  next_standingBy = nullptr;
  UnColorFloor();
}

void Tile::ColorFloor() {
  if (pipeColorIdx == -1 && holeColorIdx == -1) return;
  if (!floor || !ValidColor(ColorIdx())) return;
  engine::Color c = TileColor(ColorIdx());
  c.a = 130 / 255.0f;
  floor->color = c;
}

void Tile::UnColorFloor() {
  if (isStandingBy) return;
  if (floor) floor->color = kClear;
}

void Tile::RefreshPipe() {
  if (!changed || !pipe) return;
  // The mark survives under a block, so the pipe is drawn once the block is gone and this runs
  // again.
  if (hasBlock) {
    pipe->Clear();
    return;
  }
  pipe->SetColor(ColorIdx());
  pipe->Set(prev ? prev->index : -1, index, next ? next->index : -1);
  changed = false;
}

void Tile::RefreshWall() {
  if (wall) wall->Refresh(this);
}

void Tile::RefreshFrame() {
  if (frame) frame->Refresh();
}

void Tile::RefreshBlock() {
  if (block) block->SetActive(hasBlock);
  if (hasBlock && pipe) pipe->Clear();
}

void Tile::ShineCover() {
  if (!gameObject()->activeInHierarchy()) return;
  StopShine();
  if (ColorIdx() == -1) return;
  shine = StartCoroutine(CoShine(kClear, {1, 1, 1, shineDeg}), "CoShine");
}

void Tile::ShineColoredCover() {
  if (!gameObject()->activeInHierarchy() || ColorIdx() == -1) return;
  StopShine();
  if (!ValidColor(ColorIdx())) return;
  const engine::Color c = TileColor(ColorIdx());
  // Only alpha moves, as both ends share the tile's colour; the peak is twice the white shine's,
  // 1.2 with the default shineDeg of 0.6.
  shine = StartCoroutine(CoShine({c.r, c.g, c.b, 0}, {c.r, c.g, c.b, 2 * shineDeg}), "CoShine");
}

// Fades up to the peak and back by shineSpeed per resume: 0.2 draws 0, 0.2, 0.4, 0.6, 0.8, then
// falls from 1. The speed must be above zero or the first loop never ends.
engine::Routine Tile::CoShine(engine::Color from, engine::Color peak) {
  float t = 0;
  while (t < 1) {
    SetCover(Lerp(from, peak, t));
    t += shineSpeed;
    co_yield nullptr;
  }
  while (t > 0) {
    SetCover(Lerp(from, peak, t));
    t -= shineSpeed;
    co_yield nullptr;
  }
}

void Tile::ShineEmptyCover() {
  if (!gameObject()->activeInHierarchy()) return;
  emptyShine_ = StartCoroutine(CoShineEmpty(), "CoShineEmpty");
}

engine::Routine Tile::CoShineEmpty() {
  if (stopShine()) {
    SetCover(kGrey);
    co_return;
  }
  onCoShineEmpty = true;
  for (bool grey = true;; grey = !grey) {
    // Both requests are read once per half-second step, so a touch shows at the next step. A touch
    // is tested first and wins over stopShine(), leaving the base colour instead of grey.
    if (tryBreak) {
      SetCover(kBase);
      tryBreak = false;
      onCoShineEmpty = false;
      co_return;
    }
    if (stopShine()) {
      SetCover(kGrey);
      // Ended like a break, so a later touch does not ask a blink that no longer runs to stop.
      onCoShineEmpty = false;
      co_return;
    }
    SetCover(grey ? kGreyHalf : kBase);
    co_yield engine::WaitForSeconds{0.5f};
  }
}

void Tile::ColorCover(engine::Color color) {
  StopShine();
  if (!gameObject()->activeInHierarchy()) return;
  shine = StartCoroutine(CoColorCover(color), "CoColorCover");
}

engine::Routine Tile::CoColorCover(engine::Color color) {
  if (cover) cover->transform().localPosition = {0, 0, -3};
  const engine::Color from{color.r, color.g, color.b, 0};
  for (float t = 0; t < 1; t += shineSpeed) {
    SetCover(Lerp(from, color, t));
    if (pipe) pipe->Clear();
    UnColorFloor();
    if (hint) hint->SetActive(false);
    co_yield nullptr;
  }
  // The loop stops short of 1 (at 0.8 with the default speed), so the full colour is set here.
  SetCover(color);
}

void Tile::ResetCover() {
  SetCover({0, 0, 0, 0});
  if (cover) cover->transform().localPosition = {0, 0, -0.1f};
}

void Tile::ChangeCoverGray() { SetCover(kGrey); }

void Tile::ActivateHint(bool b) {
  if (hint) hint->SetActive(b);
}

void Tile::onMouseDown() {
  // Without the test a touch would leave `tryBreak` set, and the next blink would end on its first
  // pass.
  if (onCoShineEmpty) tryBreak = true;
}

void Tile::StopShine() {
  if (shine) StopCoroutine(shine);
  shine = {};
}

void Tile::SetCover(engine::Color c) {
  if (cover) cover->color = c;
}

void Tile::OnCloned(const engine::CloneMap& map) {
  pipe = map.MapComponent(pipe);
  frame = map.MapComponent(frame);
  wall = map.MapComponent(wall);
  floor = map.MapComponent(floor);
  cover = map.MapComponent(cover);
  bg_blue = map.MapComponent(bg_blue);
  block = map.Map(block);
  hint = map.Map(hint);
  // A copy starts with no links, no routines and no subscription of its own.
  prev = next = prev_standingBy = next_standingBy = nullptr;
  shine = {};
  emptyShine_ = {};
  // A copied `true` would keep Initialize() from subscribing the copy and make OnDestroy() remove
  // a handler it never added.
  subscribed_ = false;
}

void Tile::OnDestroy() {
  if (subscribed_) InputManagerWithStylusPen::onMouseDown().Remove(this, &Tile::onMouseDown);
  subscribed_ = false;
  std::erase(Board::tileList(), this);
  std::erase(Board::blockList(), this);
}
