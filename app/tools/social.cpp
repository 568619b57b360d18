// pipepuzzle-tools social: the social platform module on the stand-in social-platform interface,
// on a preference store.
//   social --store PREFS.db --script "STEP; ..." [--sign ok|fail,...] [--report ok|fail,...]
//          [--set int|float|string:KEY=VALUE]... [--resources DIR]
// The load phases and Platform::InitAsync run as in the game (the module signs in at start only
// while "AutoSocialAuth" is 1); 60 frames a second on a manual clock. Steps: auth, unauth,
// score KEY N, progress ID X, sync-lb, sync-ac, lookup index|key ID, restart, w<s>; each printed
// once answered (30 s of game time at most), sync steps after their reports have answered.
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>

#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "app/tools/tool_world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/platform.h"
#include "playerdata/social/social_platform_instance.h"
#include "sdk/social/social_platform.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;

// The longest wait for an answer: 1800 frames, 30 s of game time at 60 frames a second.
constexpr int kStepFrames = 30 * 60;

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Turns "ok,fail" into {true, false}. One unknown word or an empty list refuses the whole text;
// out may then already hold the words before it.
bool ParseAnswers(const std::string& v, std::vector<bool>& out) {
  for (auto& a : SplitTrimmed(v, ',')) {
    if (a != "ok" && a != "fail") return false;
    out.push_back(a == "ok");
  }
  return !out.empty();
}

