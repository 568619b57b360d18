/*
 * Gives the flows as they are played and finds which flow has a hole on a cell. The hole lookup
 * goes through GetPlayFlows and keeps the result in the world's cache, so repeated queries do not
 * transform the flows again. In daily play the status, date, level index and board size must
 * already be those of the level being asked about.
 */
#include "puzzle/board/data_util.h"

#include <optional>

#include "engine/core/world.h"
#include "live/daily/daily_puzzle.h"
#include "puzzle/board/board.h"
#include "puzzle/board/board_transformater.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

// What the transformed flows depend on. The level's own flows are part of the key, so a level
// record that was replaced (a data reload) never reads a stale copy.
struct CacheKey {
  DataUtil::Flows source;
  bool daily = false;
  int year = 0, month = 0, day = 0, levelIdx = 0, maxX = 0, maxY = 0;
};

struct Cache {
  std::optional<CacheKey> key;
  DataUtil::Flows flows;
};

Cache& TheCache() { return engine::World::Current().Service<Cache>(); }

bool IsDaily() { return PlaySceneHandler::status() == PLAYSCENE_STATUS::DAILY; }

}  // namespace

DataUtil::Flows DataUtil::GetPlayFlows(const Data::Level& level) {
  Flows flows = level.flows;
  return IsDaily() ? BoardTransformater::GetTransformed(flows) : flows;
}

int DataUtil::GetHoleColorIdx(const Data::Level& level, int cell) {
  Cache& cache = TheCache();
  const bool daily = IsDaily();
  // Outside daily play the flows alone decide the result, so date and size are ignored. In daily
  // play the date and level index choose the transform, and the board size decides whether and how
  // it applies, so a change in one of them forces a rebuild.
  const bool same =
      cache.key && cache.key->daily == daily && cache.key->source == level.flows &&
      (!daily ||
       (cache.key->year == DailyPuzzle::year() && cache.key->month == DailyPuzzle::month() &&
        cache.key->day == DailyPuzzle::day() && cache.key->levelIdx == PlaySceneHandler::levelIdx() &&
        cache.key->maxX == Board::maxX() && cache.key->maxY == Board::maxY()));
  if (!same) {
    CacheKey key{level.flows, daily};
    if (daily) {
      key.year = DailyPuzzle::year();
      key.month = DailyPuzzle::month();
      key.day = DailyPuzzle::day();
      key.levelIdx = PlaySceneHandler::levelIdx();
      key.maxX = Board::maxX();
      key.maxY = Board::maxY();
    }
    cache.flows = GetPlayFlows(level);
    cache.key = std::move(key);
  }
  for (size_t k = 0; k < cache.flows.size(); ++k) {
    const auto& f = cache.flows[k];
    if (f.empty()) continue;
    // Only the two ends of a flow count: with flows {0, 1, 2} and {5, 6}, cell 6 gives 1 and cell
    // 1 gives -1.
    if (f.front() == cell || f.back() == cell) return static_cast<int>(k);
  }
  return -1;
}
