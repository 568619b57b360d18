#pragma once
// Login and cloud-removal back ends that answer at once as scripted (the settings tool and its
// tests). A thrown answer throws from the call itself, as a failing SDK call would.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "playerdata/login/login_bridge.h"
#include "playerdata/login/login_helper_instance.h"
#include "playerdata/sync/data_sync_helper.h"

namespace tools {

enum class ScriptedAnswer { Ok, Fail, Throw };

inline engine::Task<ZarnPlatform::Diagnostics::ErrorReason> ScriptedResult(bool ok, std::string why) {
  using Reason = ZarnPlatform::Diagnostics::ErrorReason;
  co_return ok ? Reason::Ok() : Reason::Fail(std::move(why));
}

// A bridge that answers as scripted; its unique id is the back end's user id while signed in.
class ScriptedBridge : public FirebaseLoginBridge {
 public:
  ScriptedBridge(TYPE type, std::string name, const bool* signedIn, const std::string* uid)
      : type_(type), name_(std::move(name)), signedIn_(signedIn), uid_(uid) {}
  std::string BridgeName() const override { return name_; }
  TYPE Type() const override { return type_; }
  std::optional<std::string> UniqueId() override {
    if (!*signedIn_) return std::nullopt;
    return *uid_;
  }
  void Login(std::function<void(bool)> callback) override { callback(true); }
  void Logout() override {}
  void Reset() override {}

 private:
  TYPE type_;
  std::string name_;
  const bool* signedIn_;
  const std::string* uid_;
};

class ScriptedLogin : public LoginHelperInstance {
 public:
  bool signedIn = false;
  std::string uid = "user-1";
  ScriptedAnswer deleteAnswer = ScriptedAnswer::Ok;
  int deletes = 0;
  bool finished = true, success = true;
  bool loginAnswer = true;  // what a login answers

  // A scripted bridge of the type bound to this back end's sign-in state.
  std::shared_ptr<ScriptedBridge> Bridge(LoginBridge::TYPE type) {
    return std::make_shared<ScriptedBridge>(type, LoginBridge::TypeName(type), &signedIn, &uid);
  }

  bool IsFinishedInitialize() const override { return finished; }
  void SetIsFinishedInitialize(bool v) override { finished = v; }
  bool IsSuccessInitialize() const override { return success; }
  void SetIsSuccessInitialize(bool v) override { success = v; }
  std::optional<std::string> UserId() const override {
    if (!signedIn) return std::nullopt;
    return uid;
  }
  void Initialize(std::function<void()>) override {}
  bool IsLogin() const override { return signedIn; }
  bool IsAnonymous() const override { return false; }
  void Login(LoginBridge*, std::function<void(bool)> callback) override {
    signedIn = signedIn || loginAnswer;
    if (callback) callback(loginAnswer);
  }
  engine::Task<ErrorReason> DeleteUser(LoginBridge*) override {
    ++deletes;
    if (deleteAnswer == ScriptedAnswer::Throw) throw std::runtime_error("the login back end threw");
    return ScriptedResult(deleteAnswer == ScriptedAnswer::Ok, "delete user failed");
  }
  void Logout() override { signedIn = false; }
};

class ScriptedSync : public MockDataSyncHelperInstance {
 public:
  ScriptedAnswer removeAnswer = ScriptedAnswer::Ok;
  int removes = 0;

  engine::Task<ErrorReason> RemoveUserData(std::string, std::string, std::string) override {
    ++removes;
    if (removeAnswer == ScriptedAnswer::Throw) throw std::runtime_error("the cloud back end threw");
    return ScriptedResult(removeAnswer == ScriptedAnswer::Ok, "remove user data failed");
  }
};

}  // namespace tools
