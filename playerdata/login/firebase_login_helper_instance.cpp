/*
 * Runs cloud sign-in as detached coroutines that report through callbacks and two flags.
 * CoInitialize sets the finished flag on each of its exits and the success flag only at its end;
 * CoLogin polls both before it asks a bridge for a credential. That credential is linked to the
 * current cloud account if there is one, and otherwise signs in. The user field mirrors the
 * signed-in account, and IsLogin and UserId answer from it. DeleteUser logs in again through the
 * bridge before it deletes.
 */
#include "playerdata/login/firebase_login_helper_instance.h"

#include <memory>
#include <stdexcept>

#include "engine/net/web_request.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"
#include "playerdata/login/login_helper.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using ZarnPlatform::FirebaseInitializer;
using Status = sdk::cloud::AuthOutcome::Status;

// A faulted SDK operation: an aggregate of inner failures.
class AggregateFailure : public std::runtime_error {
 public:
  explicit AggregateFailure(const sdk::cloud::AuthOutcome& o)
      : std::runtime_error(Message(o)), text(o.error), inner(o.inner) {}
  std::string text;
  std::vector<std::string> inner;

 private:
  // Strips the leading type name, so "System.AggregateException: no network" gives what() as "no
  // network"; text keeps the full form.
  static std::string Message(const sdk::cloud::AuthOutcome& o) {
    const std::string lead = "System.AggregateException: ";
    return o.error.starts_with(lead) ? o.error.substr(lead.size()) : o.error;
  }
};

// Throws the outcome's failure; gives its user when done.
std::optional<sdk::cloud::AuthUser> Unwrap(const sdk::cloud::AuthOutcome& o) {
  if (o.status == Status::Canceled) throw engine::OperationCanceled();
  if (o.status == Status::Faulted) throw AggregateFailure(o);
  return o.user;
}

bool Reachable() {
  return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable;
}

// Looks at once, then after each of up to kReachabilityWaits one-second waits.
engine::Task<bool> WaitForReachability() {
  for (int waits = 0;; ++waits) {
    if (Reachable()) co_return true;
    // Tested after the look, so with 16 waits there are 17 looks, and false comes after about 16
    // seconds.
    if (waits == FirebaseLoginHelperInstance::kReachabilityWaits) co_return false;
    auto second = engine::Delay(1.0);
    co_await second;
  }
}

// Shared by a callback and the coroutine waiting for it. done is separate from value because false
// is a valid answer and must also end the wait.
struct Completion {
  bool done = false, value = false;
};

}  // namespace

std::optional<std::string> FirebaseLoginHelperInstance::UserId() const {
  if (!user) return std::nullopt;
  return user->userId;
}

void FirebaseLoginHelperInstance::Initialize(std::function<void()> onSuccessLogin) {
  // The first callback given is kept; a later call starts another check but does not replace it.
  if (!OnSuccessLoginCallback) OnSuccessLoginCallback = std::move(onSuccessLogin);
  CoInitialize().Forget();
}

engine::Task<> FirebaseLoginHelperInstance::CoInitialize() {
  auto first = engine::NextFrame();
  co_await first;
  // Polls once a frame without a time limit; the cloud SDK is not touched until its dependency
  // check has ended.
  while (!FirebaseInitializer::FinishedCheckFirebase()) {
    auto frame = engine::NextFrame();
    co_await frame;
  }
  if (!FirebaseInitializer::CheckAndFixedFirebase()) {
    Debugger::Error("FirebaseInitializer.CheckAndFixedFirebase == false");
    // Finished without success is the state that makes the next login start a new check, here and
    // at the other early exits.
    isFinishedInitialize_ = true;
    co_return;
  }
  if (!co_await WaitForReachability()) {
    isFinishedInitialize_ = true;
    co_return;
  }
  try {
    if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
    user = auth->CurrentUser();
    // The success callback runs only for an account the SDK still had signed in, and before the
    // flags below are set. With no such account the check still succeeds and user stays empty.
    if (user) {
      auto* context = PlatformContext::Instance();
      // An account restored from an earlier installation is signed out.
      if (context && context->isFirstRun) Logout();
      else if (OnSuccessLoginCallback) OnSuccessLoginCallback();
    }
  } catch (const std::exception& e) {
    Debugger::Assert(false, foundation::Format("FirebaseLoginHelperInstance.CoInitialize exception. {0}", e.what()));
    isFinishedInitialize_ = true;
    co_return;
  }
  isFinishedInitialize_ = true;
  isSuccessInitialize_ = true;
}

void FirebaseLoginHelperInstance::Login(LoginBridge* loginBridge, std::function<void(bool)> callback) {
  CoLogin(loginBridge, std::move(callback)).Forget();
}

