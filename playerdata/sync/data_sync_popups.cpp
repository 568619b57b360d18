/*
 * Runs the account, notice, result, choice and confirmation pop-ups of cloud sync. Awake looks up
 * the named children, OnEnterPopup fills them from the string it is given, and a click either acts
 * on the login or closes the pop-up with a string result for its opener. The choice and
 * confirmation screens only return the player's decision; they change no data themselves. Openings
 * and successful closings are recorded in ScreenLog, and each Report returns the visible state as
 * JSON.
 */
#include "playerdata/sync/data_sync_popups.h"

#include <algorithm>

#include "economy/store/wallet.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "metagame/director/director.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/packs/package_manager.h"
#include "playerdata/login/login_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"

namespace {

using ZarnPlatform::Diagnostics::Debugger;
using nlohmann::json;

constexpr const char* kAccount = "DataSyncPopup";
constexpr const char* kNotice = "DataSyncNotiPopup";
constexpr const char* kResult = "DataSyncResultPopup";
constexpr const char* kResolve = "DataResolvePopup";
constexpr const char* kConfirm = "DataSyncConfirmPopup";

// A missing child is logged once at lookup and stays null. The small helpers below accept null, so
// the rest of the pop-up still works.
engine::TextMesh* TextOf(engine::GameObject* root, const std::string& name) {
  auto* text = selection::ChildComponent<engine::TextMesh>(root, name);
  if (!text) Debugger::Error(root->name() + ": no text '" + name + "'");
  return text;
}

engine::GameObject* ObjectOf(engine::GameObject* root, const std::string& name) {
  auto* go = selection::Child(root, name);
  if (!go) Debugger::Error(root->name() + ": no object '" + name + "'");
  return go;
}

void SetText(engine::TextMesh* t, const std::string& text) {
  if (t) t->text = text;
}
std::string Shown(const engine::TextMesh* t) { return t ? t->text : std::string(); }
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
bool IsShown(const engine::GameObject* go) { return go && go->activeSelf(); }
std::string Loc(const std::string& key) { return LocalizationHelper::GetString(key); }

// The pointer form of any_cast gives null instead of throwing. The param must hold a std::string
// exactly; an empty param or a const char* reads as "".
std::string TextParam(const std::any& param) {
  const auto* text = std::any_cast<std::string>(&param);
  return text ? *text : std::string();
}

void Opened(const std::string& name, const std::any& param) { ScreenLog::Get().opened.push_back({name, param}); }

}  // namespace

// --- shared -----------------------------------------------------------------------------------

SyncPopupBase::SyncPopupBase() {
  // One subscription serves every derived pop-up, because OnClick is resolved to the derived class
  // when the message arrives. An item that is not a GameObject pointer is ignored.
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

// Recorded only when the scene really closed the pop-up, so a refused close leaves no entry.
void SyncPopupBase::Close(const std::string& popup, std::any result) {
  if (Scene::ClosePopup(popup, result)) ScreenLog::Get().closed.push_back({popup, result});
}

// Puts this device's progress beside the server copy staged in PlayerPrefs under "DataRoot" and
// "Wallet". It only reads, so both screens that use it show figures from the moment they open.
SyncComparison SyncComparison::Read() {
  const std::string dataRoot = engine::PlayerPrefs::GetString("DataRoot", "");
  const std::string wallet = engine::PlayerPrefs::GetString("Wallet", "");
  // An empty string means nothing is staged and is passed on as no value, not as text to parse.
  const auto staged = [](const std::string& text) { return text.empty() ? std::nullopt : std::optional(text); };
  SyncComparison c;
  c.syncTime = Loc("Last Sync") + " : " + Director::GetSyncTime(dataRoot);
  c.localStar = PackageManager::ClearedLevelCount();
  c.localCoin = ZarnPlatform::Store::Wallet::GetItemCount("coin");
  // Nothing staged reads as none; the screens show 0 for it.
  c.serverStar = std::max(0, Director::GetLevel(staged(dataRoot)));
  c.serverCoin = std::max(0, Director::GetCoin(staged(wallet)));
  return c;
}

// --- the account pop-up -----------------------------------------------------------------------

DataSyncPopupHandler::DataSyncPopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
}

void DataSyncPopupHandler::Awake() {
  // A value already there is kept, so a second handler does not replace it.
  if (!S().instance.Get()) S().instance = this;
  // This order is relied on elsewhere: initPoses, the unpacking in RefreshMenus and the names in
  // Report use the same indexes.
  buttons = {ObjectOf(gameObject(), "btnFacebook"), ObjectOf(gameObject(), "btnApple"),
             ObjectOf(gameObject(), "btnDisconnect")};
}

