/*
 * Runs Facebook sharing as coroutine tasks that start SDK requests and wait for their answers. A
 * post or like first goes through AfterReady and ReadyToPublish, which log in and obtain the
 * publish permission when needed, and only then sends its own request. Progress and cancellation
 * live in one BoasterState shared by the tasks, the SDK answers and the event handlers at the end,
 * so a handler can change the outcome of a task that is still waiting.
 */
#include "playerdata/social/boaster.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/task/task.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "sdk/social/social_sdk.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using sdk::social::FB;

struct BoasterState {
  bool fbInit = false, fbCancel = false, fbDone = false;
  std::optional<std::vector<std::string>> permissions;
  bool twInit = false, twCancel = false, twDone = false;
};

// The state belongs to the current World, so the flags are looked up there on each use and are not
// globals.
BoasterState& S() { return engine::World::Current().Service<BoasterState>(); }

constexpr const char* kPublish = "publish_actions";

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  // The comma goes before every name but the first: "a" and "b" give "a,b".
  for (auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// The login's outcome as logged: whether it is logged in and what it grants.
std::string Outcome(const std::optional<sdk::social::LoginResult>& r) {
  // A missing result is logged as not logged in and without permissions.
  const auto fields = r ? Boaster::parseResult(r->RawResult) : std::map<std::string, std::string>{};
  auto it = fields.find("is_logged_in");
  const std::string in = it == fields.end() ? "false" : it->second;
  return "is_logged_in=" + in + " permissions=" + (r && r->token ? Joined(r->token->Permissions) : "");
}

bool LoggedInIn(const std::optional<sdk::social::LoginResult>& r) {
  if (!r) return false;
  const auto fields = Boaster::parseResult(r->RawResult);
  auto it = fields.find("is_logged_in");
  // parseResult turns both JSON true and the string "true" into the text true, so either form
  // counts as logged in.
  return it != fields.end() && it->second == "true";
}

// Shared between a waiting task and an SDK callback. Each holds its own pointer, so the callback
// has a valid flag to set whenever it runs.
struct Flag {
  bool done = false;
};

engine::Task<> WaitFor(std::shared_ptr<Flag> flag) {
  auto wait = engine::WaitUntil([flag] { return flag->done; });
  co_await wait;
}

engine::Task<> BuildPermissions() {
  auto flag = std::make_shared<Flag>();
  Boaster::buildPermissionList([flag] { flag->done = true; });
  co_await WaitFor(flag);
}

// The outcome is handed back through loggedIn, which the caller reads after the wait. The callback
// keeps logLead as a bare pointer, so it must outlive the answer; the callers pass string
// literals. A failed login also sets fbCancel, which ReadyToPublish tests.
engine::Task<> LogInPublish(const char* logLead, std::shared_ptr<bool> loggedIn) {
  auto flag = std::make_shared<Flag>();
  FB::LogInWithPublishPermissions({kPublish}, [flag, loggedIn, logLead](std::optional<sdk::social::LoginResult> r) {
    Debugger::Log(std::string(logLead) + Outcome(r));
    *loggedIn = LoggedInIn(r);
    if (!*loggedIn) S().fbCancel = true;
    flag->done = true;
  });
  co_await WaitFor(flag);
}

// The callback is taken by value because the coroutine needs its own copy after it suspends; a
// reference could dangle by then.
engine::Task<> ReadyToPublish(std::function<void(bool)> callback) {
  auto& s = S();
  // Once publishing has been made ready, later calls answer true at once without contacting the
  // SDK, as long as fbInit stays set.
  if (s.fbInit) {
    if (callback) callback(true);
    co_return;
  }
  // Clears what an earlier attempt left behind; an old fbCancel would otherwise fail the test
  // further down even after a good login.
  s.fbCancel = s.fbDone = false;
  if (!FB::IsLoggedIn()) {
    auto loggedIn = std::make_shared<bool>(false);
    co_await LogInPublish("FB.Login result:", loggedIn);
    if (*loggedIn) {
      // The login answer alone is not enough: the task goes on to the permission request only when
      // the SDK itself reports the login.
      auto wait = engine::WaitUntil([] { return FB::IsLoggedIn(); });
      co_await wait;
      co_await BuildPermissions();
    }
  }
  if (FB::IsLoggedIn() && !S().fbCancel) {
    if (Boaster::isPermissionExist(kPublish)) {
      S().fbInit = true;
    } else {
      // Without the publish permission, the existing grants are deleted first and the login is
      // asked for again. The steps wait for each other, so the second login starts only after the
      // deletion has been answered.
      Ombrix::Platform::SetRecoverPoint("fb");
      auto removed = std::make_shared<Flag>();
      FB::API("/me/permissions", "DELETE", [removed](sdk::social::GraphResult) { removed->done = true; });
      co_await WaitFor(removed);
      auto loggedIn = std::make_shared<bool>(false);
      co_await LogInPublish("FB.Login2 result:", loggedIn);
      if (!S().fbCancel) {
        co_await BuildPermissions();
        S().fbInit = true;
      }
    }
  }
  // Any cancelled or failed path arrives here with fbInit still false, so the caller gets an
  // answer either way.
  if (callback) callback(S().fbInit);
}

// Runs `then` once publishing is ready; `callback(false)` when it is not.
void AfterReady(std::function<void(bool)> callback, std::function<void()> then) {
  ReadyToPublish([callback, then](bool ready) {
    if (!ready) {
      if (callback) callback(false);
      return;
    }
    // From here on `then` has the duty to answer the callback; AfterReady itself reports only the
    // failure.
    then();
  }).Forget();
}

}  // namespace

