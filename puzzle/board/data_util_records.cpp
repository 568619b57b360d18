// The progress-record operations of DataUtil: clear records, open packs and the level-to-pack
// lookup they share.
#include <unordered_map>

#include "engine/core/world.h"
#include "playerdata/records/level_clear.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "puzzle/board/data_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/logic.h"

namespace {

// Level address -> its pack. The level's own handle tells a live entry from one whose level was
// freed (a reloaded tree may reuse the address).
struct PackCacheEntry {
  std::weak_ptr<Data::Level> level;
  std::weak_ptr<Data::Package> pack;  // empty: no pack holds the level
};

struct PackCache {
  std::unordered_map<const Data::Level*, PackCacheEntry> entries;
};

PackCache& Cache() { return engine::World::Current().Service<PackCache>(); }

}  // namespace

std::shared_ptr<Data::Package> DataUtil::GetPack(const Data::Level& level) {
  auto& cache = Cache().entries;
  if (auto it = cache.find(&level); it != cache.end()) {
    if (auto cached = it->second.level.lock(); cached.get() == &level) return it->second.pack.lock();
    cache.erase(it);
  }
  PackCacheEntry entry;
  if (auto root = DataContainer<Data::Root>::Data()) {
    for (const auto& pack : root->packs) {
      for (const auto& l : pack->levels)
        if (l.get() == &level) {
          entry.level = l;
          entry.pack = pack;
          break;
        }
      if (!entry.pack.expired()) break;
    }
  }
  // A level outside the data has no handle to watch; it is looked up again next time.
  if (!entry.level.expired()) cache[&level] = entry;
  return entry.pack.lock();
}

void records::ApplyClear(Data::Level& level, int32_t moves) {
  auto& record = level.record();
  if (record.bestMoveCount == 0 || moves < record.bestMoveCount) record.bestMoveCount = moves;
  // Every flow entry counts here, empty ones included.
  record.isPerfectClear = static_cast<int64_t>(level.flows.size()) >= record.bestMoveCount;
  record.isClear = true;
}

void DataUtil::SaveClearInfo(Data::Level& level) {
  records::ApplyClear(level, Logic::moveCount());

  if (auto pack = GetPack(level)) {
    if (auto root = DataContainer<Data::Root>::Data(); root && root->savedata) {
      auto& saved = root->savedata->record();
      saved.lastPlayedPackIdx = pack->num;
      saved.lastPlayedLevelIdx = level.num;
    }
    pack->record().lastPlayedLevelIdx = level.num;
  } else {
    ZarnPlatform::Diagnostics::Debugger::Error("DataUtil.SaveClearInfo: no pack holds the level " + level.GetKey());
  }
  level.SaveContext(false);
}

void DataUtil::Open(Data::Package& pack) {
  pack.record().isOpen = true;
  pack.SaveContext(false);
}