void DataSyncPopupHandler::OnEnterPopup(std::any param) {
  Opened(kAccount, param);
  // Taken once, before RefreshMenus moves anything. Reading the poses again on a later opening
  // could record a moved button as its home position.
  if (!initPoseSet) {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]) initPoses[i] = buttons[i]->transform().localPosition;
    initPoseSet = true;
  }
  RefreshMenus();
  const std::string kind = TextParam(param);
  // Lets the opener start a login directly, without a click on the button.
  if (kind == "facebook") DataSyncController::LoginFacebook().Forget();
  else if (kind == "apple") DataSyncController::LoginApple().Forget();
}

// Shows either the disconnect button or the login buttons, never both. Call it again after each
// change of login state.
void DataSyncPopupHandler::RefreshMenus() {
  auto& [facebook, apple, disconnect] = buttons;
  if (LoginManager::IsLoggedIn()) {
    // Hands the id kept by the login manager to the sync facade, which proposes it on a first
    // pull.
    DataSyncHelper::SetCustomSyncId(engine::PlayerPrefs::GetString(LoginManager::SyncIdKey, ""));
    Show(disconnect, true);
    Show(facebook, false);
    Show(apple, false);
    return;
  }
  Show(disconnect, false);
  Show(facebook, true);
  if (engine::Application::platform() == engine::RuntimePlatform::Android) {
    Show(apple, false);
    // With no Apple button on Android, Facebook takes the place of the disconnect button, index 2,
    // which is hidden in this state.
    if (facebook) facebook->transform().localPosition = initPoses[2];
    return;
  }
  Show(apple, true);
  // Sets both home positions explicitly instead of relying on where an earlier call left them.
  if (facebook) facebook->transform().localPosition = initPoses[0];
  if (apple) apple->transform().localPosition = initPoses[1];
}

void DataSyncPopupHandler::OnEscape() {
  SoundHelper::Play("button_back", 1);
  Close(kAccount, {});
}

// Matches parts of the name, so "btnFacebook" is found by "Facebook". The tests run in order and
// the first match wins.
void DataSyncPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  // The login runs on; the menus follow its end when this pop-up still exists.
  auto connect = [](engine::Task<> login, engine::Ref<DataSyncPopupHandler> self) -> engine::Task<> {
    co_await login;
    // The player may have closed the pop-up during the login, so the reference is checked after
    // the wait.
    if (auto* h = self.Get()) h->RefreshMenus();
  };
  if (n.find("btn_x") != std::string::npos) {
    OnEscape();
  } else if (n.find("Facebook") != std::string::npos) {
    connect(DataSyncController::LoginFacebook(), this).Forget();
  } else if (n.find("Apple") != std::string::npos) {
    connect(DataSyncController::LoginApple(), this).Forget();
  } else if (n.find("Disconnect") != std::string::npos) {
    LoginManager::Logout();
    RefreshMenus();
  }
}

// Each button gives [shown, x, y], or null when it was not found.
json DataSyncPopupHandler::Report() const {
  json out = json::object();
  const char* names[] = {"Facebook", "Apple", "Disconnect"};
  for (size_t i = 0; i < buttons.size(); ++i) {
    const auto* b = buttons[i];
    out[names[i]] = b ? json::array({IsShown(b), b->transform().localPosition.x, b->transform().localPosition.y}) : json();
  }
  return out;
}

// --- the notice -------------------------------------------------------------------------------

void DataSyncNotiPopupHandler::Awake() {
  txtTitle = TextOf(gameObject(), "txtTitle");
  txtContent = TextOf(gameObject(), "txtContent");
  // Pictures and buttons share indexes 0 and 1 for Apple and Facebook; index 2 is the network
  // picture in one and the OK button in the other.
  imgs = {ObjectOf(gameObject(), "imgApple"), ObjectOf(gameObject(), "imgFacebook"), ObjectOf(gameObject(), "imgNetwork")};
  buttons = {ObjectOf(gameObject(), "btnApple"), ObjectOf(gameObject(), "btnFacebook"), ObjectOf(gameObject(), "btnOK")};
}

void DataSyncNotiPopupHandler::OnEnterPopup(std::any param) {
  Opened(kNotice, param);
  // Everything is hidden first so that an earlier opening leaves no second picture or button
  // visible.
  for (auto* g : imgs) Show(g, false);
  for (auto* g : buttons) Show(g, false);
  std::string title = "Try Again", content = "Fail to Sign in.\nPlease try again.";
  const std::string kind = TextParam(param);
  // Start values that the branches adjust: "apple" gives picture 0 with button 0, "facebook" 1
  // with 1, and "network" 2 with the OK button, 2. Any other param, an empty one included, keeps
  // picture 0 and OK and shows the message about the OS version.
  size_t picture = 0, button = 2;
  if (kind == "apple") {
    button = 0;
  } else if (kind == "facebook") {
    picture = 1;
    button = 1;
  } else if (kind == "network") {
    picture = 2;
    content = "Please check your internet\nconnect and try again.";
  } else {
    title = "Wait!";
    content = "Your current OS version\ndoes not support Sign in with Apple";
  }
  Show(imgs[picture], true);
  Show(buttons[button], true);
  // The English texts double as localization keys, so changing one, even a line break, changes the
  // key looked up.
  SetText(txtTitle, Loc(title));
  SetText(txtContent, Loc(content));
  SoundHelper::Play("popup", 1);
}