bool& Boaster::fbInit() { return S().fbInit; }
bool& Boaster::fbCancel() { return S().fbCancel; }
bool& Boaster::fbDone() { return S().fbDone; }
std::optional<std::vector<std::string>>& Boaster::permissions() { return S().permissions; }
bool& Boaster::twInit() { return S().twInit; }
bool& Boaster::twCancel() { return S().twCancel; }
bool& Boaster::twDone() { return S().twDone; }

void Boaster::FacebookReadyToPublish(std::function<void(bool)> callback) { ReadyToPublish(std::move(callback)).Forget(); }

void Boaster::FacebookPost(const std::string& message, const std::string& pictureUrl, std::function<void(bool)> callback) {
  AfterReady(callback, [message, pictureUrl, callback] {
    Ombrix::Platform::SetRecoverPoint("fb");
    FB::FeedShare(message, pictureUrl, [callback](sdk::social::ShareResult r) {
      // An error sets only fbCancel. A share the player cancelled sets both fbDone and fbCancel,
      // so the callback gets false; a completed one sets fbDone alone and gives true.
      if (!r.Error.empty()) {
        S().fbCancel = true;
      } else {
        S().fbCancel = r.Cancelled;
        S().fbDone = true;
      }
      if (callback) callback(!S().fbCancel);
    });
  });
}

void Boaster::FacebookPostImage(const BoastImage* img, const std::string& message, std::function<void(bool)> callback) {
  if (!img) {
    Debugger::LogError("FacebookPostImage Fail : image is null");
    if (callback) callback(false);
    return;
  }
  // Copied because the post may run many frames later, when the caller's picture could be gone.
  const BoastImage image = *img;
  AfterReady(callback, [image, message, callback] {
    // The string is built from the byte range, not from a C string, so zero bytes in the PNG are
    // kept.
    const std::map<std::string, std::string> form{{"image", std::string(image.png.begin(), image.png.end())},
                                                  {"image.filename", image.name + ".png"},
                                                  {"message", message}};
    FB::API("me/photos", "POST", [callback](sdk::social::GraphResult r) {
      auto it = r.ResultDictionary.find("id");
      Debugger::Log("_imageID  : " + (r.Error.empty() && it != r.ResultDictionary.end() ? it->second : std::string()));
      // Success depends on the error text alone; the id is only logged.
      if (callback) callback(r.Error.empty());
    }, form);
  });
}

