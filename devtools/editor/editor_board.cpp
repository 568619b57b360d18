/*
 * Builds the editor's tile template, lays a level onto pooled tiles and turns pointer gestures
 * into edits of the level's records. DrawBoard places one tile per cell, then marks lines, walls,
 * frames, blocks and art colours on them; each tile's UpdateUI shows its marks as sprites. The
 * logic then reads the hovered tile every frame and changes the tile and the matching level list
 * together, except for art colours, where it changes the tile alone. Drawer and logic share
 * per-world statics for the board size, the tile list, the chosen modes and the line number. Draw
 * the board first and call StartLogic after it, since the logic copies the width and keeps raw
 * tile pointers.
 */
#include "devtools/editor/editor_board.h"

#include <algorithm>

#include "devtools/editor/editor_scene_handler.h"
#include "engine/core/prefabs.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/common_data.h"
#include "puzzle/util/access_opt.h"

// --- tile --------------------------------------------------------------------

namespace {

// The parts hidden when the template is built; "bg" is left out, so it stays visible. Each name
// here must also be built as a sprite in BuildTemplate, which dereferences the lookup unchecked.
constexpr const char* kParts[] = {"hole", "straight", "bent", "end", "block", "wall_up", "wall_right",
                                  "frame_up", "frame_right", "cover"};

// Null when the tile has no such child or the child has no sprite renderer; callers test for it,
// and Show accepts it.
engine::SpriteRenderer* Part(engine::GameObject* tile, const char* name) {
  auto* t = tile->transform().Find(name);
  return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Show(engine::SpriteRenderer* s, bool on) {
  if (s) s->gameObject()->SetActive(on);
}

// The child names are the contract with UpdateUI, which finds the pieces by name. At scale 1 a
// tile is 2 units wide, which SetTileTransform relies on; walls and frames sit at offset 1, on the
// tile's edge.
engine::GameObject* BuildTemplate(engine::World& world, engine::GameObject* holder) {
  engine::GameObject* root = world.CreateGameObject(EditorTileProperty::kTemplate, holder);
  root->AddComponent<EditorTileProperty>();
  root->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  auto sprite = [&](const char* name, const char* art, int order, engine::Vector3 pos, engine::Vector3 size) {
    auto* go = world.CreateGameObject(name, root);
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->spriteName = art;
    s->size = size;
    s->sortingOrder = order;
    go->transform().localPosition = pos;
    return s;
  };
  sprite("bg", "bg_blue", 0, {0, 0, 0}, {1.9f, 1.9f, 0});
  for (const char* piece : {"straight", "bent", "end"}) sprite(piece, piece, 4, {0, 0, 0}, {2, 2, 0});
  sprite("hole", "hole", 6, {0, 0, 0}, {2, 2, 0});
  sprite("block", "block", 6, {0, 0, 0}, {2, 2, 0});
  sprite("wall_up", "wall_up", 7, {0, 1, 0}, {2, 0.3f, 0});
  sprite("wall_right", "wall_right", 7, {1, 0, 0}, {0.3f, 2, 0});
  sprite("frame_up", "frameT", 7, {0, 1, 0}, {2, 0.3f, 0})->color = {0.5f, 0.5f, 1, 1};
  sprite("frame_right", "frameR", 7, {1, 0, 0}, {0.3f, 2, 0})->color = {0.5f, 0.5f, 1, 1};
  sprite("cover", "cover", 10, {0, 0, -0.1f}, {2, 2, 0});
  for (const char* p : kParts) root->transform().Find(p)->gameObject()->SetActive(false);
  return root;
}

}  // namespace

void EditorTileProperty::Awake() {
  // The index is read when the message arrives, not when the handler is set, so a pooled tile
  // reports the cell that DrawBoard last gave it.
  OnMessage("OnMouseEnter", [this](const std::any&) { EditorLogic::tileIndexOnMouse() = index; });
  OnMessage("OnMouseExit", [](const std::any&) { EditorLogic::tileIndexOnMouse() = -1; });
}

// A template already in the pool is kept, then a loadable prefab is preferred; only when neither
// exists is the code-built one registered and loaded.
bool EditorTileProperty::EnsureTemplate() {
  if (OmbPool::Contains(kTemplate)) return true;
  auto& prefabs = engine::Prefabs::Get();
  engine::GameObject* tpl = prefabs.Load(kTemplate);
  if (!tpl) {
    prefabs.Register(kTemplate, &BuildTemplate);
    tpl = prefabs.Load(kTemplate);
  }
  return ZarnModule::OmbPool::PoolManager::Instance()->RegisterTemplate(tpl);
}

// Neither redraws nor touches the cell index; callers follow it with UpdateUI. RemoveTiles has to
// clear the art colour itself.
void EditorTileProperty::ResetValue() {
  colorIdx = -1;
  isHole = false;
  connect_from = connect_to = DIR::NULL_;
  hasBlock = hasRightWall = hasUpWall = hasRightFrame = hasUpFrame = false;
}

// Degrees for art that points up at 0, so UP and NULL_ both fall to the default.
float EditorTileProperty::GetAngle(DIR dir) {
  switch (dir) {
    case DIR::LEFT: return 90;
    case DIR::RIGHT: return -90;
    case DIR::DOWN: return 180;
    default: return 0;
  }
}

// True for counter-clockwise turns, such as moving right and then up. UpdateUI mirrors the one
// bent sprite for these, so a single piece of art serves both kinds of corner.
bool EditorTileProperty::IsLeftBent(DIR prev, DIR next) {
  return (prev == DIR::RIGHT && next == DIR::UP) || (prev == DIR::DOWN && next == DIR::RIGHT) ||
         (prev == DIR::LEFT && next == DIR::DOWN) || (prev == DIR::UP && next == DIR::LEFT);
}

void EditorTileProperty::SetBGScale(float scale) {
  if (auto* bg = Part(gameObject(), "bg")) bg->transform().localScale = {scale, scale, 1};
}

// Both directions are directions of travel: connect_from is the step that entered the tile,
// connect_to the step that leaves it. RIGHT and RIGHT therefore make a straight piece, RIGHT and
// UP a bent one.
void EditorTileProperty::UpdateUI() {
  engine::GameObject* go = gameObject();
  const bool from = connect_from != DIR::NULL_, to = connect_to != DIR::NULL_;
  auto *hole = Part(go, "hole"), *straight = Part(go, "straight"), *bent = Part(go, "bent"), *end = Part(go, "end");
  Show(hole, isHole);
  // The end piece marks the last tile of a line (entered, not left) and also its first (a hole
  // that is left). A lone first tile shows just its hole.
  Show(end, (from && !to) || (isHole && to));
  Show(straight, from && to && connect_from == connect_to);
  Show(bent, from && to && connect_from != connect_to);
  // A reset tile has colour -1 and keeps its old tint, which doesn't show because its line pieces
  // are hidden by then.
  if (colorIdx >= 0 && colorIdx < CommonData::ColorCount)
    for (auto* s : {hole, straight, bent, end})
      if (s) s->color = CommonData::tileColor()[static_cast<std::size_t>(colorIdx)];
  if (straight) straight->transform().localRotationZ = GetAngle(connect_from);
  if (bent) {
    bent->transform().localRotationZ = GetAngle(connect_from);
    bent->transform().localScale = {IsLeftBent(connect_from, connect_to) ? -1.0f : 1.0f, 1, 1};
  }
  if (end) {
    // On the first tile the piece must reach towards the next tile, not back along the way of
    // travel, so it turns by connect_to and is flipped.
    const bool outgoing = isHole && to;
    end->transform().localRotationZ = GetAngle(outgoing ? connect_to : connect_from);
    end->transform().localScale = {1, outgoing ? -1.0f : 1.0f, 1};
  }
  Show(Part(go, "block"), hasBlock);
  Show(Part(go, "wall_up"), hasUpWall);
  Show(Part(go, "wall_right"), hasRightWall);
  Show(Part(go, "frame_up"), hasUpFrame);
  Show(Part(go, "frame_right"), hasRightFrame);
  if (auto* cover = Part(go, "cover")) {
    Show(cover, EditorLogic::isOnArtColor());
    // Keeps the lookup inside the colour table for whatever artColorIdx holds, kNoArtColor
    // included.
    const int art = std::clamp(artColorIdx, 0, CommonData::ArtColorCount - 1);
    engine::Color c = CommonData::artColor()[static_cast<std::size_t>(art)];
    c.a = 0.5f;
    cover->color = c;
  }
}

// --- drawer ------------------------------------------------------------------

std::vector<EditorTileProperty*> EditorBoardDrawer::Tiles() {
  // Destroyed tiles are left out, so a position in this result need not be the cell index; use
  // GetTilePp to go from cell to tile.
  std::vector<EditorTileProperty*> out;
  for (auto& r : tileList())
    if (auto* t = r.Get()) out.push_back(t);
  return out;
}

// The art colour is cleared here because ResetValue leaves it alone; otherwise a reused tile would
// carry it onto the next board.
void EditorBoardDrawer::RemoveTiles() {
  for (auto* t : Tiles()) {
    t->artColorIdx = EditorTileProperty::kNoArtColor;
    OmbPool::Abandon(t->gameObject());
  }
  tileList().clear();
}

void EditorBoardDrawer::SetTileTransform(EditorTileProperty& tile, int index) {
  const int w = std::max(1, widthNumber());
  // Width 1 has no pitch of its own; its tiles lie 8 apart like the ends of a wider row.
  const float a = w > 1 ? 8.0f / static_cast<float>(w - 1) : 8.0f;
  const float s = 5.0f / static_cast<float>(w);
  // Width 5 gives pitch 2 and scale 1, so 2-unit tiles just touch; cell 7 is column 2, row 1 and
  // lies at (0, -2). Row 0 is at the bottom, so one cell up is index plus width.
  tile.transform().localPosition = {a * static_cast<float>(index % w) - 4, a * static_cast<float>(index / w) - 4, -1};
  tile.transform().localScale = {s, s, s};
}

// The order matters: old tiles go back first, the size is set before SetTileTransform reads it,
// and all tiles exist before the marks are laid.
void EditorBoardDrawer::DrawBoard(const Data::Level& level) {
  RemoveTiles();
  EditorTileProperty::EnsureTemplate();
  widthNumber() = level.width;
  heightNumber() = level.height;
  for (int row = 0; row < level.height; ++row)
    for (int col = 0; col < level.width; ++col) {
      auto* tile = OmbPool::GetItem<EditorTileProperty>(EditorTileProperty::kTemplate, boardParent());
      // Without a tile the drawing stops here: the list stays short and none of the level's marks
      // are laid.
      if (!tile) return;
      tile->index = col + row * level.width;
      SetTileTransform(*tile, tile->index);
      tile->ResetValue();
      tile->UpdateUI();
      // From width 9 the backgrounds would overlap: 1.9 * 5/9 is about 1.06 against a pitch of 1,
      // and the factor 0.9 brings it to 0.95.
      tile->SetBGScale(level.width > 8 ? 0.9f : 1.0f);
      // Pushed in cell order, so the position in the list equals the cell index; GetTilePp depends
      // on this.
      tileList().push_back(tile);
    }
  DrawSolution(level.flows);
  if (!level.walls.empty()) DrawWalls(level.walls);
  if (!level.artWalls.empty()) DrawArtWalls(level.artWalls);
  if (!level.blocks.empty()) DrawBlocks(level.blocks);
  if (!level.artColors.empty()) ColorCovers(level.artColors);
}

// Stored flows may leave out the inner cells of straight runs (see DownSizeFlow), so callers go
// through here to get the cells. The board's width must already be set.
std::vector<int> EditorBoardDrawer::GetFullFlow(const Data::Bytes& flow) {
  std::vector<int> out;
  for (auto c : TileUtil::GetFullFlow(flow, std::max(1, widthNumber()))) out.push_back(c);
  return out;
}

// Null for a cell off the board and for a tile that has been destroyed.
EditorTileProperty* EditorBoardDrawer::GetTilePp(int index) {
  auto& list = tileList();
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].Get() : nullptr;
}

