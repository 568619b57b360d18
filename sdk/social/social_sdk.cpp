/*
 * Plays a scripted Facebook session held in the current world's Statics. A login, graph request or
 * share works out its result during the call and hands it over through NextFrameThen, so callers
 * get no callback before their call returns. A successful login stores the token and permissions
 * that later graph requests read, and logout clears both.
 */
#include "sdk/social/social_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/task/task.h"
#include "sdk/cloud/auth.h"

namespace sdk::social {

namespace {

// Takes work by value so that the coroutine owns the callable after the caller has returned.
engine::Task<> NextFrameThen(std::function<void()> work) {
  auto frame = engine::NextFrame();
  co_await frame;
  work();
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

}  // namespace

void FB::LogIn(const std::string& op, const std::vector<std::string>& permissions,
               std::function<void(std::optional<LoginResult>)> callback) {
  auto& s = S();
  if (s.onCall) s.onCall(op, permissions);
  const FbAnswer a = s.answers.empty() ? FbAnswer{} : s.answers[std::min(s.next, s.answers.size() - 1)];
  ++s.next;
  std::optional<LoginResult> result;
  // NoResult leaves the optional empty, so the callback receives nullopt. PicFail takes the
  // success branch here and only shows up later, in the picture request.
  if (a.kind != FbAnswer::Kind::NoResult) {
    result.emplace();
    if (a.kind == FbAnswer::Kind::Cancel) {
      result->Cancelled = true;
      result->RawResult = R"({"cancelled":true,"is_logged_in":false})";
    } else {
      // Permissions add up over logins without duplicates: with "email" granted, asking for
      // "email" and "publish" yields those two.
      std::vector<std::string> granted = s.granted;
      for (auto& p : permissions)
        if (std::find(granted.begin(), granted.end(), p) == granted.end()) granted.push_back(p);
      result->token = AccessToken{a.token, a.user, "2027-01-01 00:00:00", granted};
      result->RawResult = nlohmann::json{{"is_logged_in", true}, {"user_id", a.user}, {"access_token", a.token},
                                         {"permissions", Joined(granted)}}
                              .dump();
      // The credential is issued during the call, so it is already known to the authentication
      // side when the callback presents the token.
      sdk::cloud::FirebaseAuth::DefaultInstance().Issue({"facebook", a.token}, a.user, a.user);
    }
  }
  // State is looked up again when the frame arrives, and it is updated before the callback so that
  // the callback sees the new token.
  NextFrameThen([result, a, callback] {
    auto& st = S();
    if (result && result->token) {
      st.current = result->token;
      st.granted = result->token->Permissions;
    }
    // The kind follows the latest answer even after a cancel, whereas the token above changes only
    // when a new one was given.
    st.lastKind = a.kind;
    st.lastUser = a.user;
    if (callback) callback(result);
  }).Forget();
}

void FB::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(std::optional<LoginResult>)> callback) {
  LogIn("fb.login", permissions, std::move(callback));
}

void FB::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     std::function<void(std::optional<LoginResult>)> callback) {
  LogIn("fb.loginPublish", permissions, std::move(callback));
}

void FB::LogOut() {
  auto& s = S();
  if (s.onCall) s.onCall("fb.logout", {});
  // Throws before anything is cleared, so a failed logout leaves the session signed in.
  if (s.logoutFails) throw std::runtime_error("Facebook logout failed");
  s.current.reset();
  s.granted.clear();
}

void FB::API(const std::string& path, const std::string& method, std::function<void(GraphResult)> callback,
             const std::map<std::string, std::string>& form) {
  auto& s = S();
  if (s.onCall) s.onCall("fb.graph", {path});
  GraphResult r;
  // Without a token every path ends in this error, still delivered through the callback a frame
  // later.
  if (!s.current) {
    r.Error = "An active access token must be used to query information about the current user.";
  } else if (path.starts_with("me/picture")) {
    if (s.lastKind == FbAnswer::Kind::PicFail) {
      r.Error = "The picture request failed.";
    } else {
      const std::string url = "https://pic.test/" + s.current->UserId;
      r.RawResult = nlohmann::json{{"data", {{"url", url}, {"is_silhouette", false}}}}.dump();
      r.ResultDictionary["data.url"] = url;
    }
  } else if (path == "/me/permissions" && method == "GET") {
    nlohmann::json data = nlohmann::json::array();
    for (auto& p : s.granted) data.push_back({{"permission", p}, {"status", "granted"}});
    r.RawResult = nlohmann::json{{"data", data}}.dump();
  } else if (path == "/me/permissions" && method == "DELETE") {
    // Empties the granted list but keeps the current token, so the user stays logged in and a
    // following GET lists no permissions.
    s.granted.clear();
    r.RawResult = R"({"success":true})";
  } else {
    r.RawResult = nlohmann::json{{"id", "post-1"}}.dump();
    r.ResultDictionary["id"] = "post-1";
    (void)form;
  }
  NextFrameThen([r, callback] {
    if (callback) callback(r);
  }).Forget();
}

// Searches the whole script, including answers no login has used yet. An empty script is searched
// as one default answer, matching what LogIn would give.
std::optional<std::string> FB::TokenOwner(const std::string& token) {
  const auto& answers = S().answers;
  const std::vector<FbAnswer> all = answers.empty() ? std::vector<FbAnswer>{FbAnswer{}} : answers;
  for (auto& a : all)
    if (a.kind != FbAnswer::Kind::Cancel && a.kind != FbAnswer::Kind::NoResult && a.token == token) return a.user;
  return std::nullopt;
}

void FB::FeedShare(const std::string& linkDescription, const std::string& picture,
                   std::function<void(ShareResult)> callback) {
  auto& s = S();
  if (s.onCall) s.onCall("fb.share", {linkDescription, picture});
  // Copied now, so changing the scripted answer before the next frame does not affect this share.
  const ShareResult r = s.share;
  NextFrameThen([r, callback] {
    if (callback) callback(r);
  }).Forget();
}

}  // namespace sdk::social
