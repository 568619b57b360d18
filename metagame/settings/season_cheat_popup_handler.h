#pragma once
// "SeasonCheatPopup": the developer list of seasons (a CustomCheatCtrl) opened from the settings
// pop-up's "seasonCheat" button; a row applies that season, "X" or the back key closes it.
#include <any>

#include "engine/core/component.h"
#include "foundation/core/handler_interfaces.h"

class SeasonCheatPopupHandler : public engine::Component, public IPopupWnd {
 public:
  static constexpr const char* kPopup = "SeasonCheatPopup";
  SeasonCheatPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape();
};