bool EditorBoardDrawer::IsNear(int prevIdx, int nextIdx) {
  const int d = nextIdx - prevIdx, w = widthNumber();
  return d == 1 || d == -1 || d == w || d == -w;
}

// A flow's position in the list is its colour. Each step's direction is written to both tiles it
// joins, as the way out of one and the way into the next.
void EditorBoardDrawer::DrawSolution(const std::vector<Data::Bytes>& flows) {
  const int w = std::max(1, widthNumber());
  for (std::size_t c = 0; c < flows.size(); ++c) {
    std::vector<EditorTileProperty*> tiles;
    for (int cell : GetFullFlow(flows[c]))
      if (auto* t = GetTilePp(cell)) tiles.push_back(t);  // cells off the board are skipped
    for (auto* t : tiles) t->colorIdx = static_cast<int>(c);
    // A flow of one cell gets its colour but no hole or direction. The test also keeps n - 2 below
    // from wrapping.
    if (tiles.size() < 2) continue;
    auto dir = [&](std::size_t a, std::size_t b) { return AccessOpt::GetDirTo(tiles[a]->index, tiles[b]->index, w); };
    const std::size_t n = tiles.size();
    tiles[0]->isHole = true;
    tiles[0]->connect_to = dir(0, 1);
    for (std::size_t k = 1; k + 1 < n; ++k) {
      tiles[k]->connect_from = tiles[k - 1]->connect_to = dir(k - 1, k);
      tiles[k]->connect_to = dir(k, k + 1);
    }
    tiles[n - 1]->isHole = true;
    tiles[n - 1]->connect_from = tiles[n - 2]->connect_to = dir(n - 2, n - 1);
  }
  // Redrawn once at the end, when every tile has its final directions.
  for (auto* t : Tiles()) t->UpdateUI();
}

