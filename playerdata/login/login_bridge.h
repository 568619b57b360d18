#pragma once
// One social login kind.
#include <string>

class LoginBridge {
 public:
  enum class TYPE : int { NONE = 0, FACEBOOK = 1, APPLE = 2, GOOGLE = 3 };
  virtual ~LoginBridge() = default;
  virtual std::string BridgeName() const = 0;
  virtual TYPE Type() const = 0;
};

class FacebookLoginBridge : public LoginBridge {
 public:
  std::string BridgeName() const override { return "FACEBOOK"; }
  TYPE Type() const override { return TYPE::FACEBOOK; }
};

class AppleLoginBridge : public LoginBridge {
 public:
  std::string BridgeName() const override { return "APPLE"; }
  TYPE Type() const override { return TYPE::APPLE; }
};

class GoogleLoginBridge : public LoginBridge {
 public:
  std::string BridgeName() const override { return "GOOGLE"; }
  TYPE Type() const override { return TYPE::GOOGLE; }
};
