#pragma once
// The hub's daily-puzzle and time-attack buttons: locked below a cleared-level count (50 for
// time attack, 30 for the daily puzzle). The daily-puzzle button shows a badge with the month's
// rest stars (children "restStars" and its text "restStarLabel") while unlocked.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class TextMesh;
}

class DailyPuzzleButton : public engine::Component {
 public:
  bool isTimeAttack = false;
  engine::GameObject* locked = nullptr;
  engine::GameObject* restStars = nullptr;
  engine::TextMesh* restStarLabel = nullptr;

  int Threshold() const { return isTimeAttack ? 50 : 30; }
  bool IsLocked() const;
  // Shows the button with its lock mark (a child "lock") while locked, and the badge.
  void Show();
  void Hide() { gameObject()->SetActive(false); }

 protected:
  void Awake() override;
};
