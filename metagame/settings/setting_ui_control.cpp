#include "metagame/settings/setting_ui_control.h"

#include "engine/core/game_object.h"
#include "metagame/hub/hub_button.h"

SettingUIControl* SettingUIControl::Create(engine::GameObject* parent, engine::Vector3 at) {
  auto* go = hubui::Button(parent, "btn_Setting", "", at, {0.55f, 0.55f}, "icon");
  hubui::Text(go, "gear", "SET", {0, 0, -0.1f}, 14, {0.1f, 0.1f, 0.2f, 1});
  return go->AddComponent<SettingUIControl>();
}
