#pragma once
// Google sign-in through the native plug-in (GoogleSignIn); the login information is kept in
// protected storage under "GO_LB_INFO".
#include <functional>
#include <optional>
#include <string>

#include "playerdata/login/login_bridge.h"

class GoogleLoginBridge : public FirebaseLoginBridge {
 public:
  static constexpr const char* InfoKey = "GO_LB_INFO";

  struct LoginInfo {
    std::string email, id, idToken, serverAuthCode, displayName;
  };

  std::string BridgeName() const override { return bridgeName; }
  TYPE Type() const override { return TYPE::GOOGLE; }
  std::optional<std::string> UniqueId() override;
  void Login(std::function<void(bool)> callback) override;
  void Logout() override;
  void Reset() override;

  const std::optional<LoginInfo>& Info();
  void SetInfo(std::optional<LoginInfo> value);

  std::string bridgeName = "GOOGLE";

 private:
  std::optional<LoginInfo> info_;
  bool loaded_ = false;
};
