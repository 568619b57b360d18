#pragma once
// The authentication back end that the login facade drives.
#include <functional>
#include <string>

#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"

class LoginHelperInstance {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  virtual ~LoginHelperInstance() = default;
  // Starts the start-up check; onSuccessLogin runs when a signed-in account is found.
  virtual void Initialize(std::function<void()> onSuccessLogin) = 0;
  // The back end holds a signed-in user.
  virtual bool IsLogin() const { return false; }
  virtual bool IsAnonymous() const { return false; }
  virtual std::string UniqueId() const { return ""; }
  // Re-authenticates the signed-in user and deletes the account.
  virtual engine::Task<ErrorReason> DeleteUser() { co_return ErrorReason::Fail("Not Logined"); }
  virtual void SignOut() {}
};

// The cloud authentication back end. On the desktop no account is ever signed in.
class FirebaseLoginHelperInstance : public LoginHelperInstance {
 public:
  void Initialize(std::function<void()> onSuccessLogin) override {
    onSuccessLogin_ = std::move(onSuccessLogin);
  }

 private:
  std::function<void()> onSuccessLogin_;
};
