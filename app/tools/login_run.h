#pragma once
// The login tool's run, shared with the tools that start from a login (sync): the game's load
// phases and platform start-up on the scripted login stand-ins, the login steps and their trace.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "analytics/analytics_helper.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "app/tools/tool_world.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/prefs/protected_prefs.h"
#include "foundation/startup/platform.h"
#include "playerdata/login/facebook_login_bridge.h"
#include "playerdata/login/google_login_bridge.h"
#include "playerdata/login/login_helper.h"
#include "sdk/android/google_sign_in_plugin.h"
#include "sdk/cloud/auth.h"
#include "sdk/social/social_sdk.h"

namespace tools::loginrun {

using json = nlohmann::ordered_json;
using Type = LoginBridge::TYPE;

// Seconds of waiting for start-up or a step's answer, 1800 frames on the manual clock. Running out
// is no error: the run goes on, and the missing callback entry or a false "finished" shows it.
constexpr double kStepLimit = 30;

// "abcdefgh" becomes "***efgh". The size test keeps size() - 4 from wrapping round on a shorter
// token.
inline std::string Mask(const std::string& token) {
  return "***" + (token.size() > 4 ? token.substr(token.size() - 4) : token);
}

// LoginRun keeps a reference to this, so it must outlive the run. The answer lists are never
// shortened; a restart takes its share of them through From.
struct Options {
  std::string store, script;
  std::optional<sdk::cloud::AuthUser> account;
  bool offline = false, fbLogoutFails = false;
  std::vector<sdk::social::FbAnswer> fb;
  std::vector<sdk::android::GoogleAnswer> google;
  std::vector<sdk::cloud::AuthAnswer> auth;
  std::vector<std::string> sets, steps;
};

// "ok:7:abc,cancel" gives an Ok with "7" and "abc", then a Cancel. An empty middle field, as in
// "ok::abc", is refused by the search for "::". On false, answers read before the bad one are
// still in out, so the caller has to give up.
inline bool ParseFb(const std::string& v, std::vector<sdk::social::FbAnswer>& out) {
  using Kind = sdk::social::FbAnswer::Kind;
  for (auto& a : SplitTrimmed(v, ',')) {
    const auto p = SplitTrimmed(a, ':');
    if (a == "cancel") out.push_back({Kind::Cancel});
    else if (a == "picfail") out.push_back({Kind::PicFail});
    else if (p.size() == 3 && p[0] == "ok" && a.find("::") == std::string::npos) out.push_back({Kind::Ok, p[1], p[2]});
    else return false;
  }
  return !out.empty();
}

// The text after "fail:" is cut from the whole answer and not from its parts, so it may hold
// colons or be empty. It can't hold a comma, which ends the answer.
inline bool ParseGoogle(const std::string& v, std::vector<sdk::android::GoogleAnswer>& out) {
  using Kind = sdk::android::GoogleAnswer::Kind;
  for (auto& a : SplitTrimmed(v, ',')) {
    const auto p = SplitTrimmed(a, ':');
    if (a == "cancel") out.push_back({Kind::Cancel});
    else if (a.starts_with("fail:")) out.push_back({Kind::Fail, "", "", a.substr(5)});
    else if (p.size() == 3 && p[0] == "ok" && a.find("::") == std::string::npos) out.push_back({Kind::Ok, p[1], p[2], ""});
    else return false;
  }
  return !out.empty();
}

// Unlike ParseGoogle, this wants a reason: "fail:" alone is 5 characters long and is refused.
inline bool ParseAuth(const std::string& v, std::vector<sdk::cloud::AuthAnswer>& out) {
  using Kind = sdk::cloud::AuthAnswer::Kind;
  for (auto& a : SplitTrimmed(v, ',')) {
    if (a == "ok") out.push_back({Kind::Ok, ""});
    else if (a == "cancel") out.push_back({Kind::Cancel, ""});
    else if (a.starts_with("fail:") && a.size() > 5) out.push_back({Kind::Fail, a.substr(5)});
    else return false;
  }
  return !out.empty();
}

// Apply relies on this check: it cuts the step at fixed places and calls std::stod without a try.
inline bool ValidLoginStep(const std::string& s) {
  if (s == "login facebook" || s == "login google" || s == "login apple" || s == "login none") return true;
  if (s == "logout" || s == "delete" || s == "restart" || s == "offline" || s == "online") return true;
  if (s.size() > 1 && s[0] == 'w') {
    try {
      size_t used = 0;
      const double d = std::stod(s.substr(1), &used);
      // The number must fill the rest of the step: in "w2x" stod uses 1 of 2 characters, so the
      // step is refused. Not-a-number fails both comparisons and is refused too.
      return used == s.size() - 1 && d >= 0 && d <= 3600;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

// Answers from the first not yet used, so that a restarted world goes on with the script.
template <class T>
inline std::vector<T> From(const std::vector<T>& all, size_t used) {
  // With 3 answers and 1 used the result is the second and third. The min keeps the last answer
  // however many were used: with 5 used it is min(5, 2) = 2, a list of just the third. The empty
  // test comes first because size() - 1 would wrap.
  if (all.empty()) return {};
  return std::vector<T>(all.begin() + static_cast<long>(std::min(used, all.size() - 1)), all.end());
}

// Records every event a sender of its type receives.
class Recorder : public IAnalyticsSender {
 public:
  // The trace is borrowed from the LoginRun, which must live as long as events can reach this
  // recorder.
  Recorder(ANALYTICS_TYPE type, json* trace) : type_(type), trace_(trace) {}
  ANALYTICS_TYPE AnalyticsType() const override { return type_; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SendLog(const std::string& name, const EventParameters& p) override {
    json params = json::object();
    for (auto& [k, v] : p.ToStringDictionary()) params[k] = v;
    // One entry per event: the senders it reached are or-ed into it.
    if (!trace_->empty()) {
      auto& last = trace_->back();
      // The tag is tested first, since indexing past the end of a shorter entry would grow it with
      // nulls. Only the newest entry can take another sender, and only one whose bit is not yet
      // set, so an event sent twice to the same sender stays two entries. Senders with the values
      // 1 and 2 end as one entry with 3.
      if (last[0] == "analytics" && last[1] == name && last[3] == params && !(last[2].get<int>() & static_cast<int>(type_))) {
        last[2] = last[2].get<int>() | static_cast<int>(type_);
        return;
      }
    }
    trace_->push_back({"analytics", name, static_cast<int>(type_), params});
  }

 private:
  ANALYTICS_TYPE type_;
  json* trace_;
};

// Null means nothing is stored. Text that is not a JSON object comes out as "***", so it is never
// printed raw; the parse is told not to throw, and bad text arrives as a discarded value.
inline json MaskedRecord(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "***";
  for (const char* secret : {"token", "idToken", "serverAuthCode"})
    if (j.contains(secret) && j[secret].is_string()) j[secret] = Mask(j[secret].get<std::string>());
  return j;
}

// The login facade's start-up and steps on the scripted stand-ins.
class LoginRun {
 public:
  LoginRun(const Options& o, std::filesystem::path resources, LineLog& log)
      : o_(o), resources_(std::move(resources)), log_(log) {
    // The account is set once here and not in Script, so a restart doesn't put it back: the new
    // world gets the device with the user it has by then.
    device_->user = o.account;
  }

  // Fails only when a preference setting is refused, with the reason in error; a start-up that
  // runs out of time still returns true. It may be called again after Stop for a restart.
  bool Start(std::string& error) {
    world_ = NewToolWorld(resources_, o_.store);
    if (!ApplySets(world_->prefs(), o_.sets, error)) return false;
    Script();
    // The recorders stand in for the game's senders, one of each type.
    for (auto type : {ANALYTICS_TYPE::QUASK, ANALYTICS_TYPE::FACEBOOK, ANALYTICS_TYPE::FIREBASE, ANALYTICS_TYPE::APPSFLYER})
      AnalyticsHelper::AddSender(std::make_shared<Recorder>(type, &trace_));
    game::RegisterLoadHooks(*world_);
    world_->loadPhases().RunAll(nullptr);
    // Subscribed before the platform start-up, so that an event raised during it is not missed.
    Subscribe();
    if (beforePlatform) beforePlatform();
    // The task is not awaited here; the frames that Until ticks carry it on.
    Ombrix::Platform::InitAsync().Forget();
    Until([] { return LoginHelper::IsFinishedInitialize(); }, kStepLimit);
    return true;
  }

  // The store is left as the run wrote it: not saved at the end.
  void Stop() { EndToolWorld(world_, false); }

  // Runs one step to its answer.
  void Apply(const std::string& step) {
    // There is no branch for "restart", which would fall through to the login code as type NONE,
    // so it must be dealt with before Apply.
    if (step == "offline" || step == "online") {
      engine::NetworkSettings::Current().internetReachability =
          step == "offline" ? engine::NetworkReachability::NotReachable : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
      return;
    }
    if (step[0] == 'w') {
      Frames(std::stod(step.substr(1)));
      return;
    }
    // Logout gives no callback to wait for, so no frame passes here. Whatever it causes later
    // lands in the trace of a later step.
    if (step == "logout") {
      LoginHelper::Logout();
      return;
    }
    if (step == "delete") {
      // Held by a shared pointer so that the test given to Until can be copied, as std::function
      // requires.
      auto task = std::make_shared<engine::Task<LoginHelper::ErrorReason>>(LoginHelper::DeleteUser());
      Until([task] { return task->IsDone(); }, kStepLimit);
      // Out of time: the step ends without a callback entry.
      if (!task->IsDone()) return;
      try {
        // An exception thrown here is traced like a refusal, with isOk false and its text as the
        // reason.
        const auto r = task->Result();
        trace_.push_back({"callback", "DeleteUser", {{"isOk", r.isOk}, {"reason", r.reason}}});
      } catch (const std::exception& e) {
        trace_.push_back({"callback", "DeleteUser", {{"isOk", false}, {"reason", e.what()}}});
      }
      return;
    }
    // 6 is the length of "login ". Of the valid kinds only "none" reaches the last case, NONE.
    const std::string kind = step.substr(6);
    const Type type = kind == "facebook" ? Type::FACEBOOK : kind == "google" ? Type::GOOGLE : kind == "apple" ? Type::APPLE : Type::NONE;
    // Shared with the callback, which may come after the time limit when this call has returned.
    // Such a late answer joins the trace of the next line.
    auto done = std::make_shared<bool>(false);
    LoginHelper::Login(type, [this, done](bool ok) {
      *done = true;
      trace_.push_back({"callback", "Login", ok});
    });
    Until([done] { return *done; }, kStepLimit);
  }

  // Frames paced to real time (tools that talk to a server) instead of the manual clock.
  bool realTime = false;
  // Runs after the load phases, before the platform start-up.
  std::function<void()> beforePlatform;
  // Needs a Start first, as there is no world before it.
  engine::World& world() { return *world_; }
  void Wait(const std::function<bool()>& done, double limit) { Until(done, limit); }
  json& trace() { return trace_; }
  LineLog& log() { return log_; }

  // Empties both the trace and the log, so each entry is printed once. It reads the running world
  // and has to be called between Start and Stop.
  json Line(const std::string& step) {
    json line;
    line["step"] = step;
    line["t"] = world_->clock().timeAsDouble();
    line["trace"] = std::exchange(trace_, json::array());
    // Without an instance the flags are false, the user id null and the names empty; only the
    // logged-in type is asked for regardless.
    auto* backEnd = LoginHelper::instance();
    json state;
    state["finished"] = backEnd && backEnd->IsFinishedInitialize();
    state["success"] = backEnd && backEnd->IsSuccessInitialize();
    state["isLogin"] = backEnd && backEnd->IsLogin();
    state["isAnonymous"] = backEnd && backEnd->IsAnonymous();
    const auto uid = backEnd ? backEnd->UserId() : std::nullopt;
    state["userId"] = uid ? json(*uid) : json(nullptr);
    state["loggedInType"] = LoginBridge::TypeName(LoginHelper::LoggedInType());
    state["bridgeName"] = backEnd ? LoginHelper::LoggedInBridgeName() : "";
    state["uniqueId"] = backEnd ? LoginHelper::LoggedInUniqueId() : "";
    line["state"] = state;
    json plain;
    // Null tells a key that was never stored from a stored 0.
    plain["LH_LOGGEDIN_TYPE"] = engine::PlayerPrefs::HasKey(LoginHelper::LoggedInTypeKey)
                                    ? json(engine::PlayerPrefs::GetInt(LoginHelper::LoggedInTypeKey))
                                    : json(nullptr);
    // The plain store reports only whether the bridge records exist; their contents are shown,
    // masked, from the protected store below.
    plain["FB_LB_INFO"] = engine::PlayerPrefs::HasKey(FacebookLoginBridge::InfoKey);
    plain["GO_LB_INFO"] = engine::PlayerPrefs::HasKey(GoogleLoginBridge::InfoKey);
    line["plain"] = plain;
    line["protected"] = {{"FB_LB_INFO", MaskedRecord(ProtectedPrefs::Get(FacebookLoginBridge::InfoKey))},
                         {"GO_LB_INFO", MaskedRecord(ProtectedPrefs::Get(GoogleLoginBridge::InfoKey))}};
    line["log"] = log_.Take();
    return line;
  }

 private:
  const Options& o_;
  std::filesystem::path resources_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<sdk::cloud::AuthDevice> device_ = std::make_shared<sdk::cloud::AuthDevice>();
  json trace_ = json::array();
  LineLog& log_;
  // Answers used up over all worlds of this run. They are never reset, as Script passes them to
  // From for each new world.
  size_t fbUsed_ = 0, googleUsed_ = 0, authUsed_ = 0;

  void Script() {
    auto& auth = sdk::cloud::FirebaseAuth::DefaultInstance();
    auth.UseDevice(device_);
    auth.answers = From(o_.auth, authUsed_);
    auth.onCall = [this](const std::string& op, const std::vector<std::string>& a) {
      json entry = {"sdk", "auth." + op};
      // These three calls and "delete" each use up one answer. The second argument is masked
      // before it enters the trace.
      if (op == "signIn" || op == "link" || op == "reauth") {
        ++authUsed_;
        entry.push_back(a.at(0) + ":" + Mask(a.at(1)));
      } else if (op == "delete") {
        ++authUsed_;
        entry.push_back(a.at(0));
      }
      trace_.push_back(entry);
    };
    sdk::social::FB::Answers() = From(o_.fb, fbUsed_);
    sdk::social::FB::LogoutFails() = o_.fbLogoutFails;
    sdk::social::FB::OnCall() = [this](const std::string& op, const std::vector<std::string>& a) {
      json entry = {"sdk", op};
      // Both kinds of login draw on the same answers. Their arguments go in as one nested array,
      // ["sdk", "fb.login", ["x", "y"]], while other calls list them side by side.
      if (op == "fb.login" || op == "fb.loginPublish") {
        ++fbUsed_;
        entry.push_back(a);
      } else {
        for (auto& x : a) entry.push_back(x);
      }
      trace_.push_back(entry);
    };
    auto& google = sdk::android::GoogleSignInPlugin::Current();
    google.answers = From(o_.google, googleUsed_);
    google.onCall = [this](const std::string& method, const std::vector<std::string>& a) {
      if (method == "signIn") ++googleUsed_;
      json entry = {"java", method};
      for (auto& x : a) entry.push_back(x);
      trace_.push_back(entry);
    };
    google.onMessage = [this](const std::string& object, const std::string& method, const std::string& arg) {
      json entry = {"message", object, method};
      // Only a failure's text is traced; for other messages the argument is left out.
      if (method == "OnSignInFailed") entry.push_back(arg);
      trace_.push_back(entry);
    };
    // Runs for every new world, so with --offline a restart is offline again even after an
    // "online" step.
    if (o_.offline) engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  }

  void Subscribe() {
    const foundation::HandlerKey key{this, "login tool"};
    LoginHelper::OnSuccessLogin().Add(key, [this](std::string n, std::string id) {
      trace_.push_back({"event", "OnSuccessLogin", n, id});
    });
    LoginHelper::OnSuccessLogout().Add(key, [this] { trace_.push_back({"event", "OnSuccessLogout"}); });
    LoginHelper::OnInitWithLoggedIn().Add(key, [this](std::string n, std::string id) {
      trace_.push_back({"event", "OnInitWithLoggedIn", n, id});
    });
  }

  void Frames(double seconds) {
    if (realTime) return RunFrames(*world_, [] { return false; }, seconds);
    // Rounded to the nearest frame: 0.01 s is 0.6 frames and runs 1, 0.005 s is 0.3 and runs none.
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) world_->Tick(1.0f / 60);
  }
  void Until(const std::function<bool()>& done, double limit) {
    if (realTime) return RunFrames(*world_, done, limit);
    const int n = static_cast<int>(limit * 60);
    // The test comes before each tick, so an answer already there costs no game time.
    for (int i = 0; i < n && !done(); ++i) world_->Tick(1.0f / 60);
  }
};

// The login options, declared on a tool's parser; Finish turns their texts into Options after
// the parse (none, or the exit code after one line naming the option).
struct LoginOptionTexts {
  std::string account, fb, google, auth, fbLogout, resources;
};

// The parser writes through these references during the parse, so o and t must still be alive
// then.
inline void DeclareLoginOptions(CLI::App& app, Options& o, LoginOptionTexts& t) {
  app.add_option("--store", o.store, "the preference store")->required()->check(cli::OutputFile);
  app.add_option("--script", o.script, "steps login facebook|google|apple|none; logout; delete; restart; offline; "
                                       "online; w<s>")->required();
  app.add_option("--account", t.account, "the signed-in account")->type_name("none|UID|anon:UID");
  app.add_flag("--offline", o.offline, "no network");
  app.add_option("--fb", t.fb, "the Facebook bridge's answers")->type_name("A,...");
  app.add_option("--google", t.google, "the Google bridge's answers")->type_name("A,...");
  app.add_option("--auth", t.auth, "the cloud authentication's answers")->type_name("A,...");
  app.add_option("--fb-logout", t.fbLogout, "the Facebook log-out's answer")->check(CLI::IsMember({"ok", "fail"}));
  app.add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app.add_option("--resources", t.resources, "the resources folder (else the game's)")->check(cli::Directory);
}

// Call it only after a parse that succeeded. An empty text counts as an option not given and
// leaves its part of Options as it was.
inline std::optional<int> FinishLoginOptions(const CLI::App& app, const LoginOptionTexts& t, Options& o,
                                             std::optional<std::filesystem::path>& resources) {
  if (!t.resources.empty()) resources = t.resources;
  if (!t.account.empty()) {
    // "anon:U1" gives the user {"U1", "", true} and "U1" gives {"U1", "U1", false}. A bare "anon:"
    // fails the length test and, having a colon, ends in the error.
    if (t.account == "none") o.account.reset();
    else if (t.account.starts_with("anon:") && t.account.size() > 5) o.account = sdk::cloud::AuthUser{t.account.substr(5), "", true};
    else if (t.account.find(':') == std::string::npos) o.account = sdk::cloud::AuthUser{t.account, t.account, false};
    else return cli::Fail(app, "--account: '" + t.account + "' is not none, UID or anon:UID");
  }
  if (!t.fb.empty() && !ParseFb(t.fb, o.fb)) return cli::Fail(app, "--fb: bad answers '" + t.fb + "'");
  if (!t.google.empty() && !ParseGoogle(t.google, o.google)) return cli::Fail(app, "--google: bad answers '" + t.google + "'");
  if (!t.auth.empty() && !ParseAuth(t.auth, o.auth)) return cli::Fail(app, "--auth: bad answers '" + t.auth + "'");
  // The parser has let through only "ok" or "fail", so one comparison is enough.
  if (!t.fbLogout.empty()) o.fbLogoutFails = t.fbLogout == "fail";
  return std::nullopt;
}

}  // namespace tools::loginrun
