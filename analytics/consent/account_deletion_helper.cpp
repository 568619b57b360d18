#include "analytics/consent/account_deletion_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/clone.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "presentation/widgets/screen_lock.h"

namespace {

using Window = AccountDeletionHelper::Window;
using ZarnModule::Core::ScreenLock;

struct WindowState {
  engine::Ref<AccountDeletionWindow> open;
};

WindowState& S() { return engine::World::Current().Service<WindowState>(); }

AccountDeletionWindow* Open() { return S().open.Get(); }

engine::GameObject* Part(engine::GameObject* root, const std::string& name) {
  for (auto* t : root->transform().children()) {
    if (t->gameObject()->name() == name) return t->gameObject();
    if (auto* found = Part(t->gameObject(), name)) return found;
  }
  return nullptr;
}

// Opens a window under the core screen lock, replacing one still open.
AccountDeletionWindow* OpenWindow(Window kind) {
  if (auto* old = Open()) old->Answer(false);
  ScreenLock::Lock(true);
  auto& world = engine::World::Current();
  engine::GameObject* go = nullptr;
  if (auto* tpl = engine::Prefabs::Get().Load(AccountDeletionHelper::RootName)) go = engine::Instantiate(tpl);
  if (!go) go = world.CreateGameObject(AccountDeletionHelper::RootName);
  go->SetActive(true);
  auto* w = go->AddComponent<AccountDeletionWindow>();
  w->Show(kind);
  S().open = w;
  return w;
}

constexpr const char* kMessages[] = {"", "Delete your account\nand all game data?\nThis cannot be undone.",
                                     "The account could not\nbe deleted.\nPlease try again later.",
                                     "Your account has\nbeen deleted.\nThe game will now close."};

}  // namespace

AccountDeletionWindow::AccountDeletionWindow() {
  OnMessage("OnClick", [this](const std::any& item) {
    auto* const* go = std::any_cast<engine::GameObject*>(&item);
    if (!go || !*go) return;
    const std::string& n = (*go)->name();
    const bool confirm = kind == Window::Confirm;
    if (confirm && (n == "YesBtn" || n == "NoBtn")) Answer(n == "YesBtn");
    else if (!confirm && n == "OKBtn") Answer(true);
  });
}

void AccountDeletionWindow::Show(Window as) {
  kind = as;
  const bool confirm = as == Window::Confirm;
  for (const char* n : {"YesBtn", "NoBtn"})
    if (auto* b = Part(gameObject(), n)) b->SetActive(confirm);
  if (auto* ok = Part(gameObject(), "OKBtn")) ok->SetActive(!confirm);
  if (auto* m = Part(gameObject(), "message"))
    if (auto* t = m->GetComponent<engine::TextMesh>()) t->text = kMessages[static_cast<int>(as)];
}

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
