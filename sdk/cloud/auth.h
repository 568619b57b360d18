#pragma once
// Stand-in of the cloud SDK's authentication service. The signed-in user belongs to the device,
// not to one run: it lives in an AuthDevice that the caller owns and hands to every world of the
// device (a world without one gets a device of its own). Sign-in, link, re-authentication and
// deletion answer on the next frame as scripted, in call order; the last answer repeats
// (default: ok). A credential names its provider and token; the provider side resolves the
// token to the social id it was issued for, and a signed-in account is "cu-" + that id.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/task.h"

namespace sdk::cloud {

struct AuthUser {
  std::string userId, displayName;
  bool isAnonymous = false;
};

struct Credential {
  std::string provider;  // "facebook" or "google"
  std::string token;
};

// What one device keeps across runs: its signed-in user and the tokens its providers issued.
struct AuthDevice {
  std::optional<AuthUser> user;
  std::map<std::string, std::pair<std::string, std::string>> issued;  // provider:token -> social id, name
};

// How an operation ended: canceled, faulted (an aggregate failure with inner messages) or done.
struct AuthOutcome {
  enum class Status { Completed, Canceled, Faulted };
  Status status = Status::Completed;
  std::string error;               // the aggregate's text when faulted
  std::vector<std::string> inner;  // its inner failures' messages
  std::optional<AuthUser> user;
};

struct AuthAnswer {
  enum class Kind { Ok, Cancel, Fail };
  Kind kind = Kind::Ok;
  std::string text;  // the failure's message
};

class FirebaseAuth {
 public:
  static FirebaseAuth& DefaultInstance();

  // Script.
  std::vector<AuthAnswer> answers;
  // Observer of every call: (operation, arguments). Credentials pass as provider and raw token.
  std::function<void(const std::string&, const std::vector<std::string>&)> onCall;

  void UseDevice(std::shared_ptr<AuthDevice> device) { device_ = std::move(device); }
  AuthDevice& device();
  // The provider side: a token issued for a social id (and display name).
  void Issue(const Credential& credential, const std::string& socialId, const std::string& name);

  std::optional<AuthUser> CurrentUser();
  engine::Task<AuthOutcome> SignInWithCredentialAsync(Credential credential);
  engine::Task<AuthOutcome> LinkWithCredentialAsync(Credential credential);
  engine::Task<AuthOutcome> ReauthenticateAsync(Credential credential);
  engine::Task<AuthOutcome> DeleteAsync();
  void SignOut();

 private:
  std::shared_ptr<AuthDevice> device_;
  size_t next_ = 0;
  AuthAnswer NextAnswer();
  void Called(const std::string& op, const std::vector<std::string>& args = {}) {
    if (onCall) onCall(op, args);
  }
};

}  // namespace sdk::cloud
