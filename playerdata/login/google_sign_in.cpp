/*
 * Bridges the Java sign-in plug-in, which answers by messages, to a callback with a result. SignIn
 * starts a routine that calls the plug-in and then yields while IsConnecting is up; a message
 * handler records the outcome in Error and lowers the flag, and the routine turns Error into a
 * Result. The account getters and the other calls go straight through _interface to static Java
 * methods.
 */
#include "playerdata/login/google_sign_in.h"

#include <any>

#include "engine/android/java_bridge.h"
#include "engine/core/log.h"
#include "foundation/runtime/debugger.h"
#include "sdk/android/google_sign_in_plugin.h"

namespace {

using engine::Log;

// The pointer form of any_cast gives null instead of throwing, so a payload that is not a string
// becomes an empty text.
std::string Text(const std::any& a) {
  auto* s = std::any_cast<std::string>(&a);
  return s ? *s : std::string();
}

engine::android::AndroidJavaClass Plugin() {
  return engine::android::AndroidJavaClass(sdk::android::kGoogleSignInPluginClass);
}

}  // namespace

void GoogleSignIn::Awake() {
  // The base registers this object and runs the one-time initialization; the handlers for the
  // plug-in's three answers are added afterwards.
  SignInSingletonComponent<GoogleSignIn>::Awake();
  OnMessage("OnSignInSuccessed", [this](const std::any&) { OnSignInSuccessed(); });
  OnMessage("OnSignInFailed", [this](const std::any& a) { OnSignInFailed(Text(a)); });
  OnMessage("OnSignInUserCancel", [this](const std::any&) { OnSignInUserCancel(); });
}

void GoogleSignIn::OnInitialize() {
  Log::Info("GoogleSignIn::OnInitialize");
  SignInSingletonComponent<GoogleSignIn>::OnInitialize();
  // The calls below use _interface without a null check, so it must be attached before any of
  // them. The game object holds the component.
  _interface = gameObject()->AddComponent<GoogleSignInAndroid>();
}

void GoogleSignIn::SignIn(std::function<void(Result)> callback) {
  Log::Info("GoogleSignIn::SignIn");
  StartCoroutine(CoSignIn(std::move(callback)), "CoSignIn");
}

engine::Routine GoogleSignIn::CoSignIn(std::function<void(Result)> callback) {
  Log::Info("GoogleSignIn::CoSignIn");
  _interface->SignIn();
  IsConnecting = true;
  while (IsConnecting) co_yield nullptr;
  const Result r = GetResult();
  if (callback) callback(r);
}

void GoogleSignIn::SignOut() {
  Log::Info("GoogleSignIn::SignOut");
  _interface->SignOut();
}

void GoogleSignIn::SetDebugMode(bool isEnable) {
  Log::Info("GoogleSignIn::SetDebugMode");
  _interface->SetDebugMode(isEnable);
}

std::string GoogleSignIn::Email() { return _interface->Email(); }
std::string GoogleSignIn::Id() { return _interface->Id(); }
std::string GoogleSignIn::IdToken() { return _interface->IdToken(); }
std::string GoogleSignIn::ServerAuthCode() { return _interface->ServerAuthCode(); }
std::string GoogleSignIn::DisplayName() { return _interface->DisplayName(); }

void GoogleSignIn::OnSignInSuccessed() {
  Log::Info("GoogleSignIn::OnSignInSuccessed");
  Error.reset();
  IsConnecting = false;
}

void GoogleSignIn::OnSignInFailed(const std::string& message) {
  Log::Info("GoogleSignIn::OnSignInFailed");
  Error = message;
  IsConnecting = false;
}

void GoogleSignIn::OnSignInUserCancel() {
  Log::Info("GoogleSignIn::OnSignInUserCancel");
  IsConnecting = false;
  // This exact text is the marker GetResult compares with to tell a cancel from a failure, so both
  // places must change together.
  Error = "User Cancel";
}

GoogleSignIn::Result GoogleSignIn::GetResult() {
  using Debugger = ZarnPlatform::Diagnostics::Debugger;
  Log::Info("GoogleSignIn::GetResult");
  // Presence decides, not content: a failure with an empty message still gives FAILED.
  if (!Error) {
    Debugger::Log("GoogleSignIn::GetResult::Success");
    return {STATE::SUCCEED, ""};
  }
  if (*Error == "User Cancel") {
    Debugger::Log("GoogleSignIn::GetResult::CANCEL");
    return {STATE::CANCEL, *Error};
  }
  Debugger::Log("GoogleSignIn::GetResult::FAILED");
  return {STATE::FAILED, *Error};
}

// Nothing is cached on this side; each getter asks the plug-in for the value it holds at that
// moment.
std::string GoogleSignInAndroid::Email() { return Plugin().CallStatic<std::string>("getEmail"); }
std::string GoogleSignInAndroid::Id() { return Plugin().CallStatic<std::string>("getId"); }
std::string GoogleSignInAndroid::IdToken() { return Plugin().CallStatic<std::string>("getIdToken"); }
std::string GoogleSignInAndroid::ServerAuthCode() { return Plugin().CallStatic<std::string>("getServerAuthCode"); }
std::string GoogleSignInAndroid::DisplayName() { return Plugin().CallStatic<std::string>("getDisplayName"); }
// Gives no result itself; the outcome comes later as one of the messages registered in
// GoogleSignIn::Awake.
void GoogleSignInAndroid::SignIn() { Plugin().CallStatic("signIn"); }
void GoogleSignInAndroid::SignOut() { Plugin().CallStatic("signOut"); }
void GoogleSignInAndroid::SetDebugMode(bool isEnable) { Plugin().CallStatic("setDebugMode", isEnable); }

// Sends no answer message, so a CoSignIn running on this interface would keep waiting.
void GoogleSignInMock::SignIn() { Log::Info("GoogleSignInMock::SignIn (print log only)"); }
void GoogleSignInMock::SignOut() { Log::Info("GoogleSignInMock::SignOut (print log only)"); }
void GoogleSignInMock::SetDebugMode(bool) { Log::Info("GoogleSignInMock::SetDebugMode (print log only)"); }
