/*
 * Runs Facebook and Apple logins through the login facade and records their outcome in the
 * preferences. Both share one helper, whose completion step stores the connect type on success,
 * passes the user id on to data sync and then answers the caller.
 */
#include "playerdata/login/login_manager.h"

#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "playerdata/sync/data_sync_helper.h"

namespace {

void LoginAs(LoginBridge::TYPE type, int connectType, std::function<void(bool)> callback) {
  auto done = [connectType, callback](bool ok) {
    if (ok) {
      engine::PlayerPrefs::SetInt(LoginManager::ConnectTypeKey, connectType);
      engine::PlayerPrefs::Save();
    }
    // Comes before the callback, so a caller that starts syncing there finds the id already stored
    // and proposed.
    LoginManager::SaveLoginInfo();
    if (callback) callback(ok);
  };
  try {
    LoginHelper::Login(type, done);
  } catch (const std::exception& e) {
    Ombrix::Diagnostics::Debugger::Error(std::string("LoginManager: the login could not start: ") + e.what());
    if (callback) callback(false);
  }
}

}  // namespace

void LoginManager::LoginWithFacebook(std::function<void(bool)> callback) {
  LoginAs(LoginBridge::TYPE::FACEBOOK, 1, std::move(callback));
}

void LoginManager::LoginWithApple(std::function<void(bool)> callback) {
  LoginAs(LoginBridge::TYPE::APPLE, 2, std::move(callback));
}

void LoginManager::SaveLoginInfo() {
  const std::string userId = LoginHelper::UserId();
  engine::PlayerPrefs::SetString(SyncIdKey, userId);
  engine::PlayerPrefs::Save();
  DataSyncHelper::SetCustomSyncId(userId);
}
