#pragma once
// The hub's daily-puzzle and time-attack buttons: locked below a cleared-level count (50 for
// time attack, 30 for the daily puzzle). Least form: shows or hides its object and lock mark.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class DailyPuzzleButton : public engine::Component {
 public:
  bool isTimeAttack = false;
  int Threshold() const { return isTimeAttack ? 50 : 30; }
  bool IsLocked() const;
  // Shows the button with its lock mark (a child "lock") while locked.
  void Show();
  void Hide() { gameObject()->SetActive(false); }
};
