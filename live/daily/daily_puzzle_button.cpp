#include "live/daily/daily_puzzle_button.h"

#include "metagame/packs/package_manager.h"

bool DailyPuzzleButton::IsLocked() const { return PackageManager::ClearedLevelCount() < Threshold(); }

void DailyPuzzleButton::Show() {
  gameObject()->SetActive(true);
  if (auto* lock = transform().Find("lock")) lock->gameObject()->SetActive(IsLocked());
}
