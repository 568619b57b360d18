/*
 * Moves level records from old storage keys to the current ones by changing the key on each level
 * object around a bulk load and a bulk save. Both migrations take the same path: point levels at
 * their old keys, load all contexts, switch the keys to the current form, save all contexts, then
 * set a done flag. The keys must not change in any other order, because the load and the save each
 * work on whatever keys the levels hold at that moment. The tables and conditions here describe
 * where old releases kept each level.
 */
#include "playerdata/records/data_restoration.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "metagame/versions/version_manager.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

using Ombrix::Diagnostics::Debugger;

std::string N(int n) { return std::to_string(n); }

std::string PackName(const Data::Package& pack) { return pack.name.value_or(""); }

// Returns a copy of the pack list, but the packs and levels in it are shared, so key changes made
// through it reach the loaded data. Without root data the list is empty.
std::vector<std::shared_ptr<Data::Package>> Packs() {
  auto root = DataContainer<Data::Root>::Data();
  return root ? root->packs : std::vector<std::shared_ptr<Data::Package>>{};
}

// Saves at once so that the done flag does not depend on a later flush.
void MarkDone(const char* key) {
  engine::PlayerPrefs::SetInt(key, 1);
  engine::PlayerPrefs::Save();
}

}  // namespace

std::string LevelRecordKey(const std::string& packName, int num) { return packName + "." + N(num); }

// Exact level numbers are tested before the ranges that contain them, so the order of the returns
// matters. For "5x5", 111 maps to the old number 160, 95 goes to the trial package under its own
// number, and 12 goes to "5x5_package".
std::string LocalDataRestoration::OldKey(const std::string& name, int n, const std::string& current) {
  const std::string levels = ".levelTables.levels." + N(n);
  if (name == "10x10") return "packs.packs.10.levels.packageTables.packages.10x10_free" + levels;
  if (name == "11x11") return "packs.packs.11.levels.packageTables.packages.11x11_free" + levels;
  if (name == "regular2") return "packs.packs.3.levels.packageTables.packages.regular2_package" + levels;
  if (name == "art") return current;
  if (name == "5x5") {
    if (n == 111) return "packageTables.trialPackages.5x5.levelTables.levels.160";
    if (n >= 90) return "packageTables.trialPackages.5x5" + levels;
    return "packageTables.packages.5x5_package" + levels;
  }
  // Level 120 has its own path and must be caught before the range tests. Otherwise 147 and up are
  // in "6x6_free", 90 to 146 in the trial package, and lower numbers in "6x6_package".
  if (name == "6x6") {
    if (n == 120) return "packs.packs.6.levels.6x6.120";
    if (n >= 147) return "packageTables.packages.6x6_free" + levels;
    if (n >= 90) return "packageTables.trialPackages.6x6" + levels;
    return "packageTables.packages.6x6_package" + levels;
  }
  if (name == "7x7" && n == 66) return "packs.packs.7.levels.packageTables.packages.7x7_package.levelTables.levels.66";
  if (name == "7x7" && n == 138) return "packageTables.trialPackages.7x7.levelTables.levels.138";
  if (name == "8x8" && n == 110) return "packageTables.trialPackages.8x8.levelTables.levels.110";
  if (name == "8x8" && n == 119) return "packageTables.trialPackages.8x8.levelTables.levels.119";
  // Reached only by numbers without a special path above: level 95 of "8x8" gives "8x8_free",
  // level 40 gives "8x8_package".
  if (name == "7x7" || name == "8x8")
    return "packageTables.packages." + name + (n >= 90 ? "_free" : "_package") + levels;
  if (name == "9x9") {
    static const std::set<int> kFree = {54, 73, 82, 103, 140};
    if (kFree.count(n)) return "packs.packs.9.levels.packageTables.packages.9x9_free" + levels;
    return "packageTables.packages.9x9_package" + levels;
  }
  return "packageTables.packages." + name + "_package" + levels;
}

void LocalDataRestoration::Restore() {
  Debugger::LogWarning("Restore local data.");
  const auto packs = Packs();
  // GetKey() is read before the assignment replaces the key, which is how "art" levels keep the
  // key they already have for the load.
  for (const auto& pack : packs)
    for (const auto& level : pack->levels) level->key = OldKey(PackName(*pack), level->num, level->GetKey());
  ContextPool::LoadAllContext();
  for (const auto& pack : packs)
    for (const auto& level : pack->levels) level->key = LevelRecordKey(PackName(*pack), level->num);
  ContextPool::SaveAllContext();
  // Marked only after the save, so a run that stops earlier is repeated at the next start.
  MarkDone(DoneKey);
}

