// pipepuzzle-tools attribution: the attribution wrapper's start-up over the stand-in SDK, and one
// cross-promotion report.
//   attribution start [--resources DIR] [--store FILE] [--now "YYYY-MM-DD HH:MM:SS"] [--install T]
//                     [--country CC] [--set int|float|string:KEY=VALUE]... [--no-template] --script "TOKENS"
//   attribution cp click|impression [--resources DIR] [--store FILE] [--set ...] [--country CC] [--offline]
//                     [--click-url URL] [--impression-url URL] --param K=V...
// Both log at Verbose on stderr and print JSON lines on stdout. The developer key is never
// printed, and a push token only by its length.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/log_tap.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/tool_world.h"
#include "economy/attribution/apps_flyer_custom_sender.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/config/configuration.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "sdk/android/android_device.h"
#include "sdk/attribution/attribution_sdk.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using Ombrix::Platform;
using sdk::attribution::AttributionSdk;

// Gives the exit code 2 for callers to return directly.
int Bad(const std::string& why, const char*) {
  std::fprintf(stderr, "pipepuzzle-tools attribution: %s\n", why.c_str());
  return 2;
}
constexpr const char* kStartUsage = "start";
constexpr const char* kCpUsage = "cp";

// The command line as declared; options not given are none.
struct Given {
  // None means the option was not on the command line. RunStart needs that difference for its
  // defaults: no --now means a fixed time, and no --install means the same time as now.
  std::optional<std::string> resources, store, now, install, country, script, clickUrl, impressionUrl;
  std::vector<std::string> sets, params;
  bool noTemplate = false, offline = false, impression = false;
};


// What the analytics senders got, in arrival order.
struct Sent {
  // An event logged to three senders leaves three entries here, one per recorder, side by side.
  // StartRun::Line joins them again.
  struct Event {
    std::string name;
    ANALYTICS_TYPE type;
    json params;
  };
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> properties;
};

// Stands where the binder's sender of the same type would be.
class SenderRecorder : public IAnalyticsSender {
 public:
  // The recorders share one Sent with the StartRun, so entries from all of them keep their common
  // order of arrival.
  SenderRecorder(ANALYTICS_TYPE type, std::shared_ptr<Sent> sent) : type_(type), sent_(std::move(sent)) {}
  ANALYTICS_TYPE AnalyticsType() const override { return type_; }
  std::string GetUserProperty(const std::string&) override { return ""; }
  void SetUserProperty(const std::string& key, const std::string& value) override {
    // Every property goes to every sender: one record for the first of them.
    if (type_ == ANALYTICS_TYPE::FIREBASE) sent_->properties.emplace_back(key, value);
  }
  void SendLog(const std::string& name, const EventParameters& p) override {
    // Parameters are taken in their text form, so a number appears as a string in the output.
    json params = json::object();
    for (auto& [k, v] : p.ToStringDictionary()) params[k] = v;
    sent_->events.push_back({name, type_, params});
  }

 private:
  ANALYTICS_TYPE type_;
  std::shared_ptr<Sent> sent_;
};

