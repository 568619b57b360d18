/*
 * Resolves which pack and level the play scene works on, picks the mode for an entry, and turns
 * the result into scores, labels and board scale. The static answers read the world-wide scene
 * name, status and indices on each call, so those must be set before a lookup. Scale and label
 * build on the pack and level lookups, while scoring depends only on its arguments.
 */
#include "puzzle/play/play_scene_handler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "devtools/editor/editor_scene_handler.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "live/daily/daily_puzzle.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {

// An index out of range or absent root data yields null, so callers test the pointer instead of
// the index.
std::shared_ptr<Data::Package> PackAt(int idx) {
  if (idx < 0) return nullptr;
  auto root = DataContainer<Data::Root>::Data();
  if (!root || idx >= static_cast<int>(root->packs.size())) return nullptr;
  return root->packs[idx];
}

bool DailyOutsideHub() {
  return PlaySceneHandler::status() == PLAYSCENE_STATUS::DAILY && PlaySceneHandler::lastSceneName() != "MainScene";
}

}  // namespace

// --- shared state ------------------------------------------------------------

std::shared_ptr<Data::Package> PlaySceneHandler::CurrentPack() {
  // The editor is tested first, so its scene name wins even over a daily status left in the shared
  // state.
  if (lastSceneName() == "EditorScene") return PackAt(0);
  if (DailyOutsideHub()) return DailyPuzzle::Pack();
  return PackAt(packIdx());
}

std::shared_ptr<Data::Level> PlaySceneHandler::CurrentLevel() {
  if (lastSceneName() == "EditorScene")
    return EditorSceneHandler::Instance() ? EditorSceneHandler::Instance()->CurrentLevel() : nullptr;
  auto pack = DailyOutsideHub() ? DailyPuzzle::Pack() : PackAt(packIdx());
  // levelIdx counts within whichever pack was chosen above, so a daily level is looked up in the
  // daily pack and packIdx plays no part.
  if (!pack || levelIdx() < 0 || levelIdx() >= static_cast<int>(pack->levels.size())) return nullptr;
  return pack->levels[levelIdx()];
}

bool PlaySceneHandler::isIpad() {
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  return ratio >= 0.65f && ratio <= 0.75f;
}

void PlaySceneHandler::SaveLastLevel() {
  // The flag set below is what marks these values as real, since the initial {0, 0} is also a
  // valid pack and level pair.
  lastLevel() = {static_cast<float>(packIdx()), static_cast<float>(levelIdx())};
  pluperfectSceneName() = lastSceneName();
  isLastLevelSaved() = true;
}

PLAYSCENE_STATUS PlaySceneHandler::ChooseStatus(const std::string& source, int pack) {
  if (source == "EditorScene") return PLAYSCENE_STATUS::EDITOR;
  // Precedes the daily test, so pack 0 entered from the daily scene is still a tutorial.
  if (pack == 0) return PLAYSCENE_STATUS::TUTORIAL;
  if (source == "DailyPuzzleScene") return PLAYSCENE_STATUS::DAILY;
  // packs[pack] itself: CurrentPack would still follow the previous entry's status, and after a
  // daily play name the daily pack.
  auto current = PackAt(pack);
  // Open outranks on sale: an open pack that is also on sale plays as DEFAULT, and TRIAL needs a
  // closed one.
  if (current && current->record().isOpen) return PLAYSCENE_STATUS::DEFAULT;
  if (current && current->onSale) return PLAYSCENE_STATUS::TRIAL;
  return PLAYSCENE_STATUS::DEFAULT;
}

int PlaySceneHandler::GetScore(int moves, int minMoves) {
  if (moves <= minMoves) return 100;
  // With a minimum of 8, 11 moves score 70 and 18 or more score 0.
  return std::max(0, 100 - (moves - minMoves) * 10);
}

float PlaySceneHandler::GetLevelQuality(bool cleared, int moves, int minMoves) {
  const float minimum = static_cast<float>(minMoves);
  if (cleared) {
    const float r = static_cast<float>(moves) / minimum;
    if (r <= 1) return r;
    // The scale jumps just past the minimum: 8 moves of 8 give 1, 9 give 28 and 12 give 37.
    return std::trunc(std::clamp(r * 25.0f, 1.0f, 99.0f));
  }
  if (moves == 0) return -99;
  // With a minimum of 8, 3 moves give -49.5, cut to -49; from 7 moves on the cap holds the result
  // at -1, so an unfinished level stays negative.
  return std::trunc(std::clamp(static_cast<float>(moves + 1) / minimum * 99.0f - 99.0f, -99.0f, -1.0f));
}

std::string PlaySceneHandler::authorInfo() {
  auto pack = CurrentPack();
  auto level = CurrentLevel();
  const std::string author = pack ? pack->author.value_or("") : "";
  return "000_NORMAL/" + (pack ? pack->GetPackName() : std::string()) + "/" +
         std::to_string((level ? level->num : 0) + 1) + "@" + (author.empty() ? "unknown" : author);
}

// --- instance ----------------------------------------------------------------

engine::Vector3 PlaySceneHandler::TileRootScale() const {
  auto level = CurrentLevel();
  const int side = level ? std::max(level->width, level->height) : 0;
  // A 6 x 8 level gets 0.625, or 0.5625 after the reduction below; without a level the scale stays
  // 1.
  float s = side > 0 ? 5.0f / static_cast<float>(side) : 1.0f;
  if (level && (level->isArtLevel || !Board::IsFullFilled()) && status() != PLAYSCENE_STATUS::TUTORIAL) s *= 0.9f;
  return {s, s, 1};
}

int PlaySceneHandler::CurrentPercent() const {
  const auto& tiles = Board::tileList();
  if (tiles.empty()) return 0;
  const auto occupied = std::count_if(tiles.begin(), tiles.end(), [](const Tile* t) { return t->IsOccupied(); });
  // Truncation keeps an almost full board below 100: 199 of 200 tiles give 99.
  return static_cast<int>(100.0f * static_cast<float>(occupied) / static_cast<float>(tiles.size()));
}
