#pragma once
// "ThemePopup": the player picks one of the seven themes, stored in the saved settings record;
// each theme's check mark shows the stored one.
#include <any>
#include <array>

#include "engine/core/component.h"
#include "foundation/core/handler_interfaces.h"
#include "puzzle/data/level_data.h"

class ThemePopupHandler : public engine::Component, public IPopupWnd {
 public:
  ThemePopupHandler();
  // The check marks in THEME order: CheckBasic, CheckXmas, CheckEaster, CheckSummer,
  // CheckValentine, CheckHalloween, CheckNewyear.
  std::array<engine::GameObject*, 7> checks{};

  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  static bool IsTheme(Data::THEME theme);
  void RefreshUI();
  void OnEscape();
  void OnClick(engine::GameObject* item);

 protected:
  void Awake() override;
};