std::optional<foundation::DateTime> ParseUtc(const std::string& text) {
  return ClockTime(text, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
}

std::optional<std::filesystem::path> Resources(const std::optional<std::string>& given) {
  std::vector<std::filesystem::path> tried;
  // readlink does not end its result with a null. The buffer is zeroed and one byte is held back,
  // so the path is terminated even when it fills the space. If the link cannot be read, an empty
  // path is passed on.
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return game::FindResourcesRoot(given ? std::optional<std::filesystem::path>(*given) : std::nullopt,
                                 std::getenv("PIPEPUZZLE_RESOURCES"),
                                 n > 0 ? std::filesystem::path(self) : std::filesystem::path(), tried);
}

// The argument is everything after the first colon. A wait has no colon in the script and is
// stored as verb "w" with its seconds as the argument.
struct Token {
  std::string verb, arg;
};

// The script's tokens, split at blanks outside JSON texts; false with the reason.
bool ParseScript(const std::string& script, std::vector<Token>& out, std::string& why) {
  std::vector<std::string> words;
  std::string cur;
  // A blank ends a word only outside strings and brackets. In the script open:{"a": "b c"} w1 the
  // first blank is at depth 1 and the second inside a string, so both are kept, and only the third
  // separates the two words.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : script) {
    if (inString) {
      cur += c;
      // A quote after a backslash does not end the string, and the character after a backslash is
      // used up, so two backslashes before a quote still let it close.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    // Comparing with "at most 0" keeps the splitting alive after a surplus closing bracket, which
    // takes the depth below zero.
    if ((c == ' ' || c == '\t' || c == '\n') && depth <= 0) {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!cur.empty()) words.push_back(cur);
  for (const auto& w : words) {
    // Only the first colon counts: "consent:tos:yes" gives "consent" and "tos:yes", and the colons
    // within a JSON text stay in the argument.
    const size_t colon = w.find(':');
    Token t{w.substr(0, colon), colon == std::string::npos ? "" : w.substr(colon + 1)};
    bool ok = false;
    if (w.size() > 1 && w[0] == 'w' && colon == std::string::npos) {
      // The number must fill the rest of the word and not be negative. If stod throws, ok is still
      // false and the word is reported as a bad token, so Run can convert the argument again
      // without a guard.
      try {
        size_t used = 0;
        const double s = std::stod(w.substr(1), &used);
        ok = used == w.size() - 1 && s >= 0;
        t = {"w", w.substr(1)};
      } catch (const std::exception&) {
      }
    } else if (t.verb == "consent") {
      ok = t.arg == "tos:yes" || t.arg == "tos:no" || t.arg == "ads:yes" || t.arg == "ads:no";
    } else if (t.verb == "token" || t.verb == "conversion-fail") {
      // The colon must be there, but the text behind it may be empty.
      ok = colon != std::string::npos;
    } else if (t.verb == "conversion" || t.verb == "open") {
      ok = json::parse(t.arg, nullptr, false).is_object();
      if (!ok) {
        why = "bad JSON in token '" + w + "'";
        return false;
      }
    } else if (w == "restart") {
      // The whole word is compared, so "restart:x" is refused.
      ok = true;
      t = {"restart", ""};
    }
    if (!ok) {
      why = "bad token '" + w + "'";
      return false;
    }
    out.push_back(t);
  }
  return true;
}

class StartRun {
 public:
  StartRun(std::filesystem::path resources, std::filesystem::path store, foundation::DateTime now, bool noTemplate)
      : resources_(std::move(resources)), store_(std::move(store)), now_(now), noTemplate_(noTemplate) {}

  // A launch: the load phases and the platform start as in the game, then 5 frames.
  void Launch(const std::function<void()>& beforeStart) {
    // Quit comes first, then the time is read, then the world is dropped: the next world is set to
    // the moment the old one reached.
    if (world_) {
      QuitToolWorld(*world_);
      now_ = foundation::DateTime::UtcNow();
      world_.reset();
    }
    world_ = NewToolWorld(resources_, store_);
    world_->clock().SetUtcNow(now_.ToWallTime());
    // Runs when the new world exists but no game code has started, which is the moment to seed
    // preferences, country and install time. A restart passes no callback and so works on the
    // stored state.
    if (beforeStart) beforeStart();
    world_->prefs().Save();
    // The recorders must be added before the load phases run, so that they are already there when
    // start-up logs its first event.
    for (auto type : {ANALYTICS_TYPE::QUASK, ANALYTICS_TYPE::FIREBASE, ANALYTICS_TYPE::APPSFLYER})
      AnalyticsHelper::AddSender(std::make_shared<SenderRecorder>(type, sent_));
    // Replaces the template with a factory that yields no object, to play a build without it. The
    // cast is needed so that the lambda returns a GameObject pointer and not the type of nullptr.
    if (noTemplate_) engine::Prefabs::Get().Register(AppsFlyerManager::kTemplate, [](engine::World&, engine::GameObject*) {
      return static_cast<engine::GameObject*>(nullptr);
    });
    // Set before the phases, since the wrapper may call the SDK during start-up and such calls
    // would not be recorded otherwise.
    AttributionSdk::Current().onCall = [this](const AttributionSdk::Call& c) { Call(c); };
    game::RegisterLoadHooks(*world_);
    auto verbose = [] {
      ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    };
    world_->loadPhases().Register(engine::LoadPhase::BeforeSplashScreen, "attribution.VerboseLog", verbose);
    // The profile's start sets the level from the user level again.
    Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "attribution.VerboseLog"}, verbose);
    world_->loadPhases().RunAll([this] { game::StartPlatformOnly(*world_); });
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    // Waits up to 300 frames for the platform, then runs five more so that work begun at the end
    // of start-up can show in the first line.
    for (int i = 0; i < 300 && !Platform::IsInitialized(); ++i) Frame();
    for (int i = 0; i < 5; ++i) Frame();
  }

  void Frame() { world_->Tick(1.0f / 60); }

  // Relies on ParseScript for valid arguments. Only a wait and a restart move the world: after
  // "consent", "token", "conversion" or "open", whatever the game does in a later frame is
  // reported by the next token that runs frames.
  void Run(const Token& t) {
    if (t.verb == "w") {
      // Rounds to the nearest frame: "w1.25" gives 75.5, cut to 75.
      const int frames = static_cast<int>(std::stod(t.arg) * 60 + 0.5);
      for (int i = 0; i < frames; ++i) Frame();
    } else if (t.verb == "consent") {
      // rfind with position 0 tests for a prefix. Both kinds have three letters and a colon, so
      // the answer starts at index 4: "ads:no" gives "no" and sets the consent to false.
      const auto type = t.arg.rfind("tos", 0) == 0 ? Platform::CONSENT::TOS_Agreed : Platform::CONSENT::Targeting_Ads_Agreed;
      Platform::SetConsentAgree(type, t.arg.size() > 4 && t.arg.substr(4) == "yes");
    } else if (t.verb == "token") {
      ZarnPlatform::FirebaseInitializer::OnTokenReceived().Invoke(nullptr, t.arg);
    } else if (t.verb == "conversion") {
      AttributionSdk::Current().DeliverConversionData(t.arg);
    } else if (t.verb == "conversion-fail") {
      AttributionSdk::Current().DeliverConversionDataFail(t.arg);
    } else if (t.verb == "open") {
      AttributionSdk::Current().DeliverAppOpenAttribution(t.arg);
    } else if (t.verb == "restart") {
      Launch(nullptr);
    }
  }

  json Line(const std::string& token, LogTap& log) {
    // Looked up anew for each line, because a restart replaces the modules and a kept pointer
    // would dangle. With no manager on the list, "initialized" and "object" are both false.
    AppsFlyerManager* manager = nullptr;
    for (auto& c : Ombrix::Module::moduleContexts())
      if (auto* m = dynamic_cast<AppsFlyerManager*>(c.get())) manager = m;
    json events = json::array();
    // The inner loop moves i forward over neighbours with the same name and parameters. Three
    // records A, A, B from two senders and one give two entries, A with two types and B with one.
    // Equal events logged twice in a row also join, and their types are then listed twice.
    for (size_t i = 0; i < sent_->events.size(); ++i) {
      const auto& e = sent_->events[i];
      json types = json::array({ToString(e.type)});
      // One event reaches its senders one after another: their records form one entry.
      while (i + 1 < sent_->events.size() && sent_->events[i + 1].name == e.name &&
             sent_->events[i + 1].params == e.params)
        types.push_back(ToString(sent_->events[++i].type));
      events.push_back(json::array({e.name, types, e.params}));
    }
    json properties = json::array();
    for (auto& [k, v] : sent_->properties) properties.push_back(json::array({k, v}));
    sent_->events.clear();
    sent_->properties.clear();
    json out = {{"token", token},
                {"instance", AppsFlyerManager::Instance() != nullptr},
                {"initialized", manager && manager->IsInitialized()},
                {"object", manager && manager->appsFlyerObject() != nullptr},
                {"sdk", calls_},
                {"events", events},
                {"userProperties", properties},
                {"profile",
                 {{"Campaign", Ombrix::Profile::Campaign()},
                  {"AFSiteID", Ombrix::Profile::AFSiteID()},
                  {"MediaSource", Ombrix::Profile::MediaSource()},
                  {"AFKeywords", Ombrix::Profile::AFKeywords()}}},
                {"log", log.Take()}};
    // Cleared only after it has been copied into the line, so the next line starts with no SDK
    // calls.
    calls_ = json::array();
    return out;
  }

  void Finish() { EndToolWorld(world_); }

 private:
  // Arguments arrive as text; those known to be flags become JSON booleans. Only the length of an
  // uninstall token is kept, so a token of 12 characters is stored as "(12 characters)" and cannot
  // reach the output through calls_. A new call that carries a secret needs a branch of its own,
  // because the last one copies arguments as they are.
  void Call(const AttributionSdk::Call& c) {
    json entry = json::array({c.name});
    if (c.name == "debug" || c.name == "stop") {
      entry.push_back(c.args.at(0) == "true");
    } else if (c.name == "init") {
      entry.push_back(c.args.at(0));
      entry.push_back(c.args.at(1) == "true");
    } else if (c.name == "uninstallToken") {
      entry.push_back("(" + std::to_string(c.args.at(0).size()) + " characters)");
    } else {
      for (auto& a : c.args) entry.push_back(a);
    }
    calls_.push_back(entry);
  }

  std::filesystem::path resources_, store_;
  foundation::DateTime now_;
  bool noTemplate_;
  std::unique_ptr<engine::World> world_;
  // Shared ownership, because the recorders handed to AnalyticsHelper hold it too, and each launch
  // adds new ones to the same record.
  std::shared_ptr<Sent> sent_ = std::make_shared<Sent>();
  json calls_ = json::array();
};

