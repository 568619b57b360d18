/*
 * Implements the login facade: static methods work on one state object held by the current world,
 * which owns the back end, the bridges by kind and the three events. A login goes from the facade
 * to the back end with the chosen bridge; its success is saved as a kind in the preferences and
 * then announced. Later calls find the bridge again through that saved kind. Bridges need to be
 * added before SetInstance, because the start-up check begun there may report a signed-in account
 * and look up its bridge.
 */
#include "playerdata/login/login_helper.h"

#include <stdexcept>

#include "analytics/analytics_helper.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using TYPE = LoginBridge::TYPE;

// Owns the back end and the bridges. The raw pointers handed out by Instance() and
// GetLoginBridge() stay valid only as long as something, normally this state, still holds the
// object.
struct LoginHelperState {
  std::shared_ptr<LoginHelperInstance> instance;
  std::map<TYPE, std::shared_ptr<LoginBridge>> loginBridges;
  foundation::Event<std::string, std::string> onSuccessLogin, onInitWithLoggedIn;
  foundation::Event<> onSuccessLogout;
};

LoginHelperState& S() { return engine::World::Current().Service<LoginHelperState>(); }

}  // namespace

std::string LoginBridge::TypeName(TYPE type) {
  switch (type) {
    case TYPE::NONE: return "NONE";
    case TYPE::FACEBOOK: return "FACEBOOK";
    case TYPE::APPLE: return "APPLE";
    case TYPE::GOOGLE: return "GOOGLE";
  }
  // Reached for a number outside the enum, which a saved preference can produce: 7 gives "7".
  return std::to_string(static_cast<int>(type));
}

foundation::Event<std::string, std::string>& LoginHelper::OnSuccessLogin() { return S().onSuccessLogin; }
foundation::Event<>& LoginHelper::OnSuccessLogout() { return S().onSuccessLogout; }
foundation::Event<std::string, std::string>& LoginHelper::OnInitWithLoggedIn() { return S().onInitWithLoggedIn; }

void LoginHelper::SetInstance(std::shared_ptr<LoginHelperInstance> instance) {
  // Stored before Initialize, so that a start-up callback arriving during that call already finds
  // the back end through Instance().
  S().instance = instance;
  if (instance) instance->Initialize(&LoginHelper::OnStartWithLoggedIn);
}

void LoginHelper::AddLoginBridge(std::shared_ptr<LoginBridge> bridge) {
  // emplace leaves an existing entry untouched, so after the throw the first bridge of that kind
  // is still the registered one. The bridge must not be null, since its Type() is the key.
  auto [it, added] = S().loginBridges.emplace(bridge->Type(), bridge);
  if (!added)
    throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                LoginBridge::TypeName(bridge->Type()));
}

LoginHelperInstance* LoginHelper::Instance() {
  auto* instance = S().instance.get();
  Debugger::Assert(instance != nullptr, "LoginHelperInstance is null");
  return instance;
}

LoginHelperInstance* LoginHelper::instance() { return S().instance.get(); }

bool LoginHelper::IsFinishedInitialize() {
  auto* i = Instance();
  return i && i->IsFinishedInitialize();
}

bool LoginHelper::IsLogin() {
  auto* i = Instance();
  return i && i->IsLogin();
}

bool LoginHelper::IsAnonymous() {
  auto* i = Instance();
  // Without a back end this answers true while IsLogin() answers false, so test IsLogin() first,
  // as LoggedInBridgeName() does.
  return !i || i->IsAnonymous();
}

std::string LoginHelper::UserId() {
  auto* i = Instance();
  return i ? i->UserId().value_or("") : "";
}

// A missing key reads as 0, which is NONE. The number is not range-checked; an unknown one simply
// finds no bridge in GetLoginBridge().
TYPE LoginHelper::LoggedInType() { return static_cast<TYPE>(engine::PlayerPrefs::GetInt(LoggedInTypeKey, 0)); }

void LoginHelper::SetLoggedInType(TYPE type) {
  engine::PlayerPrefs::SetInt(LoggedInTypeKey, static_cast<int>(type));
  engine::PlayerPrefs::Save();
}

LoginBridge* LoginHelper::GetLoginBridge(TYPE type) {
  if (type == TYPE::NONE) return nullptr;
  auto& bridges = S().loginBridges;
  auto it = bridges.find(type);
  return it == bridges.end() ? nullptr : it->second.get();
}

const std::map<TYPE, std::shared_ptr<LoginBridge>>& LoginHelper::loginBridges() { return S().loginBridges; }

std::string LoginHelper::LoggedInBridgeName() {
  if (!IsLogin()) return "";
  if (IsAnonymous()) return anonymousBridgeName;
  auto* bridge = GetLoginBridge(LoggedInType());
  return bridge ? bridge->BridgeName() : "";
}

std::string LoginHelper::LoggedInUniqueId() {
  if (!IsLogin()) return "";
  if (IsAnonymous()) return Ombrix::Profile::VID();
  auto* bridge = GetLoginBridge(LoggedInType());
  return bridge ? bridge->UniqueId().value_or("") : "";
}

