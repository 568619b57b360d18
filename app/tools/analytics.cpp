// pipepuzzle-tools analytics sim: the game's start-up over the SDK stand-ins, then analytics
// calls as the game makes them, with what each SDK and the log service received.
//   analytics sim [--resources DIR] [--store FILE] [--now "YYYY-MM-DD HH:MM:SS"] [--install T]
//                 [--country CC] [--culture C] [--set int|float|string:KEY=VALUE]... [--show KEY,...]
//                 [--remote-config TEXT | --remote-fail error|throttled | --remote-pending]
//                 [--check available|unavailable|fault] [--log-url URL] --script "TOKENS"
// One JSON line after start-up and after each token on stdout; Verbose log lines on stderr.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_utils.h"
#include "analytics/logs/clear_info_logger.h"
#include "analytics/logs/play_logs.h"
#include "analytics/milestones/action_event_config_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "analytics/senders/analytics_quask_sender.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/log_tap.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "app/tools/tool_world.h"
#include "app/tools/tools.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "economy/store/wallet.h"
#include "engine/core/application.h"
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
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using ZarnModule::CommonLog::ClearInfoLogger;
using ZarnModule::CommonLog::WinInfo;
using namespace ZarnPlatform::AnalyticsBase;


// Launch publishes the --remote-config text under this key. It is taken from the configuration
// helper itself, so the tool and the helper cannot drift apart on the name.
constexpr const char* kRemoteKey = ZarnPlatform::AnalyticsBase::FirebaseActionEventConfigHelper::kRemoteKey;

// Returns 2, so a caller can report and leave with one return statement.
int Bad(const std::string& why) {
  std::fprintf(stderr, "analytics sim: %s\n", why.c_str());
  return 2;
}

// Keeps empty pieces and returns at least one element: "a::b" gives "a", "", "b", and an empty
// text gives one empty string. Callers rely on this when they read element 0 without a size test.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Accepts a text only when stod consumes all of it: "1.5" gives 1.5, while "1.5x" stops after
// three of four characters and gives none. stod throws on text that is no number or is out of
// range, and both cases end as none too.
std::optional<double> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The range test comes before the cast, so a value that does not fit an int is refused and not cut
// down to some other number.
std::optional<int> Int(const std::string& s) {
  const auto v = Integer(s);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int>(*v);
}

// A positional value: an integer, a number or a text.
AnalyticsValue Positional(const std::string& s) {
  // The integer test must come first, because Number would also accept "12" and the value would
  // then travel as a double. So "12" is an integer, "1.5" a double and "abc" stays text.
  if (auto i = Integer(s)) return *i;
  if (auto d = Number(s)) return *d;
  return s;
}

