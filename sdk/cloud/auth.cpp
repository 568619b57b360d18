/*
 * Plays an authentication service from a script: an asynchronous operation reports itself to
 * onCall, takes the next scripted answer, checks the token or the signed-in user, and hands the
 * outcome to Later. The checks run at the call, but the change to the user lands a frame later, so
 * CurrentUser shows the old state in between. The user and the issued tokens sit in an AuthDevice
 * that other worlds may share, while the position in the script belongs to this service.
 */
#include "sdk/cloud/auth.h"

#include "engine/core/world.h"
#include "sdk/android/google_sign_in_plugin.h"
#include "sdk/social/social_sdk.h"

namespace sdk::cloud {

namespace {

using Status = AuthOutcome::Status;

// Fills both forms of the failure: message "x" gives an error ending in "(x)" and an inner list
// holding just "x".
AuthOutcome Faulted(const std::string& message) {
  AuthOutcome o;
  o.status = Status::Faulted;
  o.error = "System.AggregateException: One or more errors occurred. (" + message + ")";
  o.inner = {message};
  return o;
}

AuthOutcome FromAnswer(const AuthAnswer& a) {
  AuthOutcome o;
  // Ok needs no branch, since a new AuthOutcome is already Completed.
  if (a.kind == AuthAnswer::Kind::Cancel) o.status = Status::Canceled;
  if (a.kind == AuthAnswer::Kind::Fail) o = Faulted(a.text);
  return o;
}

// Answers on the next frame, then applies `done` when the answer is ok.
engine::Task<AuthOutcome> Later(AuthOutcome outcome, std::function<void(AuthOutcome&)> done) {
  auto frame = engine::NextFrame();
  co_await frame;
  // A canceled or faulted outcome passes through unchanged, so a failed operation leaves the
  // device as it was.
  if (outcome.status == Status::Completed && done) done(outcome);
  co_return outcome;
}

std::string Key(const Credential& c) { return c.provider + ":" + c.token; }

// The social id and name a token was issued for: on this device, or by a provider's script in
// an earlier run of the device.
std::optional<std::pair<std::string, std::string>> Resolve(AuthDevice& device, const Credential& c) {
  // A token issued on this device wins over the provider's own lookup.
  auto it = device.issued.find(Key(c));
  if (it != device.issued.end()) return it->second;
  if (c.provider == "facebook")
    if (auto user = sdk::social::FB::TokenOwner(c.token)) return std::make_pair(*user, *user);
  // The lookup gives only an id, so "42" gets the name "User 42"; a Facebook id doubles as the
  // name.
  if (c.provider == "google")
    if (auto id = sdk::android::GoogleSignInPlugin::Current().TokenOwner(c.token)) return std::make_pair(*id, "User " + *id);
  return std::nullopt;
}

}  // namespace

FirebaseAuth& FirebaseAuth::DefaultInstance() { return engine::World::Current().Service<FirebaseAuth>(); }

AuthDevice& FirebaseAuth::device() {
  // The operations copy device_ after calling device(), so they rely on it being set here.
  if (!device_) device_ = std::make_shared<AuthDevice>();
  return *device_;
}

void FirebaseAuth::Issue(const Credential& credential, const std::string& socialId, const std::string& name) {
  device().issued[Key(credential)] = {socialId, name};
}

AuthAnswer FirebaseAuth::NextAnswer() {
  if (answers.empty()) return {};
  // With answers A and B, successive calls get A, B, B: the index stops at the last entry while
  // next_ keeps counting.
  const AuthAnswer a = answers[std::min(next_, answers.size() - 1)];
  ++next_;
  return a;
}

std::optional<AuthUser> FirebaseAuth::CurrentUser() { return device().user; }

engine::Task<AuthOutcome> FirebaseAuth::SignInWithCredentialAsync(Credential credential) {
  Called("signIn", {credential.provider, credential.token});
  AuthOutcome o = FromAnswer(NextAnswer());
  const auto owner = Resolve(device(), credential);
  // A scripted cancel or failure takes precedence over a bad token, and the answer is used up
  // either way.
  if (o.status == Status::Completed && !owner) o = Faulted("The supplied auth credential is malformed or has expired.");
  const AuthUser user = owner ? AuthUser{"cu-" + owner->first, owner->second, false} : AuthUser{};
  // The lambda shares ownership, so the sign-in reaches the device in use at the call even if
  // UseDevice swaps it during the frame.
  auto device = device_;
  return Later(o, [device, user](AuthOutcome& out) {
    device->user = user;
    out.user = user;
  });
}

engine::Task<AuthOutcome> FirebaseAuth::LinkWithCredentialAsync(Credential credential) {
  Called("link", {credential.provider, credential.token});
  AuthOutcome o = FromAnswer(NextAnswer());
  const auto owner = Resolve(device(), credential);
  if (o.status == Status::Completed && !owner) o = Faulted("The supplied auth credential is malformed or has expired.");
  if (o.status == Status::Completed && !device().user) o = Faulted("No user is signed in.");
  const std::string name = owner ? owner->second : "";
  auto device = device_;
  return Later(o, [device, name](AuthOutcome& out) {
    // SignOut may run during the frame; the outcome then stays Completed but carries no user.
    if (!device->user) return;
    device->user->isAnonymous = false;
    // Linking keeps the userId and fills the name only when there was none.
    if (device->user->displayName.empty()) device->user->displayName = name;
    out.user = device->user;
  });
}

engine::Task<AuthOutcome> FirebaseAuth::ReauthenticateAsync(Credential credential) {
  Called("reauth", {credential.provider, credential.token});
  AuthOutcome o = FromAnswer(NextAnswer());
  if (o.status == Status::Completed && !Resolve(device(), credential))
    o = Faulted("The supplied auth credential is malformed or has expired.");
  if (o.status == Status::Completed && !device().user) o = Faulted("No user is signed in.");
  auto device = device_;
  // Nothing on the device changes; the user is read after the frame, so a sign-out in between
  // yields none.
  return Later(o, [device](AuthOutcome& out) { out.user = device->user; });
}

engine::Task<AuthOutcome> FirebaseAuth::DeleteAsync() {
  const std::string uid = device().user ? device().user->userId : "";
  Called("delete", {uid});
  AuthOutcome o = FromAnswer(NextAnswer());
  if (o.status == Status::Completed && !device().user) o = Faulted("No user is signed in.");
  auto device = device_;
  // The user stays signed in until the frame has passed, unlike SignOut, which clears it at once
  // and uses no answer.
  return Later(o, [device](AuthOutcome&) { device->user.reset(); });
}

void FirebaseAuth::SignOut() {
  Called("signOut");
  device().user.reset();
}

}  // namespace sdk::cloud