// The number must take up the whole text, so "5x" is refused. "inf" and "nan" do parse in stod,
// which is why finiteness is checked separately.
std::optional<double> Number(const std::string& s) {
  try {
    size_t used = 0;
    const double d = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Apply indexes the words and dereferences Number without checks, relying on what is verified
// here. A step added to Apply needs its word count and numbers checked here too.
bool ValidStep(const std::string& s) {
  const auto w = Words(s);
  if (w.empty()) return false;
  if (w.size() == 1) {
    if (w[0] == "auth" || w[0] == "unauth" || w[0] == "sync-lb" || w[0] == "sync-ac" || w[0] == "restart") return true;
    // A lone "w" has no number and is refused; "w0" is allowed and runs no frame.
    return w[0].size() > 1 && w[0][0] == 'w' && Number(w[0].substr(1)) && *Number(w[0].substr(1)) >= 0;
  }
  if (w.size() != 3) return false;
  if (w[0] == "score") {
    const auto n = Number(w[2]);
    // Scores are read as doubles, which hold whole numbers exactly up to 2^53, about 9.007e15.
    // Staying below 9e15 keeps the later cast to int64_t exact; "2.5" is refused as not whole.
    return n && *n == std::trunc(*n) && std::fabs(*n) < 9e15;
  }
  if (w[0] == "progress") return Number(w[2]).has_value();
  return w[0] == "lookup" && (w[1] == "index" || w[1] == "key");
}

const char* PlatformName(SocialPlatformContext::PlatformID p) {
  using P = SocialPlatformContext::PlatformID;
  switch (p) {
    case P::PreferenceStore: return "PreferenceStore";
    case P::AppleGameCenter: return "AppleGameCenter";
    case P::Facebook: return "Facebook";
    case P::GooglePlayGames: return "GooglePlayGames";
    case P::Mock: return "Mock";
  }
  // Reached only by a value outside the listed enumerators.
  return "?";
}

struct Options {
  std::string store, script;
  std::vector<bool> sign, report;
  std::vector<std::string> sets, steps;
};

// Keeps references to the options and the log, so both must outlive it; RunSocial declares them
// first. The trace and the answer counters live here and not in the world, so they carry over when
// Start builds a new one.
class SocialRun {
 public:
  SocialRun(const Options& o, std::filesystem::path resources, LineLog& log)
      : o_(o), resources_(std::move(resources)), log_(log) {}

  // The order matters: preferences are set before the module initializes, so a "AutoSocialAuth"
  // given with --set is already seen, and the call hook is in place before the load phases, so a
  // sign-in at start is traced and counted.
  bool Start(std::string& error) {
    world_ = NewToolWorld(resources_, o_.store);
    if (!ApplySets(world_->prefs(), o_.sets, error)) return false;
    auto& social = sdk::social::SocialPlatform::Current();
    social.signAnswers = o_.sign;
    social.reportAnswers = o_.report;
    // Answers continue where the previous world stopped. With --sign ok,fail and one sign-in
    // already made, the next start begins at index 1 and gets the fail.
    social.nextSign = signUsed_;
    social.nextReport = reportUsed_;
    social.onCall = [this](const std::string& op, const std::vector<std::string>& a) {
      if (op == "authenticate") ++signUsed_;
      if (op == "reportScore" || op == "reportProgress") ++reportUsed_, ++pending_;
      // Arguments arrive as text. The score and the progress are turned back into numbers so that
      // the trace shows them as JSON numbers, while ids and keys stay strings.
      json entry = {"sdk", op};
      if (op == "reportScore") entry.push_back(std::stoll(a.at(0))), entry.push_back(a.at(1));
      else if (op == "reportProgress") entry.push_back(a.at(0)), entry.push_back(std::stod(a.at(1)));
      trace_.push_back(entry);
    };
    game::RegisterLoadHooks(*world_);
    world_->loadPhases().RunAll(nullptr);
    auto init = std::make_shared<engine::Task<>>(Ombrix::Platform::InitAsync());
    // Gives up after kStepFrames without an error; if the module is still not there, Apply warns
    // at the step that needs it.
    Until([init] { return init->IsDone(); });
    Frames(1.0 / 60);  // an automatic sign-in at start answers on the next frame
    return true;
  }

  // The store is left as the run wrote it: not saved at the end.
  void Stop() { EndToolWorld(world_, false); }

  // Takes a step that ValidStep has accepted. Steps with a callback run frames until it fires or
  // the limit is reached, and what happened is left in the trace for Line to collect.
  void Apply(const std::string& step) {
    const auto w = Words(step);
    auto* instance = SocialPlatformInstance::Instance();
    // Shared, not a local flag: if the wait times out, the module may still hold the callback and
    // call it in a later step, when this call has already returned.
    auto answered = std::make_shared<bool>(false);
    auto callback = [this, answered](const char* name) {
      return [this, answered, name](bool v) {
        *answered = true;
        trace_.push_back({"callback", name, v});
      };
    };
    // Handled before the instance check, so waiting works even without an initialized module.
    if (w[0][0] == 'w' && w.size() == 1 && w[0] != "unauth") {
      Frames(*Number(w[0].substr(1)));
      return;
    }
    if (!instance) {
      engine::Log::Warning("social: the module is not initialised");
      return;
    }
    if (w[0] == "auth") {
      instance->Authenticate(callback("Authenticate"));
      Until([answered] { return *answered; });
    } else if (w[0] == "unauth") {
      instance->UnAuthenticate();
    } else if (w[0] == "score") {
      SocialInfoReporter::ReportScore(static_cast<int64_t>(*Number(w[2])), w[1], callback("ReportScore"));
      Until([answered] { return *answered; });
    } else if (w[0] == "progress") {
      SocialInfoReporter::ReportProgress(static_cast<float>(*Number(w[2])), w[1], callback("ReportProgress"));
      Until([answered] { return *answered; });
    } else if (w[0] == "sync-lb" || w[0] == "sync-ac") {
      pending_ = 0;
      if (w[0] == "sync-lb") SocialInfoReporter::SyncLeaderBoard();
      else SocialInfoReporter::SyncAchievements();
      // Each report answers on the next frame.
      Frames(2.0 / 60);
    } else if (w[0] == "lookup" && w[1] == "index") {
      instance->GetLeaderboards();
      trace_.push_back({"result", instance->GetBoardIndexByID(w[2])});
    } else if (w[0] == "lookup") {
      // A key with no match is traced as null, so the step leaves a result either way.
      const auto key = instance->ToGooglePlayGamesKey(w[2]);
      trace_.push_back({"result", key ? json(*key) : json(nullptr)});
    }
  }

  // Takes the trace and the log out, so each entry appears in one line only. The preferences are
  // read anew each time.
  json Line(const std::string& step) {
    json line;
    line["step"] = step;
    line["t"] = world_->clock().timeAsDouble();
    auto* instance = SocialPlatformInstance::Instance();
    line["platform"] = instance && instance->scriptable ? json(PlatformName(instance->scriptable->platform)) : json(nullptr);
    line["authenticated"] = sdk::social::SocialPlatform::Current().authenticated;
    line["trace"] = std::exchange(trace_, json::array());
    json prefs;
    // The stored type decides the JSON type: integer, then float, and what remains must be a
    // string. An absent key gives null.
    auto value = [](const std::string& key) -> json {
      if (!engine::PlayerPrefs::HasKey(key)) return nullptr;
      const auto& v = engine::PlayerPrefs::Store().values().at(key);
      if (auto* i = std::get_if<int32_t>(&v)) return *i;
      if (auto* f = std::get_if<float>(&v)) return *f;
      return std::get<std::string>(v);
    };
    prefs[SocialPlatformInstance::AutoSocialAuthKey] = value(SocialPlatformInstance::AutoSocialAuthKey);
    // The preference keys are built from the ids of the loaded platform's boards and achievements,
    // so without a platform just the automatic sign-in key is shown.
    if (instance && instance->scriptable) {
      for (auto& l : instance->scriptable->leaderboards)
        prefs[SocialInfoReporter::LeaderboardPrefix + l.id] = value(SocialInfoReporter::LeaderboardPrefix + l.id);
      for (auto& a : instance->scriptable->achievements)
        prefs[SocialInfoReporter::AchievementPrefix + a.id] = value(SocialInfoReporter::AchievementPrefix + a.id);
    }
    line["prefs"] = prefs;
    line["log"] = log_.Take();
    return line;
  }

 private:
  const Options& o_;
  std::filesystem::path resources_;
  std::unique_ptr<engine::World> world_;
  json trace_ = json::array();
  LineLog& log_;
  size_t signUsed_ = 0, reportUsed_ = 0;
  int pending_ = 0;

  // Adding 0.5 before the cast rounds to the nearest frame: 2.0 / 60 gives 2.5 and so 2 ticks,
  // where plain truncation could lose one to a rounding error.
  void Frames(double seconds) {
    const int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) world_->Tick(1.0f / 60);
  }
  // The condition is tested before each tick, so an answer given within the call itself costs no
  // frame.
  void Until(const std::function<bool()>& done) {
    for (int i = 0; i < kStepFrames && !done(); ++i) world_->Tick(1.0f / 60);
  }
};

}  // namespace

