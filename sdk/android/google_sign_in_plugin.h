#pragma once
// Stand-in of the maker's native Google sign-in plug-in "com.zarnplatform.GoogleSignIn.
// GoogleSignInPlugin": static getters of the signed-in account, signIn (answered on the next
// frame by an engine message to the object "GoogleSignIn": OnSignInSuccessed, OnSignInFailed
// with the message, or OnSignInUserCancel), signOut and setDebugMode. One scripted answer per
// signIn in call order, the last repeating (default: ok as "g-user-1" with id token
// "g-token-000000000001"); an ok id token is issued to the cloud authentication's provider side.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::android {

inline constexpr const char* kGoogleSignInPluginClass = "com.zarnplatform.GoogleSignIn.GoogleSignInPlugin";

struct GoogleAnswer {
  enum class Kind { Ok, Cancel, Fail };
  Kind kind = Kind::Ok;
  std::string id = "g-user-1", idToken = "g-token-000000000001";
  std::string message;  // of a failure
};

struct GoogleSignInPlugin {
  std::vector<GoogleAnswer> answers;
  // Observers: every Java call (method, arguments as text) and every message sent (object,
  // method, argument).
  std::function<void(const std::string&, const std::vector<std::string>&)> onCall;
  std::function<void(const std::string&, const std::string&, const std::string&)> onMessage;

  // The signed-in account; empty texts when none.
  std::string email, id, idToken, serverAuthCode, displayName;
  bool debugMode = false;
  size_t next = 0;

  static GoogleSignInPlugin& Current();
  // The provider side: the account id an ok answer of the script (or the default one) issues the
  // id token to; none for another token.
  std::optional<std::string> TokenOwner(const std::string& idToken) const;
};

}  // namespace sdk::android
