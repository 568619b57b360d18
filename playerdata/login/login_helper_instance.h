#pragma once
// The authentication back end that the login facade drives.
#include <functional>
#include <optional>
#include <string>

#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"

class LoginBridge;

class LoginHelperInstance {
 public:
  using ErrorReason = ZarnPlatform::Diagnostics::ErrorReason;
  virtual ~LoginHelperInstance() = default;
  // The start-up check has ended, with or without success.
  virtual bool IsFinishedInitialize() const = 0;
  virtual void SetIsFinishedInitialize(bool value) = 0;
  // The start-up check reached the cloud account service.
  virtual bool IsSuccessInitialize() const = 0;
  virtual void SetIsSuccessInitialize(bool value) = 0;
  // The cloud account's id; none when nobody is signed in.
  virtual std::optional<std::string> UserId() const = 0;
  virtual bool IsLogin() const = 0;
  virtual bool IsAnonymous() const = 0;
  // Starts the start-up check; onSuccessLogin runs when a signed-in account is found.
  virtual void Initialize(std::function<void()> onSuccessLogin) = 0;
  // Logs in through the bridge and signs the cloud account in with its credential.
  virtual void Login(LoginBridge* loginBridge, std::function<void(bool)> callback) = 0;
  virtual void Logout() = 0;
  // loginBridge is none for an anonymous account.
  virtual engine::Task<ErrorReason> DeleteUser(LoginBridge* loginBridge) = 0;
};