// Precondition: loginBridge is not null and outlives the login, because it is used without a check
// and again in later callbacks. The callback may be empty, since done tests it.
engine::Task<> FirebaseLoginHelperInstance::CoLogin(LoginBridge* loginBridge, std::function<void(bool)> callback) {
  auto done = [callback](bool ok) {
    if (callback) callback(ok);
  };
  auto first = engine::NextFrame();
  co_await first;
  // The flags of an earlier failed check stay while a new one runs: the attempt that starts a
  // new check ends with false, whichever of the two routines resumes first; a later attempt
  // uses the new check's outcome.
  const bool restarted = isFinishedInitialize_ && !isSuccessInitialize_;
  if (restarted) Initialize(OnSuccessLoginCallback);
  auto second = engine::NextFrame();
  co_await second;
  // Waits only while the first check is still running. After a restart the old finished flag is
  // still up, so the loop is passed at once and the attempt ends with false below.
  while (!isSuccessInitialize_ && !isFinishedInitialize_) {
    auto frame = engine::NextFrame();
    co_await frame;
  }
  if (restarted || !isSuccessInitialize_) {
    done(false);
    co_return;
  }
  // Looked at again because the network may have gone since the start-up check.
  if (!co_await WaitForReachability()) {
    done(false);
    co_return;
  }
  loginBridge->Login([this, loginBridge, done](bool result) {
    auto* bridge = dynamic_cast<FirebaseLoginBridge*>(loginBridge);
    // Only a FirebaseLoginBridge carries a credential, so a bridge of another kind fails here even
    // if its own login succeeded.
    if (!result || !bridge || !bridge->Credential()) {
      done(false);
      return;
    }
    const sdk::cloud::Credential credential = *bridge->Credential();
    if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
    // With an account already signed in, for example an anonymous one, the credential is added to
    // that account, so its user id is kept; a plain sign-in could switch to another account.
    if (auth->CurrentUser()) {
      // Everything the coroutine needs comes in as parameters, which are copied into its frame.
      // Captures would live in the temporary lambda object, which is gone once the first
      // suspension returns here.
      [](FirebaseLoginHelperInstance* self, sdk::cloud::Credential c, std::function<void(bool)> cb) -> engine::Task<> {
        auto task = self->auth->LinkWithCredentialAsync(c);
        const sdk::cloud::AuthOutcome o = co_await task;
        if (o.status == Status::Canceled) {
          Debugger::Error("LinkWithCredentialAsync was canceled.");
          cb(false);
        } else if (o.status == Status::Faulted) {
          Debugger::Error("LinkWithCredentialAsync encountered an error: " + o.error);
          cb(false);
        } else {
          self->user = o.user;
          Debugger::Verbose("Credentials successfully linked to Firebase name: " + (o.user ? o.user->displayName : "") +
                            " userid: " + (o.user ? o.user->userId : ""));
          cb(true);
        }
      }(this, credential, done).Forget();
      return;
    }
    LoginWithCredential(credential, [loginBridge, done](bool r) {
      if (!r) {
        Debugger::Verbose("FirebaseLoginHelper :: LoginWithCredential Fail !!");
        // Drops the bridge's saved login; otherwise its next Login would answer from it with the
        // same refused token instead of asking the provider.
        loginBridge->Reset();
        done(false);
        return;
      }
      done(true);
    });
  });
}

void FirebaseLoginHelperInstance::LoginWithCredential(const sdk::cloud::Credential& credential,
                                                      std::function<void(bool)> callback) {
  CoLoginWithCredential(credential, std::move(callback)).Forget();
}

// Takes the credential by value because the frame outlives the reference the caller passed to
// LoginWithCredential.
engine::Task<> FirebaseLoginHelperInstance::CoLoginWithCredential(sdk::cloud::Credential credential,
                                                                  std::function<void(bool)> callback) {
  if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
  auto task = auth->SignInWithCredentialAsync(credential);
  const sdk::cloud::AuthOutcome o = co_await task;
  if (o.status == Status::Canceled) {
    Debugger::Error("SignInWithCredentialAsync was canceled.");
    if (callback) callback(false);
  } else if (o.status == Status::Faulted) {
    // The kind of failure is told from its text; only an aggregate has its inner failures logged
    // one by one.
    if (o.error.find("Aggregate") != std::string::npos) {
      Debugger::Error("SignInWithCredentialAsync encountered an Aggregate Exception: " + o.error);
      for (auto& inner : o.inner) Debugger::Error("SignInWithCredentialAsync encountered an inner Exception: " + inner);
    } else {
      Debugger::Error("SignInWithCredentialAsync encountered an error: " + o.error);
    }
    if (callback) callback(false);
  } else {
    // Set before the callback, so that IsLogin and UserId already describe the new account inside
    // it.
    user = o.user;
    Debugger::Verbose("FirebaseLoginHelper.LoginWithCredential User signed in successfully: " +
                      (user ? user->displayName : "") + " userid: " + (user ? user->userId : ""));
    if (callback) callback(true);
  }
}

