#pragma once
// The cloud authentication back end: its start-up check waits for the cloud SDK's dependency
// check and for the network and picks up an account still signed in; a login asks a bridge for
// a credential and signs the cloud account in with it (or links it to the signed-in account);
// a deletion re-authenticates first.
#include <functional>
#include <optional>
#include <string>

#include "playerdata/login/login_bridge.h"
#include "playerdata/login/login_helper_instance.h"
#include "sdk/cloud/auth.h"

class FirebaseLoginHelperInstance : public LoginHelperInstance {
 public:
  // Reachability looks before the start-up check or a login gives up, one second apart.
  static constexpr int kReachabilityWaits = 16;

  bool IsFinishedInitialize() const override { return isFinishedInitialize_; }
  void SetIsFinishedInitialize(bool value) override { isFinishedInitialize_ = value; }
  bool IsSuccessInitialize() const override { return isSuccessInitialize_; }
  void SetIsSuccessInitialize(bool value) override { isSuccessInitialize_ = value; }
  std::optional<std::string> UserId() const override;
  bool IsLogin() const override { return user.has_value(); }
  bool IsAnonymous() const override { return user && user->isAnonymous; }

  void Initialize(std::function<void()> onSuccessLogin) override;
  void Login(LoginBridge* loginBridge, std::function<void(bool)> callback) override;
  void LoginWithCredential(const sdk::cloud::Credential& credential, std::function<void(bool)> callback);
  void Logout() override;
  engine::Task<ErrorReason> DeleteUser(LoginBridge* loginBridge) override;
  engine::Task<ErrorReason> ReloginForDeleteUser(LoginBridge* loginBridge);

  std::function<void()> OnSuccessLoginCallback;
  std::optional<sdk::cloud::AuthUser> user;
  sdk::cloud::FirebaseAuth* auth = nullptr;

 private:
  bool isFinishedInitialize_ = false;
  bool isSuccessInitialize_ = false;

  engine::Task<> CoInitialize();
  engine::Task<> CoLogin(LoginBridge* loginBridge, std::function<void(bool)> callback);
  engine::Task<> CoLoginWithCredential(sdk::cloud::Credential credential, std::function<void(bool)> callback);
  engine::Task<bool> LoginWithCredentialAsync(sdk::cloud::Credential credential);
};