void DataSyncNotiPopupHandler::OnLeavePopup() { SoundHelper::Play("popup_out", 1); }

void DataSyncNotiPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  // Names must match exactly; a click on anything else makes no sound and leaves the pop-up open.
  const char* result = n == "CloseBtn"      ? "close"
                       : n == "btnFacebook" ? "facebook"
                       : n == "btnApple"    ? "apple"
                       : n == "btnOK"       ? "ok"
                                            : nullptr;
  if (!result) return;
  SoundHelper::Play("popup", 1);
  Debugger::Log("DataSyncNotiPopup: " + n);
  // Wrapped in a std::string so that the opener can read it from the std::any by that type.
  Close(kNotice, std::string(result));
}

// The picture stays null when none is shown.
json DataSyncNotiPopupHandler::Report() const {
  const char* pictures[] = {"Apple", "Facebook", "network"};
  json picture;
  for (size_t i = 0; i < imgs.size(); ++i)
    if (IsShown(imgs[i])) picture = pictures[i];
  json shown = json::array();
  for (const auto* b : buttons)
    if (IsShown(b)) shown.push_back(b->name());
  return {{"title", Shown(txtTitle)}, {"content", Shown(txtContent)}, {"picture", picture}, {"buttons", shown}};
}

// --- the result -------------------------------------------------------------------------------

void DataSyncResultPopupHandler::Awake() {
  txtTitle = TextOf(gameObject(), "txtTitle");
  txtContent = TextOf(gameObject(), "txtContent");
  // Index 0 is btnPossitive and 1 is btnNegative, in step with the labels below. The spelling has
  // to match the object names in the scene.
  btnObjs = {ObjectOf(gameObject(), "btnPossitive"), ObjectOf(gameObject(), "btnNegative")};
  txtBtn = {TextOf(gameObject(), "btnPossitive_label"), TextOf(gameObject(), "btnNegative_label")};
}

void DataSyncResultPopupHandler::OnEnterPopup(std::any param) {
  Opened(kResult, param);
  for (auto* b : btnObjs) Show(b, false);
  struct Page {
    const char* param;
    const char* title;
    const char* content;
  };
  // One row for each accepted param; title and content are localization keys.
  static constexpr Page kPages[] = {
      {"signout", "Wait!", "Are you sure you want to Sign out?"},
      {"success", "Success!", "You've Successfully Signed in!"},
      {"success_logout", "Success!", "You've Successfully Signed out!"},
      {"not_initialized", "Notice!", "Not Initialized, Try Later!"},
  };
  const std::string kind = TextParam(param);
  const Page* page = nullptr;
  for (const auto& p : kPages)
    if (kind == p.param) page = &p;
  // A param outside the table leaves the texts as they were and both buttons hidden.
  if (page) {
    SetText(txtTitle, Loc(page->title));
    SetText(txtContent, Loc(page->content));
    // Shows, labels and places one button; a button that was not found is skipped together with
    // its label.
    auto place = [this](size_t button, const char* label, size_t pose) {
      if (!btnObjs[button]) return;
      Show(btnObjs[button], true);
      SetText(txtBtn[button], Loc(label));
      btnObjs[button]->transform().localPosition = poses[pose];
    };
    // The question puts two buttons at poses 0 and 1; the plain messages put a single OK at pose
    // 2. For "signout" btnPossitive carries Cancel, so Cancel closes with "yes" and Sign out with
    // "no".
    if (kind == "signout") {
      place(0, "Cancel", 0);
      place(1, "Sign out", 1);
    } else {
      place(0, "OK", 2);
    }
  }
  SoundHelper::Play("popup", 1);
}

void DataSyncResultPopupHandler::OnLeavePopup() { SoundHelper::Play("popup", 1); }

void DataSyncResultPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  const char* result = n == "CloseBtn" ? "close" : n == "btnPossitive" ? "yes" : n == "btnNegative" ? "no" : nullptr;
  if (!result) return;
  SoundHelper::Play("popup", 1);
  Debugger::Log("DataSyncResultPopup: " + n);
  Close(kResult, std::string(result));
}