namespace {

// A pair names a cell and its higher neighbour: {7, 8} marks the right side of 7, and {7, 12} on
// width 5 its upper side. Pairs in falling order mark nothing, so writers must put the lower cell
// first.
void MarkPairs(const std::vector<Data::Bytes>& pairs, bool frame) {
  for (const auto& p : pairs) {
    if (p.size() < 2) continue;
    auto* t = EditorBoardDrawer::GetTilePp(p[0]);
    if (!t) continue;
    const int d = p[1] - p[0];
    if (d == 1) (frame ? t->hasRightFrame : t->hasRightWall) = true;
    if (d > 1) (frame ? t->hasUpFrame : t->hasUpWall) = true;
    t->UpdateUI();
  }
}

}  // namespace

void EditorBoardDrawer::DrawWalls(const std::vector<Data::Bytes>& walls) { MarkPairs(walls, false); }
void EditorBoardDrawer::DrawArtWalls(const std::vector<Data::Bytes>& artWalls) { MarkPairs(artWalls, true); }

void EditorBoardDrawer::DrawBlocks(const std::vector<std::int32_t>& blocks) {
  for (int b : blocks)
    if (auto* t = GetTilePp(b)) {
      t->hasBlock = true;
      t->UpdateUI();
    }
}

// The position in the outer list is the art colour; a cell named in two lists ends with the later
// one.
void EditorBoardDrawer::ColorCovers(const std::vector<Data::Bytes>& artColors) {
  for (std::size_t k = 0; k < artColors.size(); ++k)
    for (auto cell : artColors[k])
      if (auto* t = GetTilePp(cell)) {
        t->artColorIdx = static_cast<int>(k);
        t->UpdateUI();
      }
}

