/*
 * Plays a sign-in plug-in for Java callers from a list of scripted answers. A signIn call picks an
 * answer and posts it to the world; the posted step fills the account fields and sends the engine
 * message. Getters called between the two still return the old account. The fields and the answer
 * position live in the GoogleSignInPlugin service.
 */
#include "sdk/android/google_sign_in_plugin.h"

#include <algorithm>

#include "engine/android/java_bridge.h"
#include "engine/core/world.h"
#include "sdk/cloud/auth.h"

namespace sdk::android {

using engine::android::JavaArgs;
using engine::android::JavaClassDef;
using engine::android::JavaClassRegistry;
using engine::android::JavaValue;

namespace {

constexpr const char* kObject = "GoogleSignIn";

void Called(const std::string& method, const std::vector<std::string>& args = {}) {
  auto& p = GoogleSignInPlugin::Current();
  if (p.onCall) p.onCall(method, args);
}

// The engine message goes out before the observer is told, so onMessage runs after
// SendMessageToObject has returned.
void Send(const std::string& method, const std::string& arg) {
  engine::android::SendMessageToObject(kObject, method, arg);
  auto& p = GoogleSignInPlugin::Current();
  if (p.onMessage) p.onMessage(kObject, method, arg);
}

JavaValue SignIn(const JavaArgs&) {
  Called("signIn");
  auto& p = GoogleSignInPlugin::Current();
  // Clamps the position to the last answer: with two answers and next at 5, min(5, 1) picks index
  // 1. The empty test must come first, since size() - 1 would wrap around on an empty list.
  const GoogleAnswer a = p.answers.empty() ? GoogleAnswer{} : p.answers[std::min(p.next, p.answers.size() - 1)];
  ++p.next;
  // The plug-in answers from its own thread; the engine player delivers on the next frame.
  engine::World::Current().Post([a] {
    // Only an ok answer writes the account; after a cancel or failure the fields keep what they
    // held before.
    auto& plugin = GoogleSignInPlugin::Current();
    if (a.kind == GoogleAnswer::Kind::Ok) {
      plugin.id = a.id;
      plugin.idToken = a.idToken;
      plugin.email = a.id + "@mail.test";
      plugin.displayName = "User " + a.id;
      plugin.serverAuthCode = "sac-" + a.idToken;
      // The token is issued before the success message, so a receiver can use it with the cloud
      // authentication at once.
      sdk::cloud::FirebaseAuth::DefaultInstance().Issue({"google", a.idToken}, a.id, plugin.displayName);
      Send("OnSignInSuccessed", "");
    } else if (a.kind == GoogleAnswer::Kind::Cancel) {
      Send("OnSignInUserCancel", "");
    } else {
      Send("OnSignInFailed", a.message);
    }
  });
  return {};
}

void Install(JavaClassRegistry& registry) {
  JavaClassDef plugin;
  // Builds a getter from a Java name and a member pointer. The observer is called before the field
  // is read, so a change it makes to the field shows in the answer.
  auto getter = [](const char* name, std::string GoogleSignInPlugin::*field) {
    return [name, field](const JavaArgs&) -> JavaValue {
      Called(name);
      return GoogleSignInPlugin::Current().*field;
    };
  };
  plugin.staticMethods["getEmail"] = getter("getEmail", &GoogleSignInPlugin::email);
  plugin.staticMethods["getId"] = getter("getId", &GoogleSignInPlugin::id);
  plugin.staticMethods["getIdToken"] = getter("getIdToken", &GoogleSignInPlugin::idToken);
  plugin.staticMethods["getServerAuthCode"] = getter("getServerAuthCode", &GoogleSignInPlugin::serverAuthCode);
  plugin.staticMethods["getDisplayName"] = getter("getDisplayName", &GoogleSignInPlugin::displayName);
  plugin.staticMethods["signIn"] = &SignIn;
  plugin.staticMethods["signOut"] = [](const JavaArgs&) -> JavaValue {
    Called("signOut");
    auto& p = GoogleSignInPlugin::Current();
    p.email = p.id = p.idToken = p.serverAuthCode = p.displayName = "";
    return {};
  };
  plugin.staticMethods["setDebugMode"] = [](const JavaArgs& a) -> JavaValue {
    const bool on = engine::android::ArgBool(a, 0);
    Called("setDebugMode", {on ? "true" : "false"});
    GoogleSignInPlugin::Current().debugMode = on;
    return {};
  };
  registry.Register(kGoogleSignInPluginClass, std::move(plugin));
}

[[maybe_unused]] const bool installed = JavaClassRegistry::AddInstaller(&Install);

}  // namespace

// Searches the whole script whatever the current position, so a token from an answer not yet given
// is also found. If several ok answers share a token, the first one's id is returned.
std::optional<std::string> GoogleSignInPlugin::TokenOwner(const std::string& token) const {
  const std::vector<GoogleAnswer> all = answers.empty() ? std::vector<GoogleAnswer>{GoogleAnswer{}} : answers;
  for (auto& a : all)
    if (a.kind == GoogleAnswer::Kind::Ok && a.idToken == token) return a.id;
  return std::nullopt;
}

GoogleSignInPlugin& GoogleSignInPlugin::Current() { return engine::World::Current().Service<GoogleSignInPlugin>(); }

}  // namespace sdk::android
