#pragma once
// The game's thin wrapper over the login facade for the sync flow, the settings pop-up and the
// hub: the start-up and sign-in states, Facebook and Apple logins that remember the kind and the
// cloud account's user id.
#include <functional>

#include "playerdata/login/login_helper.h"

class LoginManager {
 public:
  static constexpr const char* ConnectTypeKey = "connecttype";     // 1 Facebook, 2 Apple
  static constexpr const char* SyncIdKey = "FIREBASE_SYNC_ID";     // the cloud user id of the last login

  // The login facade has finished its start-up check.
  static bool IsInitialized() { return LoginHelper::IsFinishedInitialize(); }
  static bool IsLoggedIn() { return LoginHelper::IsLogin() && LoginHelper::LoggedInType() != LoginBridge::TYPE::NONE; }
  static void Logout() { LoginHelper::Logout(); }
  // On success "connecttype" is stored; either way the cloud user id is stored and proposed as
  // the custom sync id; the callback gets the outcome once.
  static void LoginWithFacebook(std::function<void(bool)> callback);
  static void LoginWithApple(std::function<void(bool)> callback);
  static void SaveLoginInfo();
};