int RunSocial(const Args& args) {
  auto app = cli::Make("social", "The social platform module over the stand-in platform interface.");
  std::optional<std::filesystem::path> resourcesGiven;
  Options o;
  std::string resourcesText, sign, report;
  app->add_option("--store", o.store, "the preference store")->required()->check(cli::OutputFile);
  app->add_option("--script", o.script, "steps auth; unauth; score KEY N; progress ID X; sync-lb; sync-ac; "
                                        "lookup index|key ID; restart; w<s>")->required();
  app->add_option("--sign", sign, "the sign-in answers")->type_name("ok|fail,...");
  app->add_option("--report", report, "the report answers")->type_name("ok|fail,...");
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!resourcesText.empty()) resourcesGiven = resourcesText;
  // An option left out is not parsed, as ParseAnswers would refuse the empty text; the answer list
  // then stays empty.
  if (!sign.empty() && !ParseAnswers(sign, o.sign)) return cli::Fail(*app, "--sign: bad answers '" + sign + "'");
  if (!report.empty() && !ParseAnswers(report, o.report)) return cli::Fail(*app, "--report: bad answers '" + report + "'");
  // All steps are checked before the world is created, so a bad step ends the run with 2 and no
  // step has acted.
  auto steps = ScriptSteps("social", o.script, [](const std::string& s) { return ValidStep(s); });
  if (!steps) return 2;
  o.steps = std::move(*steps);
  const auto resources = ToolResources("social", resourcesGiven);
  if (!resources) return 2;
  LineLog log;
  SocialRun run(o, *resources, log);
  return RunSteps("social", run, o.steps);
}

}  // namespace tools
