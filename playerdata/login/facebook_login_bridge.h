#pragma once
// Facebook login through the social SDK; the login information is kept in protected storage
// under "FB_LB_INFO".
#include <functional>
#include <optional>
#include <string>

#include "playerdata/login/login_bridge.h"

class FacebookLoginBridge : public FirebaseLoginBridge {
 public:
  static constexpr const char* InfoKey = "FB_LB_INFO";
  static constexpr const char* PictureRequest = "me/picture?type=normal&redirect=false";

  struct LoginInfo {
    std::string token, userId;
    std::optional<std::string> picture;
  };

  std::string BridgeName() const override { return bridgeName; }
  TYPE Type() const override { return TYPE::FACEBOOK; }
  std::optional<std::string> UniqueId() override;
  void Login(std::function<void(bool)> callback) override;
  void Logout() override;
  void Reset() override;

  // Loaded on first read; setting keeps and saves it (none saves nothing).
  const std::optional<LoginInfo>& Info();
  void SetInfo(std::optional<LoginInfo> value);

  std::string bridgeName = "FACEBOOK";
  std::function<void(bool)> OnCompleteLogin;

 private:
  std::optional<LoginInfo> info_;
  bool loaded_ = false;
};
