#pragma once
// The login facade over one authentication back end and one bridge per login kind.
#include <map>
#include <memory>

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

 private:
  static void OnSuccessLogin();
};
