#pragma once
// The account-deletion windows: the confirmation (answered yes or no), the failure notice and the
// completion notice (each closed by OK). Each window is one root object shown under the core
// screen lock; the lock is lowered when it is answered or its root is destroyed, and a destroyed
// window answers as dismissed (no, or OK).
#include <string>

#include "engine/core/component.h"
#include "engine/task/task.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/runtime/debugger.h"

class AccountDeletionHelper {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  enum class Window { None, Confirm, Fail, Complete };
  // Also the name of the window's template (its parts) in the resources; without one the window
  // has no parts and is answered through Confirm and Ok only.
  static constexpr const char* RootName = "AccountDeletionPopup";

  // True when the player confirms the deletion.
  static engine::Task<bool> Show();
  // The reason is handed over for the log only; the window does not show it.
  static engine::Task<> ShowFailPopup(ErrorReason reason);
  static engine::Task<> ShowCompleteAndQuitPopup();

  static Window CurrentWindow();
  // The open window's root object, or none.
  static engine::GameObject* Root();
  // Answers the open confirmation; false when none is open.
  static bool Confirm(bool yes);
  // Presses OK on the open failure or completion window; false when none is open.
  static bool Ok();
};

// The component on a window's root: shows the parts of its kind ("message", "YesBtn" and
// "NoBtn" for the confirmation, "OKBtn" for the notices) and takes their clicks.
class AccountDeletionWindow : public engine::Component, public IHandlerBase {
 public:
  AccountDeletionWindow();
  AccountDeletionHelper::Window kind = AccountDeletionHelper::Window::None;
  engine::TaskCompletionSource<bool> answer;
  void Show(AccountDeletionHelper::Window as);
  void Answer(bool value);
  void DoDataExchange() override {}

 protected:
  void OnDestroy() override;
};
