#pragma once
// A scene change runs in two halves: the leaving half covers the screen before the old scene is
// deactivated, the entering half uncovers it after the new one entered. A transition gives the
// visual side of each half and says whether the director locks input meanwhile.
#include <any>
#include <string>

#include "engine/core/game_object.h"
#include "engine/task/routine.h"

class Transition {
 public:
  virtual ~Transition() = default;
  bool needLock = true;

  virtual std::string Name() const = 0;
  virtual engine::Routine CoTransitionIn(float duration) = 0;
  virtual engine::Routine CoTransitionOut(float duration) = 0;

  // The halves with their messages, locks and history (the director's protocol).
  engine::Routine TranslateIn(float duration, std::any param);
  engine::Routine TranslateOut(float duration, engine::Ref<engine::GameObject> nextScene);
};

// Fades to opaque black and back through the screen fader.
class FadeTransition : public Transition {
 public:
  std::string Name() const override { return "Fade"; }
  engine::Routine CoTransitionIn(float duration) override;
  engine::Routine CoTransitionOut(float duration) override;
};

class DelayTransition : public Transition {
 public:
  std::string Name() const override { return "Delay"; }
  engine::Routine CoTransitionIn(float duration) override;
  engine::Routine CoTransitionOut(float duration) override;
};

// Closes the view with the spotlight's opening shrinking and opens it 0.2 s after the switch;
// the three below differ only in the opening's shape (their Name is the spotlight's mode).
class SpotlightTransition : public Transition {
 public:
  std::string Name() const override { return "Spotlight"; }
  engine::Routine CoTransitionIn(float duration) override;
  engine::Routine CoTransitionOut(float duration) override;
};

class StarSpotlightTransition : public SpotlightTransition {
 public:
  std::string Name() const override { return "StarSpotlight"; }
};

class HexagonSpotlightTransition : public SpotlightTransition {
 public:
  std::string Name() const override { return "HexagonSpotlight"; }
};

// The opening is the picture "transition/spotImg".
class CustomTransition : public SpotlightTransition {
 public:
  std::string Name() const override { return "Custom"; }
};

// Shows an interstitial in the leaving half without waiting for it; no lock of its own.
class InterstitialTransition : public Transition {
 public:
  std::string sceneName;
  bool isEnter = false;
  std::string Name() const override { return "Interstitial"; }
  void SetCond(const std::string& name, bool enter) {
    sceneName = name;
    isEnter = enter;
    needLock = false;
  }
  engine::Routine CoTransitionIn(float duration) override;
  engine::Routine CoTransitionOut(float duration) override;
};