// --- logic -------------------------------------------------------------------

void EditorLogic::Awake() { Current() = this; }

// Cleared only when it is still this object, so a logic that has since taken the place is not
// dropped.
void EditorLogic::OnDestroy() {
  if (Current() == this) Current() = nullptr;
}

// Hands out a raw pointer after the local smart pointer is gone, so it is good only while the
// scene handler keeps the level. Fetch it anew for each use instead of storing it.
Data::Level* EditorLogic::Level() {
  auto* scene = EditorSceneHandler::Instance();
  auto level = scene ? scene->CurrentLevel() : nullptr;
  return level.get();
}

namespace {
void Flag() {
  if (auto* scene = EditorSceneHandler::Instance()) scene->hasMadeChanges = true;
}
}  // namespace

// Call after DrawBoard. The width copied here is the one CreatePipe and IsNearFromPrev work with,
// and until this has run Update ignores the pointer.
void EditorLogic::StartLogic() {
  thisFlow.clear();
  // The board was drawn anew: no tile of the last one may be kept.
  prevT = thisT = nullptr;
  onDragging = false;
  isLogicStarted = true;
  widthNumber = EditorBoardDrawer::widthNumber();
}

void EditorLogic::StepLine(int delta) { lineNumber() = std::clamp(lineNumber() + delta, 0, kLineCount - 1); }

