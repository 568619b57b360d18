#pragma once
// The login facade's start-up state. Least form: the start-up attempt counts as finished unless
// told otherwise; being signed in is a signed-in cloud account with a login type other than NONE.
#include "engine/core/world.h"
#include "playerdata/login/login_helper.h"

class LoginManager {
 public:
  static bool IsInitialized() { return S().initialized; }
  static void SetInitialized(bool value) { S().initialized = value; }
  static bool IsLoggedIn() { return LoginHelper::IsLogin() && LoginHelper::LoggedInType() != LoginBridge::TYPE::NONE; }
  static void Logout() { LoginHelper::Logout(); }

 private:
  struct Statics {
    bool initialized = true;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
