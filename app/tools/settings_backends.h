#pragma once
// Login and cloud-removal back ends that answer at once as scripted (the settings tool and its
// tests). A thrown answer throws from the call itself, as a failing SDK call would.
#include <stdexcept>
#include <string>

#include "playerdata/login/login_helper_instance.h"
#include "playerdata/sync/data_sync_helper.h"

namespace tools {

enum class ScriptedAnswer { Ok, Fail, Throw };

inline engine::Task<ZarnPlatform::Diagnostics::ErrorReason> ScriptedResult(bool ok, std::string why) {
  using Reason = ZarnPlatform::Diagnostics::ErrorReason;
  co_return ok ? Reason::Ok() : Reason::Fail(std::move(why));
}

class ScriptedLogin : public LoginHelperInstance {
 public:
  bool signedIn = false;
  std::string uid = "user-1";
  ScriptedAnswer deleteAnswer = ScriptedAnswer::Ok;
  int deletes = 0;

  void Initialize(std::function<void()>) override {}
  bool IsLogin() const override { return signedIn; }
  std::string UniqueId() const override { return signedIn ? uid : ""; }
  engine::Task<ErrorReason> DeleteUser() override {
    ++deletes;
    if (deleteAnswer == ScriptedAnswer::Throw) throw std::runtime_error("the login back end threw");
    return ScriptedResult(deleteAnswer == ScriptedAnswer::Ok, "delete user failed");
  }
  void SignOut() override { signedIn = false; }
};

class ScriptedSync : public DataSyncHelperInstance {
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
