#pragma once
// "StoreUpdatePopup": invites the player to the store page when the store update check chose a
// suggestion; a mandatory one hides the close button, and the back key then only opens the store.
#include <any>
#include <string>

#include "engine/core/component.h"
#include "engine/render/renderers.h"
#include "foundation/core/handler_interfaces.h"

class StoreUpdatePopupHandler : public engine::Component, public IPopupWnd {
 public:
  static constexpr const char* kDescriptionKey = "New version is now available!\nUpdate from {0}\n& enjoy {1} more!";

  StoreUpdatePopupHandler();
  engine::TextMesh* description = nullptr;
  engine::GameObject* curtain = nullptr;
  engine::GameObject* closeButton = nullptr;

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void DoDataExchange() override {}
  void UpdateDescription();
  void OnClickUpdateNow(engine::GameObject* item);
  void OnCloseUpdatePopup();
  void OnEscape();

 protected:
  void Awake() override;
};
