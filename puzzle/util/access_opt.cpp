/*
 * Static helpers that keep no state of their own. Apart from log output, only OnlyOnce and
 * GetSafeNextLevel reach beyond their arguments, one into the preference store and the other into
 * the loaded game data.
 */
#include "puzzle/util/access_opt.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/util/format.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

engine::GameObject* AccessOpt::GetChildOrNull(engine::GameObject* object, const std::string& name) {
  if (!object) return nullptr;
  if (object->name() == name) return object;
  for (auto* child : object->Descendants(true))
    if (child->name() == name) return child;
  return nullptr;
}

bool AccessOpt::OnlyOnce(const std::string& key) {
  // -1 stands for "not stored", so other code must not save -1 under such a key.
  const bool first = engine::PlayerPrefs::GetInt(key, -1) == -1;
  engine::PlayerPrefs::SetInt(key, 1);
  return first;
}

engine::Vector2 AccessOpt::GetSafeNextLevel(int packIdx, int levelIdx) {
  auto LevelCount = [](const std::shared_ptr<Data::Package>& pack) {
    return pack ? static_cast<int>(pack->levels.size()) : 0;
  };
  auto root = DataContainer<Data::Root>::Data();
  const int packCount = root ? static_cast<int>(root->packs.size()) : 0;
  bool anyLevel = false;
  // One pack with levels is enough to go on; it also guarantees a nonzero packCount for the modulo
  // below and a hit in the last loop.
  for (int p = 0; p < packCount; ++p) anyLevel = anyLevel || LevelCount(root->packs[p]) > 0;
  if (!anyLevel) {
    engine::Log::Error(foundation::Format("AccessOpt.GetSafeNextLevel: no level data for pack {0}, level {1}", packIdx,
                                          levelIdx));
    return {static_cast<float>(packIdx), static_cast<float>(levelIdx)};
  }
  if (packIdx >= 0 && packIdx < packCount) {
    // Any levelIdx below 0 leads to level 0.
    const int next = levelIdx + 1 < 0 ? 0 : levelIdx + 1;
    if (next < LevelCount(root->packs[packIdx])) return {static_cast<float>(packIdx), static_cast<float>(next)};
  } else {
    engine::Log::Error(foundation::Format("AccessOpt.GetSafeNextLevel: no pack {0}", packIdx));
    // With -1, step 1 of the loop below lands on pack 0.
    packIdx = -1;  // start from the first pack
  }
  // The last step returns to the starting pack, so a lone pack wraps to its own level 0. With 3
  // packs, pack 2 tries 0, 1, then 2.
  for (int step = 1; step <= packCount; ++step) {
    const int p = ((packIdx + step) % packCount + packCount) % packCount;
    if (LevelCount(root->packs[p]) > 0) return {static_cast<float>(p), 0.0f};
  }
  return {0.0f, 0.0f};  // unreachable: some pack has levels
}

std::vector<std::vector<uint8_t>> AccessOpt::CopyJagged(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<std::vector<uint8_t>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.emplace_back(row.begin(), row.end());
  return out;
}

DIR AccessOpt::GetDirTo(int prevIdx, int nextIdx, int width) {
  // Indices run along rows and grow upwards: at width 5, 7 to 12 is UP and 7 to 6 is LEFT.
  const int d = nextIdx - prevIdx;
  if (d == 0) return DIR::NULL_;
  if (d >= width) return DIR::UP;
  if (d > 0) return DIR::RIGHT;
  if (d <= -width) return DIR::DOWN;
  return DIR::LEFT;
}

void AccessOpt::Print(const std::vector<std::vector<uint8_t>>& rows) {
  std::string line;
  for (const auto& row : rows) {
    // to_string promotes the byte to int, so it prints as a number, not a character.
    for (uint8_t v : row) line += std::to_string(v) + " ";
    line += "\n";
  }
  engine::Log::Info(line);
}

void AccessOpt::Print(const std::vector<std::vector<engine::Vector2>>& rows) {
  std::string line;
  for (const auto& row : rows) {
    for (const auto& v : row) line += foundation::Format(" /{0} {1}/ ", v.x, v.y);
    line += "\n";
  }
  engine::Log::Info(line);
}
