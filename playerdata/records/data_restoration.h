#pragma once
// One-time moves of level records saved under the key layouts of early releases to the current
// keys "<pack name>.<level num>". The start-up director runs them for players who first
// installed release 1.2.2 or earlier (RestoreOldPlayerData), before any screen reads progress.
#include <string>

// First migration: every level of every pack is reloaded from its old key and saved under its
// current key; sets "validateLevelKeys".
class LocalDataRestoration {
 public:
  static constexpr const char* DoneKey = "validateLevelKeys";
  static void Restore();
  // The key a level of this pack and number had in the old layout; `current` for "art" levels.
  static std::string OldKey(const std::string& packName, int num, const std::string& current);
};

// Second migration: chosen levels of the packs at positions 5..9 ("5x5".."9x9") are reloaded
// from further old keys; sets "restoreTheRest".
class RestDataRestoration {
 public:
  static constexpr const char* DoneKey = "restoreTheRest";
  static void Restore();
};

namespace game {

// The start-up director's migration step: both migrations, each once per device, for an old
// player whose installed release is at most 1.2.2 (10202).
void RestoreOldPlayerData();

}  // namespace game

// The current key of a level record.
std::string LevelRecordKey(const std::string& packName, int num);