// The position of a name in the table becomes the enumerator's value, so a table must follow its
// enum's order from zero with no gaps. With kStatuses, "Buy" is found at index 4 and becomes
// static_cast<E>(4). An unknown name gives none.
template <class E, size_t N>
std::optional<E> Named(const std::string& name, const char* const (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

// Named turns a position in these three tables into an enumerator, so inserting or reordering a
// name changes what the later ones mean.
constexpr const char* kStatuses[] = {"Use", "Earn", "Earn_ad", "Earn_iap", "Buy"};
constexpr const char* kFroms[] = {"CLEAR_DAILY_QUEST", "DAILY_REWARD", "CLEAR_SPECIAL_LV", "CHRISTMAS_EVENT",
                                  "ON_PLAYING"};
constexpr const char* kTypes[] = {"SUPPLY", "CONSUMPTION"};

// Needs no table: it compares the name with ToString of every value from 0 up to and including
// daily. An enumerator placed after daily would not be found until this bound is moved.
std::optional<TollivanWhere> Where(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(TollivanWhere::daily); ++i)
    if (name == ToString(static_cast<TollivanWhere>(i))) return static_cast<TollivanWhere>(i);
  return std::nullopt;
}

// Checks one token's form and numbers; the reason when it is bad.
std::optional<std::string> CheckToken(const std::string& token) {
  // RunSim passes every token through here before it makes a world. Run depends on that: it
  // dereferences Int, Number, Named and Where and indexes the parts without testing them again. A
  // new verb therefore needs a branch here as well as in Run.
  const auto parts = Split(token, ':');
  const std::string& verb = parts[0];
  auto bad = [&](const std::string& what) {
    return std::optional<std::string>(what + " in token '" + token + "'");
  };
  auto count = [&](size_t n) { return parts.size() == n; };
  // A lone word that starts with "w" and has more after it is taken as a wait, so "w0.5" passes,
  // and "wait" is reported as a bad number, not as an unknown token.
  if (parts.size() == 1 && verb.size() > 1 && verb[0] == 'w') {
    const auto s = Number(verb.substr(1));
    return s && *s >= 0 ? std::nullopt : bad("bad number");
  }
  static const char* const kPlain[] = {"pause", "resume",   "quit",     "restart",
                                       "clear", "continue", "af-start", "sync"};
  // The whole token is compared, so a plain verb with an argument, such as "pause:1", falls
  // through to the unknown token message.
  for (const char* p : kPlain)
    if (token == p) return std::nullopt;
  if (verb == "ev") {
    // The form is ev:NAME:MASK with an optional fourth part of comma-separated values. As the
    // token is cut at each colon, a value cannot contain one.
    if (parts.size() < 3 || parts.size() > 4 || parts[1].empty()) return bad("bad form");
    return Int(parts[2]) ? std::nullopt : bad("bad mask");
  }
  if (verb == "nv") {
    // The form is nv:NAME:MASK:K=V,K=V. Each pair needs a key of at least one character, but its
    // value may be empty.
    if (!count(4) || parts[1].empty() || !Int(parts[2])) return bad("bad form or mask");
    for (auto& kv : Split(parts[3], ','))
      if (kv.find('=') == std::string::npos || kv.find('=') == 0) return bad("bad K=V");
    return std::nullopt;
  }
  if (verb == "prop") {
    // The whole token is searched, not the parts, so a property value may contain colons. "prop:"
    // takes five characters, so "prop:a=b" has its sign at 6 and passes, while "prop:=b" has it at
    // 5 and is refused for its empty key.
    const auto eq = token.find('=');
    return eq != std::string::npos && eq > 5 ? std::nullopt : bad("bad K=V");
  }
  if (verb == "add" || verb == "set")
    return count(3) && !parts[1].empty() && Int(parts[2]) ? std::nullopt : bad("bad number");
  if (verb == "price")
    return count(3) && !parts[1].empty() && Number(parts[2]) ? std::nullopt : bad("bad number");
  if (verb == "gain" || verb == "use")
    return count(3) && !parts[1].empty() && Int(parts[2]) ? std::nullopt : bad("bad number");
  if (verb == "throw")
    return count(2) && (parts[1] == "base" || parts[1] == "derived") ? std::nullopt : bad("bad kind");
  // More than two parts are fine here, because Run takes all text after "stage:" as the name,
  // colons included.
  if (verb == "stage") return parts.size() >= 2 ? std::nullopt : bad("bad form");
  // Each form has its own number of parts: ci:new, ci:cont, ci:start:N:0|1:N, ci:earn:N and
  // ci:finish:N:N:N:N. The size tests before parts[1] let a bare "ci" reach the bad form message
  // without reading past the end.
  if (verb == "ci") {
    if (count(2) && (parts[1] == "new" || parts[1] == "cont")) return std::nullopt;
    if (parts.size() > 1 && parts[1] == "start")
      return count(5) && Int(parts[2]) && (parts[3] == "0" || parts[3] == "1") && Int(parts[4])
                 ? std::nullopt
                 : bad("bad number");
    if (parts.size() > 1 && parts[1] == "earn")
      return count(3) && Int(parts[2]) ? std::nullopt : bad("bad number");
    if (parts.size() > 1 && parts[1] == "finish") {
      if (!count(6)) return bad("bad form");
      for (size_t i = 2; i < 6; ++i)
        if (!Int(parts[i])) return bad("bad number");
      return std::nullopt;
    }
    return bad("bad form");
  }
  // The form is tollivan:STATUS:PLACE:TEXT:N with an optional last part "new". The text part is
  // not checked and may be empty. Run tests only the number of parts for the flag, which is enough
  // because a sixth part other than "new" is refused here.
  if (verb == "tollivan") {
    if (parts.size() < 5 || parts.size() > 6 || (parts.size() == 6 && parts[5] != "new"))
      return bad("bad form");
    if (!Named<TollivanStatus>(parts[1], kStatuses)) return bad("bad status");
    if (!Where(parts[2])) return bad("bad place");
    return Int(parts[4]) ? std::nullopt : bad("bad number");
  }
  // The form is economy:SOURCE:TYPE:TEXT:N. The source and type must match kFroms and kTypes
  // exactly, including case, and the text is passed on unchecked.
  if (verb == "economy") {
    if (!count(5)) return bad("bad form");
    if (!Named<EconomyLog::LOG_FROM>(parts[1], kFroms)) return bad("bad source");
    if (!Named<EconomyLog::LOG_TYPE>(parts[2], kTypes)) return bad("bad type");
    return Int(parts[4]) ? std::nullopt : bad("bad number");
  }
  return bad("unknown token");
}


// What the command line settles before the first launch. Sim keeps its own copy and reads it again
// at each restart, so the cloud, country and log service settings hold for every launch, while
// sets and install count for the first one only. An optional left at none makes Launch leave that
// setting alone.
struct Options {
  std::filesystem::path resources, store;
  foundation::DateTime now, install;
  std::optional<std::string> country, culture, logUrl;
  std::vector<std::string> sets, show;
  std::string remoteConfig = "[]";
  sdk::cloud::RemoteConfig::Outcome remoteOutcome = sdk::cloud::RemoteConfig::Outcome::Success;
  sdk::cloud::CloudSdk::Check check = sdk::cloud::CloudSdk::Check::Available;
};

class Sim {
 public:
  explicit Sim(Options o) : o_(std::move(o)) {}

  // A launch on the store: the load phases and the platform start as in the game, the
  // attribution wrapper kept back; frames until the start-up and the boundary fetch end.
  bool Launch(std::string& error) {
    // Read before world_ is replaced, as a missing world is the only sign of a first launch.
    const bool first = !world_;
    // A restart ends the old run as a quit would, then reads the time before the old world goes
    // away. The new world's clock is set from it, so game time carries on across the restart and
    // does not jump back to --now.
    if (world_) {
      QuitToolWorld(*world_);
      o_.now = foundation::DateTime::UtcNow();
      world_.reset();
    }
    world_ = NewToolWorld(o_.resources, o_.store);
    world_->clock().SetUtcNow(o_.now.ToWallTime());
    if (first) {
      // The preferences are seeded before the load phases, so start-up already reads them. A
      // restart skips this block: it must find what the game itself saved, not the seeded values
      // again. On a bad item the new world stays in place, and the caller has to call Finish.
      for (const auto& s : o_.sets)
        if (!ApplySet(world_->prefs(), s)) {
          error = "--set takes int|float|string:KEY=VALUE, not '" + s + "'";
          return false;
        }
      Ombrix::Profile::SetInstallTime(o_.install.ToLocalTime());
    }
    if (o_.country) sdk::android::AndroidDevice::Current().localeCountry = *o_.country;
    if (o_.culture) engine::Application::Settings().cultureName = *o_.culture;
    // The check, the published text and the fetch outcome must be in place before RunAll below,
    // because start-up uses them.
    sdk::cloud::CloudSdk::Current().check = o_.check;
    sdk::cloud::RemoteConfig::Published()[kRemoteKey] = o_.remoteConfig;
    sdk::cloud::RemoteConfig::NextOutcome() = o_.remoteOutcome;
    if (o_.logUrl) {
      using ZarnModule::ConfigurationSystem::Configuration;
      // Parsing without exceptions gives a discarded value on bad text, which the next line turns
      // into an empty object. Only the endpoint is replaced, so the other settings keep their
      // values.
      auto settings = json::parse(Configuration::LoadJson(), nullptr, false);
      if (!settings.is_object()) settings = json::object();
      settings[AnalyticsQuaskSender::EndpointSetting] = *o_.logUrl;
      Configuration::SetDictionaryFromJson(settings.dump());
    }
    // The callback holds this, so the Sim must stay at its address while the world can send
    // requests.
    engine::NetworkSettings::Current().onSend = [this](const engine::WebRequest& r) {
      // The push token's record is shown without its query.
      std::string url = r.url();
      const std::string mark = std::string("?event=") + ZarnPlatform::FirebaseInitializer::DEVICE_TOKEN + "&";
      // The cut keeps the event name and drops the "&" and everything behind it. If the event were
      // "dt", then "u?event=dt&x=1" would have the mark at 1 with length 10, so the first 1 + 10 -
      // 1 = 10 characters remain: "u?event=dt".
      if (const size_t at = url.find(mark); at != std::string::npos)
        url = url.substr(0, at + mark.size() - 1);
      quask_.push_back(url);
    };
    // Saved before the load hooks are registered, so the seeded preferences are written out before
    // any start-up code runs.
    world_->prefs().Save();
    game::RegisterLoadHooks(*world_);
    auto verbose = [] {
      ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    };
    // The level is set three times: in an early phase so that start-up lines are logged, again
    // when the profile has completed the user level, and once more after the phases have run.
    world_->loadPhases().Register(engine::LoadPhase::BeforeSplashScreen, "analytics.VerboseLog", verbose);
    Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "analytics.VerboseLog"}, verbose);
    // The attribution wrapper waits for "af-start".
    world_->loadPhases().Register(engine::LoadPhase::BeforeSceneLoad, "analytics.HoldAttribution", [this] {
      // RemoveModuleContext changes the list being walked, so the loop must stop right after it.
      // The shared pointer keeps the wrapper alive while it is outside the list, where platform
      // start-up does not find it.
      for (auto& c : Ombrix::Module::moduleContexts())
        if (auto* m = dynamic_cast<AppsFlyerManager*>(c.get())) {
          attribution_ = std::static_pointer_cast<AppsFlyerManager>(Ombrix::Module::RemoveModuleContext(m));
          break;
        }
    });
    world_->loadPhases().RunAll([this] { game::StartPlatformOnly(*world_); });
    verbose();
    // At most 300 frames, which is five seconds of game time. With --remote-pending the fetch
    // never ends, and this bound is what lets the launch return; it still counts as a success.
    for (int i = 0; i < 300 && !(Ombrix::Platform::IsInitialized() && FetchDone()); ++i) Frame();
    return true;
  }

  void Frame() { world_->Tick(1.0f / 60); }

  // Expects a token that CheckToken has accepted. Most branches run a frame after the call, so
  // that work put off to the next frame shows in this token's own line. "prop", "stage" and
  // "ci:new" run none, and their later effects appear only once another token moves the world.
  void Run(const std::string& token) {
    const auto p = Split(token, ':');
    const std::string& verb = p[0];
    if (p.size() == 1 && verb[0] == 'w' && verb.size() > 1) {
      // Adding 0.5 before the cut rounds to the nearest frame: "w0.5" gives 30 frames, "w0.01"
      // gives 0.6 + 0.5 and so 1, and "w0.001" gives none.
      const int frames = static_cast<int>(*Number(verb.substr(1)) * 60 + 0.5);
      for (int i = 0; i < frames; ++i) Frame();
    } else if (token == "pause" || token == "resume") {
      world_->SendApplicationPause(token == "pause");
      Frame();
    } else if (token == "quit") {
      world_->RequestQuit();
      world_->SendApplicationQuit();
      Frame();
    } else if (token == "restart") {
      // Launch reports an error only for a bad --set, and a restart does not apply those, so there
      // is nothing to pass on.
      std::string ignored;
      Launch(ignored);
    } else if (verb == "ev") {
      std::vector<AnalyticsValue> values;
      // Without a fourth part the list stays empty. An empty fourth part, as in "ev:x:1:", is
      // different: Split returns one empty piece, so one value is passed.
      if (p.size() == 4)
        for (auto& v : Split(p[3], ',')) values.push_back(Positional(v));
      AnalyticsHelper::LogEvent(p[1], static_cast<ANALYTICS_TYPE>(*Int(p[2])), values);
      Frame();
    } else if (verb == "nv") {
      EventParameters params;
      // A numeric value is added as a double and anything else as text, so "5" arrives as 5.0. If
      // Add throws, the error goes to the log, the event is not sent and no frame runs, but the
      // script goes on.
      try {
        for (auto& kv : Split(p[3], ',')) {
          const auto eq = kv.find('=');
          const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
          if (auto d = Number(value))
            params.Add(key, *d);
          else
            params.Add(key, value);
        }
      } catch (const std::exception& e) {
        ZarnPlatform::Diagnostics::Debugger::Error(std::string("analytics sim: ") + e.what());
        return;
      }
      AnalyticsHelper::LogEvent(p[1], static_cast<ANALYTICS_TYPE>(*Int(p[2])), params);
      Frame();
    } else if (verb == "prop") {
      const auto eq = token.find('=');
      // Cut from the whole token, because p would split a value at its colons: "prop:a=b:c" sets
      // "a" to "b:c".
      AnalyticsHelper::SetUserProperty(token.substr(5, eq - 5), token.substr(eq + 1));
    } else if (verb == "add") {
      ActionEventManager::AddValue(p[1], *Int(p[2]));
      Frame();
    } else if (verb == "set") {
      ActionEventManager::SetValue(p[1], *Int(p[2]));
      Frame();
    } else if (verb == "price") {
      // Only the two coin price milestones take a price, so the type is found by casting. A null
      // milestone fails both casts and the last test, and then nothing happens but the frame.
      auto* milestone = ActionEventManager::GetActionEvent(p[1]);
      const auto price = static_cast<float>(*Number(p[2]));
      if (auto* gain = dynamic_cast<GainCoinPriceEvent*>(milestone))
        gain->AddPrice(price);
      else if (auto* use = dynamic_cast<UseCoinPriceEvent*>(milestone))
        use->AddPrice(price);
      else if (milestone)
        ZarnPlatform::Diagnostics::Debugger::Error("analytics sim: " + p[1] + " takes no price");
      Frame();
    } else if (token == "clear") {
      ActionEventLogger::SendCompleteLevelLog();
      Frame();
    } else if (token == "continue") {
      ActionEventLogger::SendContinueLog();
      Frame();
    } else if (verb == "gain") {
      ZarnPlatform::Store::Wallet::Gain(p[1], *Int(p[2]), std::string("tool"));
      Frame();
    } else if (verb == "use") {
      ZarnPlatform::Store::Wallet::Use(p[1], *Int(p[2]), std::string("tool"));
      Frame();
    } else if (token == "af-start") {
      // The wrapper goes back on the module list before it is initialized, and the own reference
      // is dropped afterwards. A second "af-start" in the same launch finds the pointer empty and
      // only runs the five frames.
      if (attribution_) {
        Ombrix::Module::AddModuleContext(attribution_);
        attribution_->Initialize();
        attribution_.reset();
      }
      for (int i = 0; i < 5; ++i) Frame();
    } else if (token == "sync") {
      // Requests need real time, which frames alone do not give, so each round also sleeps a
      // millisecond. After 600 rounds, ten seconds of game time, it gives up even if requests are
      // still running.
      for (int i = 0; i < 600 && engine::WebPump::Current().RunningCount() > 0; ++i) {
        Frame();
        usleep(1000);
      }
      Frame();
    } else if (verb == "throw") {
      // The flag is a parameter and not a capture: the coroutine keeps a copy of its parameters,
      // while captures would die with this temporary lambda. Awaiting the next frame first makes
      // the throw happen inside the world's tick and not inside Run, and Forget leaves nobody
      // waiting for the result.
      [](bool base) -> engine::Task<> {
        co_await engine::NextFrame();
        if (base) throw std::exception();
        throw std::runtime_error("a derived exception");
      }(p[1] == "base")
                           .Forget();
      Frame();
    } else if (verb == "stage") {
      // "stage:" takes six characters; the rest of the token is the name, whatever it contains.
      ZarnModule::CommonLog::TollivanStage::SetStageName(token.substr(6));
    } else if (verb == "ci") {
      RunClearInfo(p);
    } else if (verb == "tollivan") {
      TollivanLogger::SendLog(*Named<TollivanStatus>(p[1], kStatuses), *Where(p[2]), p[3], *Int(p[4]), 0.198f,
                              p.size() == 6);
      Frame();
    } else if (verb == "economy") {
      EconomyLog::SendEconomyLog(*Named<EconomyLog::LOG_FROM>(p[1], kFroms),
                                 *Named<EconomyLog::LOG_TYPE>(p[2], kTypes), p[3], *Int(p[4]));
      Frame();
    }
  }

  // Call it once after each token. Every source is copied and then cleared, so a record shows up
  // in exactly one line, that of the token during which it arrived.
  json Line(const std::string& token, LogTap& log) {
    json cloud = json::array();
    for (auto& e : sdk::cloud::Analytics::Records()) {
      json params = json::object();
      for (auto& [k, v] : e.parameters) {
        // A parameter that is not text must be a double, since std::get throws for any other
        // alternative.
        if (const auto* text = std::get_if<std::string>(&v))
          params[k] = AnalyticsUtils::ForLog(e.name, *text);
        else
          params[k] = std::get<double>(v);
      }
      cloud.push_back(json::array({e.name, params}));
    }
    sdk::cloud::Analytics::Records().clear();
    auto& sdk = sdk::attribution::AttributionSdk::Current();
    json attribution = json::array();
    for (auto& e : sdk.events) {
      json values = json::object();
      for (auto& [k, v] : e.values) values[k] = AnalyticsUtils::ForLog(e.name, v);
      attribution.push_back(json::array({e.name, values}));
    }
    sdk.events.clear();
    json crash = json::array();
    using Kind = sdk::cloud::Crashlytics::Kind;
    for (auto& r : sdk::cloud::Crashlytics::Records()) {
      // A record of another kind gives no entry here but is cleared with the rest.
      if (r.kind == Kind::UserId) crash.push_back(json::array({"userId", r.first}));
      if (r.kind == Kind::Key) crash.push_back(json::array({"key", r.first, r.second}));
      if (r.kind == Kind::NonFatal) crash.push_back(json::array({"nonfatal", r.first}));
    }
    sdk::cloud::Crashlytics::Records().clear();
    json prefs = json::object();
    // A key that is not stored is shown as null and not left out, so the output has the same keys
    // on each line. The visit passes on the stored type, and an integer preference stays a number
    // in the JSON.
    for (const auto& key : o_.show) {
      const auto& values = world_->prefs().values();
      auto it = values.find(key);
      if (it == values.end())
        prefs[key] = nullptr;
      else
        std::visit([&prefs, &key](const auto& v) { prefs[key] = v; }, it->second);
    }
    json out = {
        {"token", token},
        {"t", foundation::FormatInvariant(foundation::DateTime::UtcNow(), foundation::kDateTimeFormat)},
        {"cloud", cloud},
        {"attribution", attribution},
        {"quask", quask_},
        {"crash", crash},
        {"prefs", prefs},
        {"log", log.Take()}};
    quask_.clear();
    return out;
  }

  void Finish() { EndToolWorld(world_); }

 private:
  // Any status other than NoFetchYet counts, so a failed or throttled fetch ends the wait in
  // Launch as well as a successful one.
  static bool FetchDone() {
    const auto status = sdk::cloud::RemoteConfig::Info().lastFetchStatus;
    return status != sdk::cloud::RemoteConfig::LastFetchStatus::NoFetchYet;
  }

  // "new" replaces the logger and drops the progress of the old one. The other forms create one if
  // there is none yet, so a script may begin with "ci:start" directly.
  void RunClearInfo(const std::vector<std::string>& p) {
    if (p[1] == "new") {
      clearInfo_ = std::make_unique<ClearInfoLogger>();
      return;
    }
    if (!clearInfo_) clearInfo_ = std::make_unique<ClearInfoLogger>();
    if (p[1] == "start")
      clearInfo_->StartProcessWith(*Int(p[2]), p[3] == "1", *Int(p[4]), std::nullopt);
    else if (p[1] == "earn")
      clearInfo_->OnEarnMoveCount(*Int(p[2]));
    else if (p[1] == "cont")
      clearInfo_->OnContinue();
    else if (p[1] == "finish")
      clearInfo_->FinishProcessWith(static_cast<WinInfo>(*Int(p[2])), *Int(p[3]), *Int(p[4]), std::nullopt,
                                    *Int(p[5]));
    Frame();
  }

  Options o_;
  // Null until the first Launch, and replaced as a whole by each restart.
  std::unique_ptr<engine::World> world_;
  // Filled by the load phase hook in Launch and emptied by "af-start"; in between it is what keeps
  // the wrapper alive.
  std::shared_ptr<AppsFlyerManager> attribution_;
  // Launch does not touch it, so a process begun before a "restart" token can be continued after
  // it.
  std::unique_ptr<ClearInfoLogger> clearInfo_;
  json quask_ = json::array();
};

