/*
 * Builds the settings button under a given parent, attaches this component to it and opens the
 * settings pop-up on a click.
 */
#include "metagame/settings/setting_ui_control.h"

#include "engine/core/game_object.h"
#include "metagame/hub/hub_button.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"

SettingUIControl* SettingUIControl::Create(engine::GameObject* parent, engine::Vector3 at) {
  auto* go = hubui::Button(parent, "btn_Setting", "", at, {0.55f, 0.55f}, "btn_setting");
  return go->AddComponent<SettingUIControl>();
}

// Visibility is done through scale, so a hidden button stays an active object. Showing sets the
// scale to 1, whatever it was before.
void SettingUIControl::Show() { transform().localScale = {1, 1, 1}; }
void SettingUIControl::Hide() { transform().localScale = {0, 0, 0}; }

void SettingUIControl::OnClickSetting(engine::GameObject*) {
  OmbSoundHelper::Play("button_click");
  OmbSoundHelper::Play("popup");
  // The hub is looked up when the pop-up closes, as it may have gone or been replaced meanwhile.
  Scene::ShowPopup("SettingPopup", {}, [](std::any) {
    if (auto* hub = MainSceneHandler::Instance()) hub->RefreshUI();
  });
}
