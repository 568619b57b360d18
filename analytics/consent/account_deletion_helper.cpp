#include "analytics/consent/account_deletion_helper.h"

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

// Opens a window under the core screen lock, replacing one still open.
AccountDeletionWindow* OpenWindow(Window kind) {
  if (auto* old = Open()) old->Answer(false);
  auto* go = engine::World::Current().CreateGameObject(AccountDeletionHelper::RootName);
  auto* w = go->AddComponent<AccountDeletionWindow>();
  w->kind = kind;
  S().open = w;
  ScreenLock::Lock(true);
  return w;
}

}  // namespace

void AccountDeletionWindow::Answer(bool value) {
  if (answer.IsDone()) return;
  ScreenLock::Unlock();
  if (S().open.Get() == this) S().open = nullptr;
  answer.SetResult(value);
  if (!gameObject()->IsDestroyRequested()) engine::World::Current().Destroy(gameObject());
}

void AccountDeletionWindow::OnDestroy() { Answer(false); }

engine::Task<bool> AccountDeletionHelper::Show() {
  auto task = OpenWindow(Window::Confirm)->answer.GetTask();
  const bool yes = co_await task;
  co_return yes;
}

engine::Task<> AccountDeletionHelper::ShowFailPopup(ErrorReason reason) {
  ZarnPlatform::Diagnostics::Debugger::Warning("Account deletion failed: " + reason.reason);
  auto task = OpenWindow(Window::Fail)->answer.GetTask();
  co_await task;
}

engine::Task<> AccountDeletionHelper::ShowCompleteAndQuitPopup() {
  auto task = OpenWindow(Window::Complete)->answer.GetTask();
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

bool AccountDeletionHelper::Confirm(bool yes) {
  auto* w = Open();
  if (!w || w->kind != Window::Confirm) return false;
  w->Answer(yes);
  return true;
}

bool AccountDeletionHelper::Ok() {
  auto* w = Open();
  if (!w || (w->kind != Window::Fail && w->kind != Window::Complete)) return false;
  w->Answer(true);
  return true;
}