int RunStart(const Given& g) {
  const auto &resources = g.resources, &store = g.store, &now = g.now, &install = g.install, &country = g.country,
             &script = g.script;
  const std::vector<std::string>& sets = g.sets;
  const bool noTemplate = g.noTemplate;
  if (!script) return Bad("--script is required", kStartUsage);
  // The fixed default makes runs without --now repeatable.
  const auto nowTime = now ? ParseUtc(*now) : ParseUtc("2026-01-01 00:00:00");
  if (!nowTime) return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + *now + "'", kStartUsage);
  const auto installTime = install ? ParseUtc(*install) : nowTime;
  if (!installTime) return Bad("--install takes \"YYYY-MM-DD HH:MM:SS\", not '" + *install + "'", kStartUsage);
  std::vector<Token> tokens;
  std::string why;
  if (!ParseScript(*script, tokens, why)) return Bad(why, kStartUsage);
  const auto root = Resources(resources);
  if (!root) return Bad("resources not found", kStartUsage);
  // Outlives the StartRun below, since locals are destroyed in reverse order, so the world is gone
  // before its store is.
  StoreFile storeFile;
  if (!storeFile.Make(store, "attribution")) return Bad("no temporary folder", kStartUsage);

  LogTap log;
  StartRun run(*root, storeFile.path, *nowTime, noTemplate);
  std::string badSet;
  // The references are fine because Launch calls this before it returns and does not keep it. The
  // callback cannot stop the launch, so it notes the first bad --set, and the run is ended after
  // the start-up without printing a line.
  run.Launch([&] {
    for (const auto& s : sets)
      if (!ApplySet(engine::World::Current().prefs(), s) && badSet.empty()) badSet = s;
    if (country) sdk::android::AndroidDevice::Current().localeCountry = *country;
    Ombrix::Profile::SetInstallTime(installTime->ToLocalTime());
  });
  if (!badSet.empty()) {
    run.Finish();
    return Bad("--set takes int|float|string:KEY=VALUE, not '" + badSet + "'", kStartUsage);
  }
  PrintJson(run.Line("start", log));
  for (const auto& t : tokens) {
    run.Run(t);
    // A push token is a secret: the line names the token verb only.
    const std::string shown = t.verb == "token" ? "token:***" : t.arg.empty() ? t.verb : t.verb + (t.verb == "w" ? "" : ":") + t.arg;
    // The shown text is put together from the parsed token: a wait gets no colon back and reads
    // "w0.5" again, while a token with an empty argument shows its verb alone.
    PrintJson(run.Line(shown, log));
  }
  run.Finish();
  return 0;
}

