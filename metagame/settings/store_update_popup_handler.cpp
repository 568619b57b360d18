/*
 * Asks the player to update from the store, with a close button that depends on how urgent the
 * update is. Awake finds the widgets, OnEnterPopup reads the checker's current suggestion and
 * writes the text, and the click handlers open the store or close the pop-up. Closings are logged
 * when the scene reports that it really closed something.
 */
#include "metagame/settings/store_update_popup_handler.h"

#include "economy/store/tollivan.h"
#include "economy/store_update/store_update_checker.h"
#include "engine/core/game_object.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"

namespace {

constexpr const char* kPopup = "StoreUpdatePopup";

// The root must not be null; a name that is not found gives null, which the callers check before
// use.
engine::GameObject* Child(engine::GameObject* root, const std::string& name) {
  auto* t = root->transform().Find(name);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

StoreUpdatePopupHandler::StoreUpdatePopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    auto* const* go = std::any_cast<engine::GameObject*>(&item);
    if (!go || !*go) return;
    if ((*go)->name() == "btn_update") OnClickUpdateNow(*go);
    else if ((*go)->name() == "btn_close") OnCloseUpdatePopup();
  });
}

void StoreUpdatePopupHandler::Awake() {
  curtain = Child(gameObject(), "curtain");
  closeButton = Child(gameObject(), "btn_close");
  if (auto* d = Child(gameObject(), "description")) description = d->GetComponent<engine::TextMesh>();
}

void StoreUpdatePopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), std::move(param)});
  using ZarnModule::StoreUpdateBase::StoreUpdateChecker;
  using ZarnModule::StoreUpdateBase::UpdatePriority;
  const auto& suggestion = StoreUpdateChecker::GetVersionSuggestion();
  // No suggestion counts as optional. With priority MustImmediately the close button is hidden;
  // with another priority, or none, it is shown.
  const bool mandatory = suggestion && suggestion->GetUpdatePriority() == UpdatePriority::MustImmediately;
  if (closeButton) closeButton->SetActive(!mandatory);
  UpdateDescription();
}

// Played however the pop-up is left, so a click on "btn_update" or "btn_close" is heard as well as
// this.
void StoreUpdatePopupHandler::OnLeavePopup() { SoundHelper::Play("button_back", 1); }

void StoreUpdatePopupHandler::UpdateDescription() {
  if (!description) return;
  const bool apple = PlatformContext::storeType() ==
                     PlatformContext::StoreType::AppleStore;
  // The store name is itself a localization key, while the last argument is inserted as it stands.
  description->text = foundation::Format(LocalizationHelper::GetString(kDescriptionKey),
                                         LocalizationHelper::GetString(apple ? "App Store" : "Google Play"),
                                         "Pellovar!");
}

void StoreUpdatePopupHandler::OnClickUpdateNow(engine::GameObject*) {
  SoundHelper::Play("button_click", 1);
  ZarnPlatform::Store::Tollivan::OpenStore(std::nullopt, false);
  if (Scene::ClosePopup(kPopup)) ScreenLog::Get().closed.push_back({kPopup, std::any{}});
}

void StoreUpdatePopupHandler::OnCloseUpdatePopup() {
  SoundHelper::Play("button_click", 1);
  if (Scene::ClosePopup(kPopup)) ScreenLog::Get().closed.push_back({kPopup, std::any{}});
}

// The back key opens the store and leaves the pop-up open, so it does not get past a hidden close
// button.
void StoreUpdatePopupHandler::OnEscape() {
  SoundHelper::Play("button_back", 1);
  ZarnPlatform::Store::Tollivan::OpenStore(std::nullopt, false);
}
