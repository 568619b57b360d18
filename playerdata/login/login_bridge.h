#pragma once
// One social login kind: obtains a credential, remembers the player's login information.
#include <functional>
#include <optional>
#include <string>

#include "sdk/cloud/auth.h"

class LoginBridge {
 public:
  enum class TYPE : int { NONE = 0, FACEBOOK = 1, APPLE = 2, GOOGLE = 3 };
  static std::string TypeName(TYPE type);

  virtual ~LoginBridge() = default;
  virtual std::string BridgeName() const = 0;
  virtual TYPE Type() const = 0;
  // The player's id at the social service from the saved login information; none without it.
  virtual std::optional<std::string> UniqueId() = 0;
  // Calls back once with the outcome; interactive only when nothing is saved.
  virtual void Login(std::function<void(bool)> callback) = 0;
  // Forgets the saved information and logs out of the social service.
  virtual void Logout() = 0;
  // Forgets the saved information only.
  virtual void Reset() = 0;
  virtual std::string GetAccessToken() { return ""; }
};

// A bridge whose successful login leaves a credential for the cloud account.
class FirebaseLoginBridge : public LoginBridge {
 public:
  const std::optional<sdk::cloud::Credential>& Credential() const { return credential_; }

 protected:
  std::optional<sdk::cloud::Credential> credential_;
};
