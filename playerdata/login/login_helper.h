#pragma once
// The login facade over one authentication back end and one bridge per login kind. Remembers
// the kind of the last successful login under "LH_LOGGEDIN_TYPE" and tells the rest of the game
// through its three events.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/task/task.h"
#include "foundation/core/event.h"
#include "playerdata/login/login_bridge.h"
#include "playerdata/login/login_helper_instance.h"

class LoginHelper {
 public:
  using ErrorReason = LoginHelperInstance::ErrorReason;
  static constexpr const char* anonymousBridgeName = "ANONYMOUS";
  static constexpr const char* LoggedInTypeKey = "LH_LOGGEDIN_TYPE";

  // Stores the back end and, when there is one, starts its start-up check at once.
  static void SetInstance(std::shared_ptr<LoginHelperInstance> instance);
  // A second bridge of the same type throws std::invalid_argument.
  static void AddLoginBridge(std::shared_ptr<LoginBridge> bridge);

  // The back end; without one the assertion "LoginHelperInstance is null", then none.
  static LoginHelperInstance* Instance();
  // The back end without the assertion (tools and reports).
  static LoginHelperInstance* instance();
  static bool IsFinishedInitialize();
  static bool IsLogin();
  static bool IsAnonymous();
  static std::string UserId();
  static LoginBridge::TYPE LoggedInType();
  // Written and saved at once.
  static void SetLoggedInType(LoginBridge::TYPE type);
  // None for NONE or a type without a bridge.
  static LoginBridge* GetLoginBridge(LoginBridge::TYPE type);
  static const std::map<LoginBridge::TYPE, std::shared_ptr<LoginBridge>>& loginBridges();
  // "" when not logged in (and when a signed-in, non-anonymous account holds no bridge);
  // "ANONYMOUS" / the profile's VID for an anonymous account; else the held bridge's.
  static std::string LoggedInBridgeName();
  static std::string LoggedInUniqueId();

  static void Login(LoginBridge::TYPE type, std::function<void(bool)> callback);
  static void Logout();
  static engine::Task<ErrorReason> DeleteUser();
  static void SendLoginLogEvent(const std::string& method);

  static foundation::Event<std::string, std::string>& OnSuccessLogin();
  static foundation::Event<>& OnSuccessLogout();
  static foundation::Event<std::string, std::string>& OnInitWithLoggedIn();

 private:
  static void OnStartWithLoggedIn();
};