// Makes the callback form awaitable. The state is held by shared pointer from both the callback
// and the wait condition, so it lives as long as either needs it.
engine::Task<bool> FirebaseLoginHelperInstance::LoginWithCredentialAsync(sdk::cloud::Credential credential) {
  auto state = std::make_shared<Completion>();
  LoginWithCredential(credential, [state](bool ok) { *state = {true, ok}; });
  auto wait = engine::WaitUntil([state] { return state->done; });
  co_await wait;
  co_return state->value;
}

// Ends the cloud session only; the login a bridge has saved stays until that bridge's own Reset or
// Logout.
void FirebaseLoginHelperInstance::Logout() {
  user.reset();
  if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
  auth->SignOut();
}

// Relogin, then delete, then clear user. Each failure comes back as a result with a reason, and
// user is cleared only once the deletion has succeeded.
engine::Task<LoginHelperInstance::ErrorReason> FirebaseLoginHelperInstance::DeleteUser(LoginBridge* loginBridge) {
  ErrorReason result{false, ""};
  Debugger::Verbose("FirebaseLoginHelper.DeleteUser");
  if (!user) {
    result.reason = "Not Logined";
    co_return result;
  }
  try {
    Debugger::Verbose("FirebaseLoginHelper.DeleteUser. Relogin");
    // Firebase refuses to delete an account whose last sign-in is too old, so a fresh login has to
    // come first.
    result = co_await ReloginForDeleteUser(loginBridge);
    if (!result.isOk) co_return result;
    // Read after the relogin, which may have put another value into user; copied because user is
    // cleared before the last log line.
    const std::string id = user ? user->userId : "";
    Debugger::Verbose("FirebaseLoginHelper.DeleteUserAsync. userid: " + id);
    if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
    auto task = auth->DeleteAsync();
    Unwrap(co_await task);
    user.reset();
    Debugger::Verbose("FirebaseLoginHelper.DeleteUserAsync success. userid: " + id);
    co_return ErrorReason::Ok();
  } catch (const AggregateFailure& e) {
    std::string reason = e.what();
    for (auto& inner : e.inner) {
      // Each inner failure adds one line to the reason, such as "FirebaseException. token
      // expired".
      reason += foundation::Format("{0}. {1}\n", "FirebaseException", inner);
      Debugger::Error("FirebaseLoginHelper.DeleteUser failed exception " + inner + ", " + Debugger::BuildStackTrace(0) + ".");
    }
    Debugger::Error("FirebaseLoginHelper.DeleteUser failed exception " + reason + ".");
    co_return ErrorReason{false, reason};
  } catch (const std::exception& e) {
    co_return ErrorReason{false, e.what()};
  }
}

engine::Task<LoginHelperInstance::ErrorReason> FirebaseLoginHelperInstance::ReloginForDeleteUser(LoginBridge* loginBridge) {
  if (!loginBridge) co_return ErrorReason::Ok();  // anonymous account
  if (LoginHelper::LoggedInType() == LoginBridge::TYPE::APPLE) LoginHelper::Logout();
  auto state = std::make_shared<Completion>();
  // A bridge with a saved login calls back inside this call; the state is then already done and
  // the wait below ends without a provider dialog.
  loginBridge->Login([state](bool ok) { *state = {true, ok}; });
  Debugger::Verbose("FirebaseLoginHelper.DeleteUser. Relogin Done");
  auto wait = engine::WaitUntil([state] { return state->done; });
  co_await wait;
  if (!state->value) co_return ErrorReason{false, "Login Failed"};
  Debugger::Verbose("FirebaseLoginHelper.DeleteUser. Check Credential");
  auto* bridge = dynamic_cast<FirebaseLoginBridge*>(loginBridge);
  if (!bridge || !bridge->Credential()) co_return ErrorReason{false, "Null Credential"};
  const sdk::cloud::Credential credential = *bridge->Credential();
  Debugger::Verbose("FirebaseLoginHelper.DeleteUser. Reauthenticate");
  // Decided only now, after the possible Apple logout. A login still in place is reauthenticated,
  // and a failure there is thrown to DeleteUser; without one the credential signs in anew, which
  // also sets user.
  if (LoginHelper::IsLogin()) {
    if (!auth) auth = &sdk::cloud::FirebaseAuth::DefaultInstance();
    auto task = auth->ReauthenticateAsync(credential);
    Unwrap(co_await task);
    co_return ErrorReason::Ok();
  }
  if (!co_await LoginWithCredentialAsync(credential)) co_return ErrorReason{false, "FirebaseLogin Failed"};
  co_return ErrorReason::Ok();
}
