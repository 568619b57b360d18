/*
 * Turns the deletion pop-ups into coroutines that finish when the player answers. Each call opens
 * a root, raises the screen lock, attaches an AccountDeletionWindow holding the completion source,
 * and awaits its task. The pop-up callbacks, Confirm, Ok and the destruction of the root all end
 * in that component, which completes the task once. The shared state remembers only the window
 * still waiting.
 */
#include "analytics/consent/account_deletion_helper.h"

#include "analytics/consent/account_deletion_popups.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "presentation/widgets/screen_lock.h"

namespace {

using Window = AccountDeletionHelper::Window;
using ZarnModule::Core::ScreenLock;

struct WindowState {
  engine::Ref<AccountDeletionWindow> open;
};

WindowState& S() { return engine::World::Current().Service<WindowState>(); }

AccountDeletionWindow* Open() { return S().open.Get(); }

// A new root under the screen lock; a call still waiting is answered as dismissed first.
AccountDeletionWindow* OpenRoot(Window kind, AccountDeletionRootPopup*& root) {
  // The old window gives back its lock and root before the new ones are made, so at most one call
  // waits at a time.
  if (auto* old = Open()) old->Answer(false);
  root = AccountDeletionRootPopup::Instantiate();
  ScreenLock::Lock();
  auto* w = root->gameObject()->AddComponent<AccountDeletionWindow>();
  w->kind = kind;
  S().open = w;
  return w;
}

}  // namespace

// The flag is set first because destroying the root brings OnDestroy, which must then neither
// unlock nor answer again. The source is copied to a local since this component dies with its
// root. The result is set last, so code resumed by it finds the window already closed.
void AccountDeletionWindow::Answer(bool value, bool destroyRoot) {
  if (answered_) return;
  answered_ = true;
  if (S().open.Get() == this) S().open = nullptr;
  auto task = answer;
  if (destroyRoot) {
    ScreenLock::Unlock();
    if (!gameObject()->IsDestroyRequested()) engine::World::Current().DestroyImmediate(gameObject());
  }
  task.SetResult(value);
}

// Reached with answered_ still false only when something else destroyed the root; the lock is
// lowered and the waiting call gets false.
void AccountDeletionWindow::OnDestroy() {
  if (answered_) return;
  answered_ = true;
  if (S().open.Get() == this) S().open = nullptr;
  ScreenLock::Unlock();
  answer.SetResult(false);
}

engine::Task<bool> AccountDeletionHelper::Show() {
  AccountDeletionRootPopup* root = nullptr;
  auto* w = OpenRoot(Window::Confirm, root);
  auto task = w->answer.GetTask();
  // The callback holds a Ref, not the raw pointer, because it may run after the window is gone.
  engine::Ref<AccountDeletionWindow> ref(w);
  root->Show([ref](bool yes) {
    if (auto* open = ref.Get()) open->Answer(yes);
  });
  const bool yes = co_await task;
  co_return yes;
}

engine::Task<> AccountDeletionHelper::ShowFailPopup(ErrorReason reason) {
  ZarnPlatform::Diagnostics::Debugger::Warning("Account deletion failed: " + reason.reason);
  AccountDeletionRootPopup* root = nullptr;
  auto* w = OpenRoot(Window::Fail, root);
  auto task = w->answer.GetTask();
  engine::Ref<AccountDeletionWindow> ref(w);
  root->ShowFailPopup([ref] {
    if (auto* open = ref.Get()) open->Answer(true);
  });
  co_await task;
}

engine::Task<> AccountDeletionHelper::ShowCompleteAndQuitPopup() {
  AccountDeletionRootPopup* root = nullptr;
  auto* w = OpenRoot(Window::Complete, root);
  auto task = w->answer.GetTask();
  engine::Ref<AccountDeletionWindow> ref(w);
  root->ShowCompletePopup([ref] {
    if (auto* open = ref.Get()) open->Answer(true, false);
  });
  co_await task;
}

AccountDeletionHelper::Window AccountDeletionHelper::CurrentWindow() {
  auto* w = Open();
  return w ? w->kind : Window::None;
}

engine::GameObject* AccountDeletionHelper::Root() {
  auto* w = Open();
  return w ? w->gameObject() : nullptr;
}

AccountDeletionRootPopup* AccountDeletionHelper::RootPopup() {
  auto* go = Root();
  return go ? go->GetComponent<AccountDeletionRootPopup>() : nullptr;
}

bool AccountDeletionHelper::Confirm(bool yes) {
  auto* w = Open();
  if (!w || w->kind != Window::Confirm) return false;
  w->Answer(yes);
  return true;
}

bool AccountDeletionHelper::Ok() {
  auto* w = Open();
  if (!w || (w->kind != Window::Fail && w->kind != Window::Complete)) return false;
  auto* root = w->gameObject()->GetComponent<AccountDeletionRootPopup>();
  AccountDeletionNoticePopup* notice = nullptr;
  if (root) notice = w->kind == Window::Fail ? static_cast<AccountDeletionNoticePopup*>(root->failPopup.Get())
                                             : root->completePopup.Get();
  // Pressing the real button takes the same path as a player's click. Without a notice the window
  // is answered directly, and only the failure case destroys its root.
  if (notice) notice->OnClickOkButton();
  else w->Answer(true, w->kind == Window::Fail);
  return true;
}
