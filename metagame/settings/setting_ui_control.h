#pragma once
// The settings button overlay of the hub and the level list: a round button that opens
// "SettingPopup".
#include "engine/core/component.h"
#include "engine/core/math.h"

class SettingUIControl : public engine::Component {
 public:
  static SettingUIControl* Create(engine::GameObject* parent, engine::Vector3 at);
  void Show();
  void Hide();
  // Opens the settings; when they close, the hub (if there is one) is refreshed.
  static void OnClickSetting(engine::GameObject* item);
};
