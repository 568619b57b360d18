#pragma once
// The settings button overlay of the hub. Least form: a round button that opens
// "SettingPopup".
#include "engine/core/component.h"
#include "engine/core/math.h"

class SettingUIControl : public engine::Component {
 public:
  static SettingUIControl* Create(engine::GameObject* parent, engine::Vector3 at);
};
