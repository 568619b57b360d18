/*
 * Sets the lock mark from the player's total of cleared levels and the badge from DailyPuzzle's
 * rest stars. Show works both out afresh, so it must be called again after progress changes.
 */
#include "live/daily/daily_puzzle_button.h"

#include <string>

#include "engine/render/renderers.h"
#include "live/daily/daily_puzzle.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/packs/package_manager.h"

void DailyPuzzleButton::Awake() {
  if (!locked) locked = selection::Child(gameObject(), "lock");
  if (!restStars) restStars = selection::Child(gameObject(), "restStars");
  if (!restStarLabel) restStarLabel = selection::ChildComponent<engine::TextMesh>(gameObject(), "restStarLabel");
}

bool DailyPuzzleButton::IsLocked() const { return PackageManager::ClearedLevelCount() < Threshold(); }

void DailyPuzzleButton::Show() {
  gameObject()->SetActive(true);
  const bool isLocked = IsLocked();
  selection::Show(locked, isLocked);
  // Time attack and a locked button count as 0, so one test above zero hides the badge for both.
  const int rest = isTimeAttack || isLocked ? 0 : DailyPuzzle::RestStars();
  selection::Show(restStars, rest > 0);
  if (restStarLabel && rest > 0) restStarLabel->text = std::to_string(rest);
}