// Sends one report on a bare world, without load phases or platform start, and prints a single
// line. The parameters and folders are checked before the world is built.
int RunCp(const Given& g) {
  const bool impression = g.impression, offline = g.offline;
  const auto &resources = g.resources, &store = g.store, &country = g.country, &clickUrl = g.clickUrl,
             &impressionUrl = g.impressionUrl;
  const std::vector<std::string>& sets = g.sets;
  ReportParameters parameters;
  bool anyParam = false;
  for (const auto& v : g.params) {
    // The first "=" divides key and value, so "a=b=c" sets "a" to "b=c". An empty value is
    // allowed, an empty key is not.
    if (v.find('=') == std::string::npos || v.find('=') == 0) return Bad("--param takes K=V, not '" + v + "'", kCpUsage);
    parameters.Set(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    anyParam = true;
  }
  if (!anyParam) return Bad("at least one --param K=V is required", kCpUsage);
  const auto root = Resources(resources);
  if (!root) return Bad("resources not found", kCpUsage);
  StoreFile storeFile;
  if (!storeFile.Make(store, "attribution")) return Bad("no temporary folder", kCpUsage);

  LogTap log;
  int code = 0;
  {
    // The world lives in its own block and is destroyed at the block's end, before the log tap and
    // the store file.
    engine::World::Options o;
    o.resourcesRoot = *root;
    o.prefsPath = storeFile.path;
    engine::World world(o);
    // No load phases run here, so the debugger's load method is called by hand, and the level is
    // set after it.
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    for (const auto& s : sets)
      if (!ApplySet(world.prefs(), s)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'", kCpUsage);
    if (country) sdk::android::AndroidDevice::Current().localeCountry = *country;
    if (offline) engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
    using ZarnModule::ConfigurationSystem::Configuration;
    // Unreadable settings are replaced by an empty object. The given addresses are then laid over
    // what was loaded, so an option left out keeps the configured address.
    auto settings = json::parse(Configuration::LoadJson(), nullptr, false);
    if (!settings.is_object()) settings = json::object();
    if (clickUrl) settings[AppsFlyerCustomSender::kClickUrlSetting] = *clickUrl;
    if (impressionUrl) settings[AppsFlyerCustomSender::kImpressionUrlSetting] = *impressionUrl;
    Configuration::SetDictionaryFromJson(engine::JsonDump(settings));
    json url = nullptr;
    // Stays null if no request is sent; if there are several, the last address is shown.
    engine::NetworkSettings::Current().onSend = [&](const engine::WebRequest& r) { url = r.url(); };
    // Throws away the lines written during set-up, so the printed log holds the report's lines
    // only.
    log.Take();
    const bool valid = impression ? AppsFlyerCustomSender::SendCPImpressionEvent(parameters)
                                  : AppsFlyerCustomSender::SendCPClickEvent(parameters);
    // The first tick lets the request start, RunFrames goes on until none is pending or its limit
    // is reached, and the last tick lets the result be handled and logged before the log is read.
    world.Tick(1.0f / 60);
    RunFrames(world, [] { return AppsFlyerCustomSender::PendingRequests() == 0; }, 10);
    world.Tick(1.0f / 60);
    json result = nullptr;
    // The outcome is read back from the log, so this text must match the sender's message exactly;
    // otherwise "result" stays null. With several such lines the last one counts.
    const std::string kResult = "AppsFlyerCustomSender.SendLog result : ";
    const auto lines = log.Take();
    for (auto& l : lines)
      if (auto at = l.find(kResult); at != std::string::npos) result = l.substr(at + kResult.size());
    json map = json::array();
    // Read after the sending call, so the map shows the parameters as that call left them.
    for (auto& [k, v] : parameters.entries()) map.push_back(json::array({k, v}));
    PrintJson({{"valid", valid}, {"map", map}, {"url", url}, {"result", result}, {"log", lines}});
    world.prefs().Save();
  }
  return code;
}

}  // namespace

int RunAttribution(const Args& args) {
  auto app = cli::Make("attribution", "The attribution wrapper over the stand-in SDK on a manual clock.");
  app->require_subcommand(1);
  Given g;
  // The options write into these strings by reference, and a map keeps its elements in place as it
  // grows, which a vector would not. The key joins subcommand and option name, because both
  // subcommands have a "--store" and would otherwise share one string.
  std::map<std::string, std::string> texts;
  std::vector<std::pair<CLI::Option*, std::optional<std::string>*>> optionals;
  // Declares an option on a plain string and notes which optional it belongs to. The option is
  // returned so that checks can be chained to it.
  auto text = [&](CLI::App* sub, const char* name, std::optional<std::string>& into, const std::string& what) {
    optionals.emplace_back(sub->add_option(name, texts[sub->get_name() + name], what), &into);
    return optionals.back().first;
  };
  auto* start = app->add_subcommand("start", "the start-up as in the game, then the tokens: a JSON line each");
  auto* cp = app->add_subcommand("cp", "one cross-promotion report as the strip sends it");
  for (auto* sub : {start, cp}) {
    text(sub, "--resources", g.resources, "the resources folder (else the game's)")->check(cli::Directory);
    text(sub, "--store", g.store, "the preference store (else a temporary one)")->check(cli::OutputFile);
    text(sub, "--country", g.country, "the device's country");
    sub->add_option("--set", g.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  }
  text(start, "--now", g.now, "the clock's time (UTC)")->check(cli::LocalTime);
  text(start, "--install", g.install, "the install time (UTC)")->check(cli::LocalTime);
  start->add_flag("--no-template", g.noTemplate, "no \"AppsFlyerObject\"");
  text(start, "--script", g.script, "tokens w<s> consent:tos|ads:yes|no token:T conversion:JSON conversion-fail:TEXT "
                                    "open:JSON restart")->required();
  std::string kind;
  cp->add_option("KIND", kind, "click or impression")->required()->check(CLI::IsMember({"click", "impression"}));
  cp->add_flag("--offline", g.offline, "no network");
  text(cp, "--click-url", g.clickUrl, "the click report's address");
  text(cp, "--impression-url", g.impressionUrl, "the impression report's address");
  cp->add_option("--param", g.params, "a report parameter")->required()->type_name("K=V");
  if (auto code = cli::Parse(*app, args)) return *code;
  // Only options that were given are copied. The options of both subcommands point at the same
  // fields of g, and the count test keeps those of the subcommand not used from overwriting a
  // value with an empty text.
  for (auto& [option, into] : optionals)
    if (option->count()) *into = option->as<std::string>();
  g.impression = kind == "impression";
  // Exactly one subcommand is required, so if it was not "start" it was "cp".
  return start->parsed() ? RunStart(g) : RunCp(g);
}

}  // namespace tools
