#pragma once
// Hold gestures on unscaled time: while the input is present the hold time grows; once it is
// strictly above gestureSecond the gesture fires, once a hold. Without the input it restarts.
// `bind` names messages that a firing sends to the detector's object (the overlay root's
// "OnGestureAccepted").
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/ui/ui_event.h"

namespace ZarnModule::CheatPad {

class BaseGestureDetector : public engine::Component {
 public:
  float gestureSecond = 0.5f;
  engine::UIEvent<> onGestureAccepted;
  float gestureElapsed = 0;
  bool gestureAccepted = false;
  std::vector<std::string> bind;

  virtual bool HasGestureInput() const = 0;

 protected:
  void Awake() override;
  void Update() override;
};

class MultiTouchGestureDetector : public engine::Cloneable<MultiTouchGestureDetector, BaseGestureDetector> {
 public:
  int gestureTouchCount = 2;
  bool HasGestureInput() const override;
};

class RightClickGestureDetector : public engine::Cloneable<RightClickGestureDetector, BaseGestureDetector> {
 public:
  bool HasGestureInput() const override;
};

}  // namespace ZarnModule::CheatPad