EditorTileProperty* EditorLogic::GetTileWithIndex(int index) { return EditorBoardDrawer::GetTilePp(index); }

void EditorLogic::Update() {
  if (isLogicStarted) HandlePointer();
}

// Tries the modes in order: art painting, end of an art stroke, wall, block or frame, line
// drawing, and last the release. onDragging tells a fresh press from a continued one, and prevT is
// the last tile handled in the stroke.
void EditorLogic::HandlePointer() {
  Data::Level* level = Level();
  const bool button = engine::Input::GetMouseButton(0);
  const bool held = button && tileIndexOnMouse() != -1;
  auto* under = held ? GetTileWithIndex(tileIndexOnMouse()) : nullptr;
  if (held && isOnArtColor()) {
    // While the pointer rests on a tile this runs every frame; without the prevT test the colour
    // would flip on and off.
    if (under && under != prevT) {
      under->artColorIdx = under->artColorIdx == artColorNumber() ? EditorTileProperty::kNoArtColor : artColorNumber();
      under->UpdateUI();
      prevT = under;
      Flag();
    }
    onDragging = true;
    return;
  }
  // Tests the button itself, not `held`, so sliding off the board with the button down doesn't end
  // the stroke.
  if (onDragging && isOnArtColor() && !button) {
    prevT = nullptr;
    onDragging = false;
    return;
  }
  const bool anyMode = putRightWall() || putUpWall() || putBlock() || putRightFrame() || putUpFrame();
  // One press makes at most one change: onDragging is set below even when the toggle was refused,
  // and blocks further ones until release.
  if (held && anyMode && !onDragging && under && level) {
    if (putRightWall() || putUpWall()) {
      ToggleWall(*under, putRightWall(), false);
    } else if (putBlock()) {
      auto& blocks = level->blocks;
      const auto it = std::find(blocks.begin(), blocks.end(), under->index);
      // The level's list decides, not the tile's own mark, and the same search result gives the
      // place to erase.
      under->hasBlock = it == blocks.end();
      if (under->hasBlock)
        blocks.push_back(under->index);
      else
        blocks.erase(it);
      under->UpdateUI();
      Flag();
    } else {
      ToggleWall(*under, putRightFrame(), true);
    }
    onDragging = true;
    return;
  }
  if (held && !anyMode && !isOnArtColor() && under && level) {
    if (under == prevT || under->hasBlock) return;
    thisT = under;
    // Pressing an occupied tile first cuts its line after that tile. In the middle of a line the
    // tile is then an end, which IsValid refuses, so the press only cuts.
    if (!onDragging && thisT->IsOccupied()) ClickOccupied();
    // A refused tile leaves prevT as it was, so the line can go on once the pointer reaches a free
    // neighbour of its last tile.
    if (!IsValid()) return;
    // CreatePipe needs the old prevT and onDragging to link the tile or begin a line, and SaveFlow
    // needs the cell it appends; both are therefore updated afterwards.
    CreatePipe();
    SaveFlow();
    prevT = thisT;
    onDragging = true;
    if (auto* scene = EditorSceneHandler::Instance()) scene->RefreshUI();
    return;
  }
  if (onDragging && !button) {
    tileIndexOnMouse() = -1;
    prevT = nullptr;
    onDragging = false;
  }
}

