/*
 * Lays a level's cells on pooled tiles under one root and answers questions about the finished
 * board. Load empties the old board, checks the size, expands the play flows into full paths,
 * takes a tile for each path cell and each block, then draws frame and walls and scales the root.
 * The grid size and framed_ must be set before tiles are taken, since SetTileLocation reads them.
 * Blocks have their own list, so checks and counts over the path tiles leave them out.
 */
#include "puzzle/board/board.h"

#include <algorithm>
#include <set>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "live/events/event_controller.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_template.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

using Ombrix::Diagnostics::Debugger;

namespace {

bool InTutorial() { return PlaySceneHandler::status() == PLAYSCENE_STATUS::TUTORIAL; }

// The difference between the two cells of a pair tells the side: at width 5, the pair 7 and 8 is a
// right wall of cell 7, and 7 and 12 an upper one. A pair with the larger index first sets
// nothing. Flags are only set here, not cleared, so the caller resets them before the call.
void WallFlags(const std::vector<Data::Bytes>& pairs, int index, bool& right, bool& up) {
  for (const auto& p : pairs) {
    if (p.size() < 2 || p[0] != index) continue;
    const int d = p[1] - p[0];
    if (d == 1)
      right = true;
    else if (d > 1)
      up = true;
  }
}

}  // namespace

bool Board::IsFramed() const { return level && (level->isArtLevel || !IsFullFilled()) && !InTutorial(); }

bool Board::Load(engine::GameObject* tileRoot, std::shared_ptr<Data::Level> lv) {
  level = std::move(lv);
  Clear();
  if (!level || !tileRoot) {
    Debugger::LogError("Board.Load: no level or no tile root");
    maxX() = maxY() = 0;
    return false;
  }
  // Flow cells are stored as bytes, so 256 cells are the most that can be addressed.
  if (level->width <= 0 || level->height <= 0 || level->width * level->height > 256) {
    Debugger::LogError(foundation::Format("Board.Load: {0} has no valid size ({1} x {2})", level->GetKey(),
                                          level->width, level->height));
    maxX() = maxY() = 0;
    return false;
  }
  maxX() = level->width;
  maxY() = level->height;

  std::set<int> columns;
  for (const auto& f : level->flows)
    for (std::uint8_t c : f) columns.insert(c % maxX());
  occupiedColumn.assign(columns.begin(), columns.end());

  if (!TileTemplate::EnsureRegistered()) return false;

  const DataUtil::Flows flows = DataUtil::GetPlayFlows(*level);
  std::vector<TileUtil::Flow> paths;
  size_t tileCount = 0;
  for (const auto& f : flows) {
    paths.push_back(f.empty() ? TileUtil::Flow{} : TileUtil::GetFullFlow(f));
    tileCount += paths.back().size();
  }
  // Known before laying: the shift of step 5 depends on whether the board will be full.
  framed_ = (level->isArtLevel || static_cast<int>(tileCount) != maxX() * maxY()) && !InTutorial();
  tileList().reserve(tileCount);

  for (const auto& path : paths)
    for (std::uint8_t cell : path) {
      Tile* t = TakeTile(tileRoot, cell);
      if (!t) return false;
      t->hasRightWall = t->hasUpWall = t->hasRightArtWall = t->hasUpArtWall = false;
      WallFlags(level->walls, t->index, t->hasRightWall, t->hasUpWall);
      WallFlags(level->artWalls, t->index, t->hasRightArtWall, t->hasUpArtWall);
      t->holeColorIdx = DataUtil::GetHoleColorIdx(*level, t->index);
      t->Initialize();
      tileList().push_back(t);
    }

  for (int cell : level->blocks) {
    Tile* t = TakeTile(tileRoot, cell);
    if (!t) return false;
    t->holeColorIdx = -1;
    t->hasRightWall = t->hasUpWall = t->hasRightArtWall = t->hasUpArtWall = false;
    t->Initialize();
    t->hasBlock = true;
    t->RefreshBlock();
    blockList().push_back(t);
  }

  if (framed_)
    for (Tile* t : tileList()) t->RefreshFrame();
  for (Tile* t : tileList()) t->RefreshWall();

  // Tile centres lie 2 apart, so the longer side comes to 10 units whatever the level's size, or 9
  // with a frame: a framed 8 x 8 board is 16 wide and gets a scale of 0.5625.
  const float s = 5.0f / static_cast<float>(std::max(maxX(), maxY())) * (framed_ ? 0.9f : 1.0f);
  tileRoot->transform().localScale = {s, s, 1};
  return true;
}