// Lists only visible buttons, each as [name, label, x, y].
json DataSyncResultPopupHandler::Report() const {
  json shown = json::array();
  for (size_t i = 0; i < btnObjs.size(); ++i)
    if (const auto* b = btnObjs[i]; IsShown(b))
      shown.push_back({b->name(), Shown(txtBtn[i]), b->transform().localPosition.x, b->transform().localPosition.y});
  return {{"title", Shown(txtTitle)}, {"content", Shown(txtContent)}, {"buttons", shown}};
}

// --- the choice -------------------------------------------------------------------------------

void DataResolvePopupHandler::Awake() {
  txtLocalStar = TextOf(gameObject(), "txtLocalStar");
  txtLocalCoin = TextOf(gameObject(), "txtLocalCoin");
  txtServerStar = TextOf(gameObject(), "txtServerStar");
  txtServerCoin = TextOf(gameObject(), "txtServerCoin");
  txtSyncTime = TextOf(gameObject(), "txtSyncTime");
}

// The param is only logged; the figures come from the comparison read here and do not change while
// the pop-up is open.
void DataResolvePopupHandler::OnEnterPopup(std::any param) {
  Opened(kResolve, param);
  const SyncComparison c = SyncComparison::Read();
  SetText(txtSyncTime, c.syncTime);
  SetText(txtLocalStar, std::to_string(c.localStar));
  SetText(txtLocalCoin, std::to_string(c.localCoin));
  SetText(txtServerStar, std::to_string(c.serverStar));
  SetText(txtServerCoin, std::to_string(c.serverCoin));
  SoundHelper::Play("popup", 1);
}

// Closes with "local", "server" or "cancel"; acting on the choice is left to the opener.
void DataResolvePopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  const char* result = n == "btnLocal" ? "local" : n == "btnServer" ? "server" : n == "btnCancel" ? "cancel" : nullptr;
  if (!result) return;
  SoundHelper::Play(n == "btnCancel" ? "button_back" : "button_click", 1);
  Close(kResolve, std::string(result));
}

// Values are the displayed strings, so a count of 12 is reported as "12" and a missing text as "".
json DataResolvePopupHandler::Report() const {
  return {{"syncTime", Shown(txtSyncTime)},     {"localStar", Shown(txtLocalStar)}, {"localCoin", Shown(txtLocalCoin)},
          {"serverStar", Shown(txtServerStar)}, {"serverCoin", Shown(txtServerCoin)}};
}

// --- the confirmation -------------------------------------------------------------------------

void DataSyncConfirmPopupHandler::Awake() {
  // Index 0 is the server slot and 1 the local one, as OnEnterPopup and Report expect.
  slots = {ObjectOf(gameObject(), "slotServer"), ObjectOf(gameObject(), "slotLocal")};
  txtLastSyncTime = TextOf(gameObject(), "txtLastSyncTime");
  txtLocalCoin = TextOf(gameObject(), "txtLocalCoin");
  txtLocalLevel = TextOf(gameObject(), "txtLocalLevel");
  txtServerCoin = TextOf(gameObject(), "txtServerCoin");
  txtServerLevel = TextOf(gameObject(), "txtServerLevel");
}

void DataSyncConfirmPopupHandler::OnEnterPopup(std::any param) {
  Opened(kConfirm, param);
  for (auto* s : slots) Show(s, false);
  const SyncComparison c = SyncComparison::Read();
  // Only "server" selects the server slot; any other param, even an empty one, shows the local
  // one. The sync time is filled for the server slot alone.
  if (TextParam(param) == "server") {
    Show(slots[0], true);
    SetText(txtLastSyncTime, c.syncTime);
    SetText(txtServerLevel, std::to_string(c.serverStar));
    SetText(txtServerCoin, std::to_string(c.serverCoin));
  } else {
    Show(slots[1], true);
    SetText(txtLocalLevel, std::to_string(c.localStar));
    SetText(txtLocalCoin, std::to_string(c.localCoin));
  }
  SoundHelper::Play("popup", 1);
}

void DataSyncConfirmPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  const char* result = n == "CloseBtn" ? "close" : n == "btnConfirm" ? "confirm" : n == "btnCancel" ? "cancel" : nullptr;
  if (!result) return;
  // Closing and cancelling share the back sound, though the opener still gets different results.
  SoundHelper::Play(n == "btnConfirm" ? "button_click" : "button_back", 1);
  Close(kConfirm, std::string(result));
}

json DataSyncConfirmPopupHandler::Report() const {
  // The choice is read back from the visible slot rather than stored, so the local side is
  // reported whenever the server slot is hidden or was not found, with a null syncTime.
  const bool server = IsShown(slots[0]);
  return {{"slot", server ? "server" : "local"},
          {"syncTime", server ? json(Shown(txtLastSyncTime)) : json()},
          {"star", Shown(server ? txtServerLevel : txtLocalLevel)},
          {"coin", Shown(server ? txtServerCoin : txtLocalCoin)}};
}