// Walls and frames exclude each other on a tile and a block excludes both, for removal as well as
// for adding. On a 5 by 5 board cell 9 can't get a right wall (9 % 5 is 4), nor cell 20 an upper
// one (20 / 5 is 4).
void EditorLogic::ToggleWall(EditorTileProperty& t, bool right, bool frame) {
  const bool refused = frame ? (t.hasRightWall || t.hasUpWall || t.hasBlock) : (t.hasRightFrame || t.hasUpFrame || t.hasBlock);
  if (refused) return;
  const int w = std::max(1, EditorBoardDrawer::widthNumber()), h = EditorBoardDrawer::heightNumber();
  const bool has = right ? (frame ? t.hasRightFrame : t.hasRightWall) : (frame ? t.hasUpFrame : t.hasUpWall);
  if (has) return DeletePair(t, right, frame);
  // No wall or frame on the board's outer edge: the rightmost column, the top row.
  if (right ? t.index % w == w - 1 : t.index / w >= h - 1) return;
  AddPair(t, right, frame);
}

void EditorLogic::AddPair(EditorTileProperty& t, bool right, bool frame) {
  Data::Level* level = Level();
  if (!level) return;
  const int w = std::max(1, EditorBoardDrawer::widthNumber());
  const int other = t.index + (right ? 1 : w);
  // Cells are stored as bytes; 256 would wrap to 0 and name another cell.
  if (other > 255) return;
  auto& list = frame ? level->artWalls : level->walls;
  const Data::Bytes pair{static_cast<std::uint8_t>(t.index), static_cast<std::uint8_t>(other)};
  if (std::find(list.begin(), list.end(), pair) == list.end()) {
    list.push_back(pair);
    (right ? (frame ? t.hasRightFrame : t.hasRightWall) : (frame ? t.hasUpFrame : t.hasUpWall)) = true;
    t.UpdateUI();
  }
  Flag();
}

// Takes out the last matching pair and no more. The tile's mark is cleared even when no pair
// matched.
void EditorLogic::DeletePair(EditorTileProperty& t, bool right, bool frame) {
  Data::Level* level = Level();
  if (!level) return;
  const int w = std::max(1, EditorBoardDrawer::widthNumber());
  const std::vector<int> want{t.index, t.index + (right ? 1 : w)};
  auto& list = frame ? level->artWalls : level->walls;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const std::vector<int> cells(it->begin(), it->end());
    if (AccessOpt::IsSameList(cells, want)) {
      // The base of a reverse iterator points one past its element, so it is advanced once to get
      // the forward iterator of the match itself.
      list.erase(std::next(it).base());
      break;
    }
  }
  (right ? (frame ? t.hasRightFrame : t.hasRightWall) : (frame ? t.hasUpFrame : t.hasUpWall)) = false;
  t.UpdateUI();
  Flag();
}

void EditorLogic::AddUpWall(EditorTileProperty& t) { AddPair(t, false, false); }
void EditorLogic::AddRightWall(EditorTileProperty& t) { AddPair(t, true, false); }
void EditorLogic::DeleteUpWall(EditorTileProperty& t) { DeletePair(t, false, false); }
void EditorLogic::DeleteRightWall(EditorTileProperty& t) { DeletePair(t, true, false); }
void EditorLogic::AddUpFrame(EditorTileProperty& t) { AddPair(t, false, true); }
void EditorLogic::AddRightFrame(EditorTileProperty& t) { AddPair(t, true, true); }
void EditorLogic::DeleteUpFrame(EditorTileProperty& t) { DeletePair(t, false, true); }
void EditorLogic::DeleteRightFrame(EditorTileProperty& t) { DeletePair(t, true, true); }

