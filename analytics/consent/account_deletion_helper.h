#pragma once
// The account-deletion pop-ups as awaitable calls, each on a root of its own under the core
// screen lock: Show (the notice, then the confirmation; true when the typed word is confirmed,
// false when the notice is closed), the failure notice and the completion notice (each closed
// by OK; the completion leaves its root and the lock for the quit that follows). A root
// destroyed before its answer answers as dismissed (false, or OK).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"

class AccountDeletionRootPopup;

class AccountDeletionHelper {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  enum class Window { None, Confirm, Fail, Complete };

  // True when the player confirms the deletion.
  static engine::Task<bool> Show();
  // The reason is handed over for the log only; the pop-up does not show it.
  static engine::Task<> ShowFailPopup(ErrorReason reason);
  static engine::Task<> ShowCompleteAndQuitPopup();

  // The call waiting for its answer: Confirm while Show runs.
  static Window CurrentWindow();
  // The waiting call's root object, or none.
  static engine::GameObject* Root();
  static AccountDeletionRootPopup* RootPopup();
  // Answers the waiting Show; false when none waits.
  static bool Confirm(bool yes);
  // Presses OK on the waiting failure or completion notice; false when none waits.
  static bool Ok();
};

// On a root while its call waits: the kind, the answer, and the lock it lowers.
class AccountDeletionWindow : public engine::Component {
 public:
  AccountDeletionHelper::Window kind = AccountDeletionHelper::Window::None;
  engine::TaskCompletionSource<bool> answer;
  // Completes the call; destroyRoot false keeps the root and the lock (the completion notice).
  void Answer(bool value, bool destroyRoot = true);

 protected:
  void OnDestroy() override;

 private:
  bool answered_ = false;
};