Tile* Board::TakeTile(engine::GameObject* tileRoot, int index) {
  engine::GameObject* go = OmbPool::GetItem(TileTemplate::kName, tileRoot);
  Tile* t = go ? go->GetComponent<Tile>() : nullptr;
  if (!t) {
    Debugger::LogError("Board.Load: the pool gave no tile");
    return nullptr;
  }
  t->index = index;
  SetTileLocation(go->transform(), index);
  go->transform().localScale = {1, 1, 1};
  return t;
}

void Board::Clear() {
  // Given back free at once (not through the next frame's recycle step): a Load right after a
  // Clear takes the same copies, and a queued recycle would later pull them off the new board.
  for (Tile* t : tileList()) {
    t->Initialize();
    Pool::AbandonImmediate(t->gameObject());
  }
  for (Tile* t : blockList()) Pool::AbandonImmediate(t->gameObject());
  tileList().clear();
  blockList().clear();
}

// Resets the path tiles in place, without going through the pool or moving them, so it needs a
// board that Load has laid.
void Board::Initialize() {
  const bool framed = IsFramed();
  for (Tile* t : tileList()) {
    t->Initialize();
    t->RefreshPipe();
    t->RefreshWall();
    t->RefreshBlock();
    if (framed) t->RefreshFrame();
  }
}

bool Board::IsAllFloorColored() {
  // An empty board counts as not done, though the loop alone would end in true.
  if (tileList().empty()) return false;
  for (const Tile* t : tileList())
    if (!t->IsFloorColored()) return false;
  return true;
}

void Board::SetTileLocation(engine::Transform& tile, int index) {
  if (maxX() <= 0) return;
  const int col = index % maxX(), row = index / maxX();
  const int s = framed_ ? GetXSync() : 0;
  // The grid is centred on the root: at 5 x 5 without a shift, cell 7 is column 2, row 1, and
  // lands on x 0, y -2.
  tile.localPosition = {static_cast<float>(2 * col + s - maxX() + 1),
                        static_cast<float>(2 * row + 1 - maxY()), -1};
}

// Gives a shift of one unit, half a cell, towards the side with more empty columns. At width 5
// with columns 0 to 3 in use the result is 1, and the tiles' x runs -3, -1, 1, 3, which is
// centred.
int Board::GetXSync() const {
  if (occupiedColumn.empty()) return 0;
  const int left = *std::min_element(occupiedColumn.begin(), occupiedColumn.end());
  const int right = maxX() - 1 - *std::max_element(occupiedColumn.begin(), occupiedColumn.end());
  return right > left ? 1 : (left > right ? -1 : 0);
}

void Board::Stretch(engine::SpriteKitCamera* camera, engine::Transform& board) {
  // The scale goes back to 1 first so that the background is measured unstretched. Once found, its
  // size is kept for later calls.
  board.localScale = {1, 1, 1};
  if (stretchSize.x == 0) {
    engine::GameObject* go = board.gameObject();
    engine::Renderer* bg = nullptr;
    if (go->name() == "BG") bg = go->GetComponent<engine::Renderer>();
    for (auto* d : go->Descendants(true))
      if (!bg && d->name() == "BG") bg = d->GetComponent<engine::Renderer>();
    if (bg) stretchSize = bg->bounds().size;
  }
  if (!camera || stretchSize.x == 0) {
    Debugger::LogWarning("Board.Stretch: no camera or no \"BG\" to measure");
    return;
  }
  // The width alone decides the scale, with 2 percent to spare: a screen of 10 and a background of
  // 8 give 1.275.
  const float k = camera->ScreenExtents().width / stretchSize.x * 1.02f;
  board.localScale = {k, k, k};
}

int Board::GetEventColorCount() {
  const int colorIdx = EventController::GetEventCollectIdx();
  return static_cast<int>(std::count_if(tileList().begin(), tileList().end(),
                                        [&](const Tile* t) { return t->holeColorIdx == colorIdx; }));
}

// The clone lets go of the level it shares with the original, so IsFramed is false for it until it
// loads one of its own.
void Board::OnCloned(const engine::CloneMap&) { level.reset(); }