void EditorLogic::ClickOccupied() {
  if (!onDragging) DeleteFlow();
}

void EditorLogic::DeleteFlow() {
  Data::Level* level = Level();
  if (!level || !thisT || thisT->colorIdx < 0 || thisT->colorIdx >= static_cast<int>(level->flows.size())) return;
  const int color = thisT->colorIdx;
  std::vector<int> cells = EditorBoardDrawer::GetFullFlow(level->flows[static_cast<std::size_t>(color)]);
  if (level->flows[static_cast<std::size_t>(color)].size() <= 1) return;
  while (!cells.empty() && cells.back() != thisT->index) {
    if (auto* t = GetTileWithIndex(cells.back())) {
      t->ResetValue();
      t->UpdateUI();
    }
    cells.pop_back();
    Data::Bytes rest;
    for (int c : cells) rest.push_back(static_cast<std::uint8_t>(c));
    level->flows[static_cast<std::size_t>(color)] = rest;
  }
  thisT->connect_to = DIR::NULL_;
  thisT->UpdateUI();
  Flag();
}

// While dragging, the tile must be free and next to the last one. A new line may not begin on
// another line's end, nor in a colour already on the board.
bool EditorLogic::IsValid() {
  if (!thisT) return false;
  if (onDragging) {
    if (!thisT->IsEmpty()) return false;
    return IsNearFromPrev();
  }
  if (thisT->IsEnded()) return false;
  // Each colour is drawn once: cut or remove it first.
  for (auto* t : EditorBoardDrawer::Tiles())
    if (t->colorIdx == lineNumber()) return false;
  return true;
}

bool EditorLogic::IsNearFromPrev() {
  if (!prevT || !thisT) return false;
  // A neighbour on the board: a step of one column stays in its row.
  const int w = std::max(1, widthNumber), a = prevT->index, b = thisT->index;
  // On width 5, 4 to 9 is one row up and passes; 4 to 5 differs by one but lies in rows 0 and 1,
  // so it is refused.
  if (b - a == w || a - b == w) return true;
  return (b - a == 1 || a - b == 1) && a / w == b / w;
}

// Only the first tile is made a hole here; the last one becomes a hole when DrawSolution lays the
// level out again.
void EditorLogic::CreatePipe() {
  if (!onDragging) {
    thisT->isHole = true;
    thisFlow.clear();
    thisT->colorIdx = lineNumber();
  } else if (prevT) {
    prevT->connect_to = AccessOpt::GetDirTo(prevT->index, thisT->index, std::max(1, widthNumber));
    thisT->connect_from = prevT->connect_to;
    thisT->colorIdx = lineNumber();
    prevT->UpdateUI();
  }
  thisFlow.push_back(thisT->index);
  thisT->UpdateUI();
}

void EditorLogic::SaveFlow() {
  Data::Level* level = Level();
  if (!level) return;
  const auto n = static_cast<std::size_t>(lineNumber());
  if (level->flows.size() < n + 1) level->flows.resize(n + 1);
  level->flows[n] = DownSizeFlow(thisFlow);
  Flag();
}

// Keeps the two ends and the corners, dropping a cell whose step in equals its step out: {0, 1, 2,
// 7, 12} becomes {0, 2, 12}.
Data::Bytes EditorLogic::DownSizeFlow(const std::vector<int>& cells) {
  Data::Bytes out;
  const std::size_t n = cells.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && k + 1 < n && cells[k] - cells[k - 1] == cells[k + 1] - cells[k]) continue;
    out.push_back(static_cast<std::uint8_t>(cells[k]));
  }
  return out;
}

void EditorLogic::RemoveOneLine(int n) {
  Data::Level* level = Level();
  if (level && n >= 0 && n < static_cast<int>(level->flows.size())) {
    // Later flows move down one place and so take the next lower colour.
    level->flows.erase(level->flows.begin() + n);
    Flag();
  }
  if (auto* scene = EditorSceneHandler::Instance()) scene->RefreshUI();
}
