#pragma once
// The login facade over one authentication back end and one bridge per login kind.
#include <map>
#include <memory>
#include <string>

#include "engine/task/task.h"

#include "playerdata/login/login_bridge.h"
#include "playerdata/login/login_helper_instance.h"

class LoginHelper {
 public:
  // Stores the back end and, when there is one, starts its initialisation at once.
  static void SetInstance(std::shared_ptr<LoginHelperInstance> instance);
  // A second bridge of the same type throws std::invalid_argument.
  static void AddLoginBridge(std::shared_ptr<LoginBridge> bridge);

  static LoginHelperInstance* instance();
  // None for NONE or a type without a bridge.
  static LoginBridge* GetLoginBridge(LoginBridge::TYPE type);
  static const std::map<LoginBridge::TYPE, std::shared_ptr<LoginBridge>>& loginBridges();

  // The back end reports a signed-in user.
  static bool IsLogin();
  // The login type held since the last sign-in (NONE after a sign-out).
  static LoginBridge::TYPE LoggedInType();
  static void SetLoggedInType(LoginBridge::TYPE type);
  // The held type's bridge name and the back end's user id; empty when there is none.
  static std::string LoggedInBridgeName();
  static std::string LoggedInUniqueId();
  // "Not Logined" without a signed-in user, "None LoginType" when the held type is NONE and the
  // user is not anonymous, else the back end's answer.
  static engine::Task<LoginHelperInstance::ErrorReason> DeleteUser();
  static void Logout();

 private:
  static void OnSuccessLogin();
};