// Handed to the back end as its start-up callback. The saved kind decides which identity is
// announced: NONE is taken as an anonymous account and uses the profile's VID.
void LoginHelper::OnStartWithLoggedIn() {
  const TYPE type = LoggedInType();
  if (type != TYPE::NONE) {
    Debugger::Log("------------------ OnSuccessLogin !! _ with Initialize _ " + LoginBridge::TypeName(type));
    auto* bridge = GetLoginBridge(type);
    // Checked before looking for listeners, so a saved kind without a bridge throws even when
    // nobody listens.
    if (!bridge) throw std::runtime_error("no LoginBridge for " + LoginBridge::TypeName(type));
    if (OnInitWithLoggedIn().Empty()) return;
    const std::string name = bridge->BridgeName(), id = bridge->UniqueId().value_or("");
    OnInitWithLoggedIn().Invoke(name, id);
  } else {
    Debugger::Log("------------------ OnSuccessLogin !! _ with Initialize _ Anonymous");
    if (OnInitWithLoggedIn().Empty()) return;
    OnInitWithLoggedIn().Invoke(anonymousBridgeName, Ombrix::Profile::VID());
  }
}

void LoginHelper::Login(TYPE type, std::function<void(bool)> callback) {
  if (type == TYPE::NONE) {
    if (callback) callback(false);
    return;
  }
  auto* bridge = GetLoginBridge(type);
  if (!bridge) {
    // The caller is answered before the assertion, so it hears the failure even if the assertion
    // stops execution. In the editor a missing bridge fails without asserting.
    if (callback) callback(false);
    if (!engine::Application::isEditor()) Debugger::Assert(false, "does not have " + LoginBridge::TypeName(type) + "'s LoginBridge'");
    return;
  }
  Debugger::Assert(bridge != nullptr, LoginBridge::TypeName(type) + "'s LoginBridge is null'");
  Ombrix::Platform::SetRecoverPoint("LoginHelper");
  auto* instance = Instance();
  if (!instance) {
    if (callback) callback(false);
    return;
  }
  // The lambda keeps a raw bridge pointer and may run later, so the bridge must stay registered
  // until the login ends.
  instance->Login(bridge, [type, bridge, callback](bool result) {
    Debugger::Log(std::string("LoginHelper::Login result : ") + (result ? "True" : "False"));
    if (result) {
      SendLoginLogEvent(LoginBridge::TypeName(type));
      // Saved before the event, so listeners that ask for LoggedInType() or LoggedInBridgeName()
      // already get the new kind.
      SetLoggedInType(type);
      Debugger::Log("------------------ OnSuccessLogin !! _ with LoginHelper.Login _ " + LoginBridge::TypeName(type));
      const std::string name = bridge->BridgeName(), id = bridge->UniqueId().value_or("");
      OnSuccessLogin().Invoke(name, id);
    }
    if (callback) callback(result);
  });
}

void LoginHelper::Logout() {
  try {
    if (auto* instance = Instance()) instance->Logout();
    // The bridge is found through the saved kind, so the kind may be cleared only after this step.
    // An exception in either logout skips the clearing and the event and is logged below.
    if (auto* bridge = GetLoginBridge(LoggedInType())) bridge->Logout();
    SetLoggedInType(TYPE::NONE);
    OnSuccessLogout().Invoke();
  } catch (const std::exception& e) {
    Debugger::LogError(std::string("LoginHelper::") + e.what());
  }
}

engine::Task<LoginHelper::ErrorReason> LoginHelper::DeleteUser() {
  ErrorReason result{false, ""};
  // Kind and anonymity are read before the deletion starts, since the back end may change them
  // while it runs.
  const TYPE type = LoggedInType();
  const bool anonymous = IsAnonymous();
  Debugger::Log("LoginHelper.DeleteUser type:" + LoginBridge::TypeName(type) + ", isAnonymous:" + (anonymous ? "True" : "False"));
  std::exception_ptr failure;
  try {
    if (!IsLogin()) {
      result.reason = "Not Logined";
    } else if (type != TYPE::NONE || anonymous) {
      // For an anonymous account with kind NONE the lookup gives null, which is what the back end
      // expects there.
      result = co_await Instance()->DeleteUser(GetLoginBridge(type));
    } else {
      result.reason = "None LoginType";
    }
  } catch (...) {
    // Kept instead of rethrown at once, so the failure report below runs first. A throw leaves
    // result at its initial value, so the reported reason is then empty.
    failure = std::current_exception();
  }
  // The scope's end reports a failed result, also when the back end threw.
  if (!result.isOk) AnalyticsHelper::LogAccountDeleteFailed(result.reason);
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

void LoginHelper::SendLoginLogEvent(const std::string& method) {
  AnalyticsHelper::LogEvent("login", ANALYTICS_TYPE::FIREBASE, StringParams{{"method", method}});
}