void Boaster::FacebookLikePage(const std::string& url, std::function<void(bool)> callback) {
  AfterReady(callback, [url, callback] {
    FB::API("/me/og.likes", "POST", [callback](sdk::social::GraphResult r) {
      Debugger::Log("Boaster.FacebookLikePage response : " + (r.Error.empty() ? r.RawResult : r.Error));
      if (callback) callback(true);
    }, {{"object", url}});
  });
}

void Boaster::Twit(const std::string&, std::function<void(bool)>) {}

// Also false before any list has been fetched, since permissions() is then empty.
bool Boaster::isPermissionExist(const std::string& perm) {
  const auto& p = permissions();
  return p && std::find(p->begin(), p->end(), perm) != p->end();
}

void Boaster::buildPermissionList(std::function<void()> done) {
  FB::API("/me/permissions", "GET", [done](sdk::social::GraphResult r) {
    std::vector<std::string> names;
    // Parsing without exceptions gives a discarded value for bad text. The "data" check must come
    // before the lookup, as indexing a constant JSON object with an absent key is not allowed.
    const auto j = nlohmann::json::parse(r.RawResult, nullptr, false);
    if (!j.is_discarded() && j.contains("data") && j["data"].is_array())
      for (auto& e : j["data"])
        if (e.is_object() && e.contains("permission") && e["permission"].is_string()) names.push_back(e["permission"]);
    Debugger::Log("Boaster.buildPermissionList response : " + Joined(names));
    // Replaces the old list as a whole; an unreadable answer leaves an empty list, not an unset
    // one.
    S().permissions = names;
    if (done) done();
  });
}

std::map<std::string, std::string> Boaster::parseResult(const std::string& res) {
  std::map<std::string, std::string> out;
  const auto j = nlohmann::json::parse(res, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return out;
  // For example {"is_logged_in":true,"n":5,"s":"x"} gives the texts true, 5 and x; nested values
  // stay as JSON text.
  for (auto& [k, v] : j.items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return out;
}

// Like the other failure handlers, this only raises a shared flag. Raised while ReadyToPublish is
// waiting, fbCancel makes its next test of that flag fail.
void Boaster::facebookLoginFailed(const std::string& error) {
  Debugger::Log("Facebook login failed: " + error);
  S().fbCancel = true;
}
void Boaster::facebookReauthorizationFailed(const std::string& error) {
  Debugger::Log("facebookReauthorizationFailed : " + error);
  S().fbCancel = true;
}
void Boaster::facebookDialogFailed(const std::string& error) {
  Debugger::Log("facebookDialogFailed: " + error);
  S().fbCancel = true;
}
void Boaster::facebookGraphRequestFailed(const std::string& error) {
  Debugger::Log("facebookGraphRequestFailed failed : " + error);
  S().fbCancel = true;
}
void Boaster::facebookDialogCompletedWithUrl(const std::string& url) {
  Debugger::Log("facebookDialogCompletedWithUrl: " + url);
  S().fbDone = true;
}
void Boaster::facebookGraphRequestCompleted(const std::string& answer) {
  Debugger::Log("facebookGraphRequestCompleted succeed: " + answer);
  S().fbDone = true;
}
// The condition picks which flag is set to true; the other one keeps its value.
void Boaster::facebookComposerCompleted(bool didSucceed) {
  Debugger::Log(std::string("facebookComposerCompletedEvent did succeed: ") + (didSucceed ? "True" : "False"));
  (didSucceed ? S().fbDone : S().fbCancel) = true;
}
void Boaster::twitterLoginFailed(const std::string& error) {
  Debugger::Log("twitterLoginFailed : " + error);
  S().twCancel = true;
}
void Boaster::twitterPostFailed(const std::string& error) {
  Debugger::Log("twitterPostFailed : " + error);
  S().twCancel = true;
}
void Boaster::twitterRequestSucceeded() { S().twDone = true; }
void Boaster::twitterPostSucceeded() { S().twDone = true; }
// Sets exactly one of the two flags and does not clear the other.
void Boaster::twitterSheetCompleted(bool success) { (success ? S().twDone : S().twCancel) = true; }