std::optional<foundation::DateTime> ParseUtc(const std::string& text) {
  return foundation::ParseExactInvariant(text, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc);
}

// Checks everything that can be checked on text first, then finds the folders, and only then
// builds a world. Mistakes on the command line thus end with 2 before a line is printed, except a
// --set that only ApplySet can refuse.
int RunSim(const Args& args) {
  Options o;
  std::optional<std::string> resources, store, install;
  std::string now = "2026-01-01 00:00:00", script, show, remoteFail, check, resourcesText, storeText, installText;
  auto app = cli::Make("analytics sim", "The analytics facade, its senders and milestones on stand-ins, a JSON line a token.");
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  app->add_option("--store", storeText, "the preference store (else a temporary one)")->check(cli::OutputFile);
  app->add_option("--now", now, "the clock's time (UTC)")->capture_default_str()->check(cli::LocalTime);
  app->add_option("--install", installText, "the install time (UTC; else --now)")->check(cli::LocalTime);
  app->add_option("--country", o.country, "the device's country");
  app->add_option("--culture", o.culture, "the device's culture");
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--show", show, "preferences to show")->type_name("KEY,...");
  auto* remoteConfig = app->add_option("--remote-config", o.remoteConfig, "the milestone configuration the cloud answers");
  auto* fail = app->add_option("--remote-fail", remoteFail, "the cloud's fetch fails")->check(CLI::IsMember({"error", "throttled"}));
  bool pendingFlag = false;
  auto* pending = app->add_flag("--remote-pending", pendingFlag, "the cloud's fetch never ends");
  // A published text, a failure and an endless fetch are three different answers to the same
  // fetch, so at most one of them may be given.
  remoteConfig->excludes(fail)->excludes(pending);
  fail->excludes(pending);
  app->add_option("--check", check, "the cloud SDK's start-up check")->check(CLI::IsMember({"available", "unavailable", "fault"}));
  app->add_option("--log-url", o.logUrl, "the in-house log service's root");
  app->add_option("--script", script, "the tokens")->required();
  // The group's name is args[0]: "sim".
  if (args.empty() || args[0] != "sim") return Bad("the command is sim");
  if (auto code = cli::Parse(*app, Args(args.begin() + 1, args.end()))) return *code;
  if (!resourcesText.empty()) resources = resourcesText;
  if (!storeText.empty()) store = storeText;
  if (!installText.empty()) install = installText;
  // Split would turn an empty text into one empty key, and each line would then show a preference
  // without a name.
  if (!show.empty()) o.show = Split(show, ',');
  if (pending->count()) o.remoteOutcome = sdk::cloud::RemoteConfig::Outcome::Pending;
  if (!remoteFail.empty())
    o.remoteOutcome = remoteFail == "error" ? sdk::cloud::RemoteConfig::Outcome::Error
                                            : sdk::cloud::RemoteConfig::Outcome::Throttled;
  using Check = sdk::cloud::CloudSdk::Check;
  if (check == "available") o.check = Check::Available;
  else if (check == "unavailable") o.check = Check::Unavailable;
  else if (check == "fault") o.check = Check::Fault;
  const auto nowTime = ParseUtc(now);
  if (!nowTime) return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  const auto installTime = install ? ParseUtc(*install) : nowTime;
  if (!installTime) return Bad("--install takes \"YYYY-MM-DD HH:MM:SS\", not '" + *install + "'");
  o.now = *nowTime;
  o.install = *installTime;
  std::vector<std::string> tokens;
  // Repeated blanks give empty pieces, which are skipped. A blank always ends a token, so no value
  // in a script can contain one.
  for (auto& t : Split(script, ' '))
    if (!t.empty()) {
      if (auto why = CheckToken(t)) return Bad(*why);
      tokens.push_back(t);
    }
  // Tests only for the two separators. A wrong type or value is found by ApplySet during the
  // launch.
  for (const auto& s : o.sets)
    if (s.find(':') == std::string::npos || s.find('=') == std::string::npos)
      return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'");
  const auto root =
      ToolResources("analytics", resources ? std::optional<std::filesystem::path>(*resources) : std::nullopt);
  if (!root) return Bad("resources not found");
  o.resources = *root;
  // Declared before the Sim and so destroyed after it: the store's path outlasts the world that
  // uses it.
  StoreFile storeFile;
  if (!storeFile.Make(store, "analytics")) return Bad("no temporary folder");
  o.store = storeFile.path;

  // Created before the launch, so that the "start" line also holds the log of the start-up.
  LogTap log(true);
  Sim sim(std::move(o));
  std::string error;
  if (!sim.Launch(error)) {
    sim.Finish();
    return Bad(error);
  }
  PrintJson(sim.Line("start", log));
  for (const auto& t : tokens) {
    sim.Run(t);
    PrintJson(sim.Line(t, log));
  }
  sim.Finish();
  return 0;
}

}  // namespace

int RunAnalytics(const Args& args) {
  if (!args.empty() && args[0] == "sim") return RunSim(args);
  return Bad("sim");
}

}  // namespace tools
