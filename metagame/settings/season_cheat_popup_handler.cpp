/*
 * Logs the opening of the pop-up and closes it on the back key or a click on "btn_x", both through
 * OnEscape.
 */
#include "metagame/settings/season_cheat_popup_handler.h"

#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"

SeasonCheatPopupHandler::SeasonCheatPopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    // Both the cast result and the pointer inside it can be null, so each is tested before the
    // name is read.
    if (auto* go = std::any_cast<engine::GameObject*>(&item); go && *go && (*go)->name() == "btn_x") OnEscape();
  });
}

void SeasonCheatPopupHandler::OnEnterPopup(std::any param) { ScreenLog::Get().opened.push_back({name(), std::move(param)}); }

void SeasonCheatPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  if (Scene::ClosePopup(kPopup)) ScreenLog::Get().closed.push_back({kPopup, std::any{}});
}