namespace {

struct RestPack {
  int position;
  const char* name;
  // Selected level numbers and their old keys.
  bool (*selected)(int n);
  std::string (*oldKey)(int n);
};

// Both bounds are inclusive; a single number is written as a range such as {108, 108}.
bool In(int n, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [lo, hi] : ranges)
    if (n >= lo && n <= hi) return true;
  return false;
}

// Position and name must both match the loaded pack list before an entry is used. An old number
// can differ from the current one: level 90 of "5x5" is read from old number 150.
const std::array<RestPack, 5> kRestPacks = {{
    {5, "5x5", [](int n) { return n == 90; },
     [](int) -> std::string { return "packageTables.trialPackages.5x5.levelTables.levels.150"; }},
    {6, "6x6",
     [](int n) {
       // The gaps are deliberate exclusions from the selection: 97, 100, 107, 109, 111, 115, 116,
       // 127 and 131 keep their current key during the load.
       return In(n, {{92, 96}, {98, 99}, {101, 106}, {108, 108}, {110, 110}, {112, 114}, {117, 126}, {128, 130},
                     {132, 145}});
     },
     [](int n) -> std::string {
       if (n == 120) return "packs.packs.6.levels.packageTables.packages.6x6_free.levelTables.levels.120";
       return "packageTables.packages.6x6_free.levelTables.levels." + std::to_string(n);
     }},
    {7, "7x7", [](int n) { return n == 66 || n == 138; },
     [](int n) -> std::string {
       if (n == 66) return "packs.packs.7.levels.packageTables.packages.7x7_package.levelTables.levels.66";
       return "packageTables.trialPackages.7x7.levelTables.levels.138";
     }},
    {8, "8x8", [](int n) { return n == 110 || n == 119; },
     [](int n) -> std::string { return "packageTables.trialPackages.8x8.levelTables.levels." + std::to_string(n); }},
    {9, "9x9", [](int n) { return n != 54 && n != 73 && n != 82 && n != 103 && n != 140; },
     [](int n) -> std::string { return "packageTables.packages.9x9_free.levelTables.levels." + std::to_string(n); }},
}};

}  // namespace

void RestDataRestoration::Restore() {
  const auto packs = Packs();
  // Remembers which levels were given an old key, so that exactly those are switched back between
  // the load and the save.
  std::vector<std::pair<std::shared_ptr<Data::Level>, std::string>> selected;  // level, its new key
  for (const auto& rest : kRestPacks) {
    const size_t at = static_cast<size_t>(rest.position);
    // Keys are given by position; a pack list that does not hold the expected pack there would
    // have its records overwritten under another pack's keys, so such a position is left alone.
    if (at >= packs.size() || PackName(*packs[at]) != rest.name) {
      Debugger::LogWarning(std::string("RestDataRestoration: no pack ") + rest.name + " at position " +
                           std::to_string(rest.position) + "; its levels are left as they are");
      continue;
    }
    for (const auto& level : packs[at]->levels)
      if (rest.selected(level->num)) {
        level->key = rest.oldKey(level->num);
        selected.emplace_back(level, LevelRecordKey(rest.name, level->num));
      }
  }
  ContextPool::LoadAllContext();
  for (auto& [level, key] : selected) level->key = key;
  ContextPool::SaveAllContext();
  MarkDone(DoneKey);
}

namespace game {

// The first migration has to run before the second: it reloads every level from its old key and
// could replace what the second one restored. Separate flags let a start that finished only the
// first go on with the second. An installed version of 10202 still qualifies, 10203 does not.
void RestoreOldPlayerData() {
  if (!VersionManager::IsOldPlayer() || VersionManager::iInstalledVersion() > 10202) return;
  if (engine::PlayerPrefs::GetInt(LocalDataRestoration::DoneKey, 0) == 0) LocalDataRestoration::Restore();
  if (engine::PlayerPrefs::GetInt(RestDataRestoration::DoneKey, 0) == 0) RestDataRestoration::Restore();
}

}  // namespace game
