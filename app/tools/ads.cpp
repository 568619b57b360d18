// pipepuzzle-tools ads sim: the ad manager over the stand-in mediation SDK on a manual clock,
// driven by a script of commands; one JSON line per command, close callback and connector report.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "economy/ads/ad_manager.h"
#include "economy/ads/ad_revenue.h"
#include "economy/ads/admob_adapters.h"
#include "economy/ads/admob_mediation_helper.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/network_limit_settings.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"
#include "presentation/widgets/screen_lock.h"
#include "sdk/ads/ad_natives.h"
#include "sdk/ads/ad_revenue_connector.h"
#include "sdk/ads/mobile_ads.h"
#include "sdk/android/android_device.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using sdk::ads::AdFormat;
using Ombrix::Promotion::Interstitial;
using Ombrix::Promotion::Video;

constexpr double kMaxTime = 600;  // seconds of the script's clock
constexpr double kMaxCount = 1000000, kMaxMicros = 1e15;
constexpr std::size_t kMaxFile = 8u << 20;

int Fail(const std::string& message) {
  std::fprintf(stderr, "ads sim: %s\n", message.c_str());
  return 2;
}

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::optional<double> Number(const std::string& s) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// A paid event's precision: its number or its name.
std::optional<int> PrecisionOf(const std::string& t) {
  static const char* const names[] = {"Unknown", "Estimated", "PublisherProvided", "Precise"};
  for (int i = 0; i < 4; ++i)
    if (t == names[i] || t == std::to_string(i)) return i;
  return std::nullopt;
}

std::optional<AdFormat> Format(const std::string& t) {
  if (t == "banner") return AdFormat::Banner;
  if (t == "interstitial") return AdFormat::Interstitial;
  if (t == "video") return AdFormat::Rewarded;
  return std::nullopt;
}

// Log lines and analytics events since the last output line.
struct Recorder : IAnalyticsSender {
  std::vector<std::string> log;
  json events = json::array();
  std::map<std::string, std::string> userProperties;
  std::mutex mutex;

  ANALYTICS_TYPE AnalyticsType() const override { return ANALYTICS_TYPE::NONE; }  // sees every mask
  std::string GetUserProperty(const std::string& k) override { return userProperties[k]; }
  void SetUserProperty(const std::string& k, const std::string& v) override { userProperties[k] = v; }
  // Positional values arrive as "v1", "v2"...; anything else is a named event.
  void SendLog(const std::string& name, const EventParameters& parameters) override {
    json e = json::array({name});
    const auto entries = parameters.ToStringDictionary();
    bool positional = true;
    for (size_t i = 0; i < entries.size(); ++i) positional = positional && entries[i].first == "v" + std::to_string(i + 1);
    if (positional && !entries.empty()) {
      for (auto& [k, v] : entries) e.push_back(v);
    } else {
      json named = json::object();
      for (auto& [k, v] : entries) named[k] = v;
      e.push_back(named);
    }
    std::lock_guard lock(mutex);
    events.push_back(e);
  }
  void Line(const std::string& text) {
    std::lock_guard lock(mutex);
    std::string t = text;
    // The main thread's "M|frame|" prefix is dropped.
    if (t.size() > 2 && t[0] == 'M' && t[1] == '|')
      if (auto bar = t.find('|', 2); bar != std::string::npos) t = t.substr(bar + 1);
    log.push_back(t);
  }
  void Flush(json& out) {
    std::lock_guard lock(mutex);
    out["log"] = log;
    out["events"] = events;
    log.clear();
    events = json::array();
  }
};

std::string BannerStatus(Ombrix::Promotion::Banner* b) {
  auto* a = dynamic_cast<Ombrix::Promotion::AdMobBannerImpl*>(b);
  if (!a) return "none";
  static const char* const names[] = {"None", "Init", "Loading", "Loaded", "Show", "Hide"};
  return names[static_cast<int>(a->status)];
}

std::string FullStatus(Interstitial::Status s) { return Ombrix::Promotion::ToString(s); }

}  // namespace

int RunAds(const Args& args) {
  auto app = cli::Make("ads", "The ad manager over the stand-in mediation SDK on a manual clock.");
  app->require_subcommand(1);
  auto* sim = app->add_subcommand("sim", "one JSON line a command, close callback and connector report");
  std::string config, zones, script, store, storeType = "android", country = "KR", targeting = "no", host,
                                            resourcesText;
  double timeoutSeconds = 15;
  bool holdInit = false, watchdogs = false;
  sim->add_option("--config", config, "the ad configuration")->required()->check(cli::RegularFile);
  sim->add_option("--zones", zones, "the interstitial zones")->required()->check(cli::RegularFile);
  sim->add_option("--script", script, "commands split by ';', each 'at T CMD' or 'CMD @T'")->required();
  sim->add_option("--store", store, "the preference store (else a fresh one)")->check(cli::OutputFile);
  sim->add_option("--store-type", storeType, "the store's label");
  sim->add_option("--country", country, "the device's country");
  sim->add_option("--targeting", targeting, "child-directed targeting")->check(CLI::IsMember({"yes", "no"}));
  sim->add_option("--ecpm-host", host, "the eCPM cap host");
  sim->add_option("--ecpm-timeout", timeoutSeconds, "the eCPM cap query's time-out")->check(cli::Finite(0.001, 300));
  sim->add_flag("--hold-init", holdInit, "the SDK's start-up waits for sdk-init");
  sim->add_flag("--watchdogs", watchdogs, "the load watchdogs run");
  sim->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  const fs::path resources = resourcesText.empty() ? GameResourcesOr("assets/Resources") : fs::path(resourcesText);
  std::optional<PlatformContext::StoreType> type;
  for (const auto& [t, label] : ZarnPlatform::Core::StoreTypeExtensions::storeLabels())
    if (label == storeType) type = t;
  if (!type) return Fail("unknown store type " + storeType);
  const auto configText = cli::ReadFile(*sim, config, kMaxFile), zonesText = cli::ReadFile(*sim, zones, kMaxFile);
  if (!configText || !zonesText) return 2;

  // The commands, checked before anything runs.
  struct Command {
    std::optional<double> at;
    std::string text;
    std::vector<std::string> words;
  };
  std::vector<Command> commands;
  {
    std::string part;
    std::istringstream in(script);
    while (std::getline(in, part, ';')) {
      part = Trim(part);
      if (part.empty()) continue;
      Command c;
      auto w = Words(part);
      if (w.size() >= 2 && w[0] == "at") {
        if (!(c.at = Number(w[1])) || *c.at > kMaxTime) return Fail("bad time in \"" + part + "\"");
        w.erase(w.begin(), w.begin() + 2);
      } else if (!w.empty() && w.back().starts_with("@")) {
        if (!(c.at = Number(w.back().substr(1))) || *c.at > kMaxTime) return Fail("bad time in \"" + part + "\"");
        w.pop_back();
      }
      if (w.empty()) return Fail("empty command in \"" + part + "\"");
      static const std::map<std::string, std::pair<size_t, size_t>> arity = {
          {"run", {1, 1}},   {"stop", {0, 0}},      {"check", {2, 2}},     {"show", {2, 2}},     {"video", {1, 1}},
          {"skip-once", {0, 0}}, {"skip", {1, 1}},  {"reload", {0, 0}},    {"resume", {0, 0}},   {"sdk-init", {0, 0}},
          {"fail-load", {2, 2}}, {"impression", {0, 0}}, {"reward", {0, 0}}, {"close", {0, 0}}, {"fail-show", {0, 0}},
          {"paid", {4, 5}},  {"alert", {0, 1}},     {"kill", {0, 0}},      {"state", {0, 0}}};
      auto it = arity.find(w[0]);
      const size_t n = w.size() - 1;
      if (it == arity.end() || n < it->second.first || n > it->second.second) return Fail("bad command \"" + part + "\"");
      if ((w[0] == "check" || w[0] == "show") && w[2] != "in" && w[2] != "out") return Fail("bad side in \"" + part + "\"");
      if ((w[0] == "fail-load" || w[0] == "paid") && !Format(w[1])) return Fail("bad ad type in \"" + part + "\"");
      if ((w[0] == "run" || w[0] == "fail-load") && !(Number(w.back()) && std::fabs(*Number(w.back())) <= kMaxCount))
        return Fail("bad number in \"" + part + "\"");
      if (w[0] == "skip" && !(Number(w.back()) && *Number(w.back()) >= 0 && *Number(w.back()) <= kMaxTime))
        return Fail("bad number in \"" + part + "\"");
      if (w[0] == "paid" && (!Number(w[2]) || std::fabs(*Number(w[2])) > kMaxMicros || !PrecisionOf(w[3])))
        return Fail("bad paid event \"" + part + "\"");
      c.words = w;
      for (size_t i = 0; i < w.size(); ++i) c.text += (i ? " " : "") + w[i];
      commands.push_back(std::move(c));
    }
  }

  // A private resources folder with the given files and the settings.
  char pattern[] = "/tmp/ads-sim-XXXXXX";
  if (!mkdtemp(pattern)) return Fail("cannot make a temporary folder");
  const fs::path dir = pattern;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  json settings = json::object();
  if (std::error_code ec; fs::is_regular_file(resources / "zarnmodule.configuration", ec)) {
    std::ifstream in(resources / "zarnmodule.configuration");
    settings = json::parse(in, nullptr, false);
    if (!settings.is_object()) return Fail("zarnmodule.configuration is not a JSON object");
  }
  if (!host.empty()) settings[Ombrix::Promotion::AppsFlyerAdRevenueHelper::kHostSetting] = host;
  settings[Ombrix::Promotion::AppsFlyerAdRevenueHelper::kTimeoutSetting] = timeoutSeconds;
  std::ofstream(dir / "zarnmodule.configuration") << engine::JsonDump(settings);
  std::ofstream(dir / "zarnplatform.configuration") << json{{"storeType", static_cast<int>(*type)}, {"bundle", "com.ombrix.pipepuzzle"}}.dump();
  std::ofstream(dir / ("adconfig." + storeType)) << *configText;
  std::ofstream(dir / "InterstitialZone") << *zonesText;

  auto recorder = std::make_shared<Recorder>();
  engine::Log::SetSink([recorder](engine::LogType, const std::string& text) { recorder->Line(text); });
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  engine::World::Options options;
  options.resourcesRoot = dir;
  options.prefsPath = store.empty() ? dir / "prefs.db" : fs::path(store);
  engine::World world(options);
  ZarnModule::Network::ApplyNetworkLimitSettings();
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  sdk::android::AndroidDevice::Current().localeCountry = country;
  Ombrix::Platform::SetIsTargetingAdsAgreed(targeting == "yes");
  AnalyticsHelper::AddSender(recorder);
  using namespace ZarnPlatform::AnalyticsBase;
  ActionEventManager::SetActionEvent(std::make_shared<InterstitialEvent>());
  ActionEventManager::SetActionEvent(std::make_shared<VideoEvent>());
  auto& sdkAds = sdk::ads::MobileAds::Current();
  sdkAds.holdInit = holdInit;
  sdkAds.scripted = true;

  auto platform = std::make_shared<PlatformContext>();
  platform->Initialize();
  Ombrix::Promotion::RegisterAdMobAdapters();
  Ombrix::Promotion::AdMobMediationHelper::BeforeSceneLoad();
  Ombrix::Promotion::AppsFlyerAdRevenueInitializer::Init();
  auto manager = std::make_shared<AdManager>();
  if (watchdogs) manager->useAdsChecker = manager->useAdsKiller = true;
  manager->Initialize();

  auto stamp = [&](json head) {
    json out = {{"t", world.clock().realtimeSinceStartup()}, {"frame", world.clock().frameCount()}};
    for (auto& [k, v] : head.items()) out[k] = v;
    recorder->Flush(out);
    PrintJson(out);
  };
  sdk::ads::AdRevenueConnector::Current().onReport = [&](const sdk::ads::AdRevenueReport& r) {
    stamp({{"connector", {{"network", r.monetizationNetwork}, {"revenue", r.revenue}, {"currency", r.currency}}}});
  };
  // Zero-length frames until the SDK thread, the main-thread queue and the next-frame calls are quiet.
  auto drain = [&] {
    for (int quiet = 0, i = 0; quiet < 2 && i < 100; ++i) {
      sdkAds.WaitIdle();
      const size_t posted = world.RunPosted();
      const size_t lines = recorder->log.size();
      world.Tick(0);
      sdkAds.WaitIdle();
      quiet = posted == 0 && recorder->log.size() == lines && world.RunPosted() == 0 ? quiet + 1 : 0;
    }
  };
  drain();
  auto state = [&] {
    auto* b = manager->BannerInst.get();
    auto* i = dynamic_cast<Ombrix::Promotion::AdMobInterstitialImpl*>(manager->InterstitialInst.get());
    auto* v = dynamic_cast<Ombrix::Promotion::AdMobVideoImpl*>(manager->VideoInst.get());
    json extras = json::object();
    auto request = sdkAds.lastRequest();
    return json{{"running", manager->Running()},
                {"impressionCount", manager->ImpressionCount()},
                {"lastDisplayTime", manager->LastDisplayTime()},
                {"timeOfEndSkip", manager->timeOfEndSkip},
                {"locked", ZarnModule::Core::ScreenLock::IsLock()},
                {"banner", BannerStatus(b)},
                {"interstitial", i ? FullStatus(i->status) : "none"},
                {"video", v ? FullStatus(static_cast<Interstitial::Status>(v->status)) : "none"},
                {"loads",
                 {{"banner", sdkAds.requests(AdFormat::Banner)},
                  {"interstitial", sdkAds.requests(AdFormat::Interstitial)},
                  {"video", sdkAds.requests(AdFormat::Rewarded)}}},
                {"npa", request.extras.count("npa") ? json(request.extras["npa"]) : json(nullptr)},
                {"aeo",
                 {{"AEO_INADS", ActionEventManager::GetActionEvent("AEO_INADS")->Value()},
                  {"AEO_RVADS", ActionEventManager::GetActionEvent("AEO_RVADS")->Value()}}},
                {"userProperties", recorder->userProperties}};
  };

  for (const auto& c : commands) {
    if (c.at) {
      const double now = world.clock().realtimeSinceStartup();
      if (*c.at < now - 1e-9) return Fail("time " + c.text + " is earlier than " + std::to_string(now));
      while (world.clock().realtimeSinceStartup() < *c.at - 1e-9) {
        sdkAds.WaitIdle();
        const double left = *c.at - world.clock().realtimeSinceStartup();
        world.Tick(static_cast<float>(std::min(left, 1.0 / 60)));
      }
      sdkAds.WaitIdle();
    }
    const auto& w = c.words;
    json result = nullptr;
    const std::string& op = w[0];
    if (op == "run") manager->Run(static_cast<int>(*Number(w[1])));
    else if (op == "stop") manager->Stop();
    else if (op == "check") result = manager->IsPossibleToShowInterstitial(w[1], w[2] == "in");
    else if (op == "show")
      manager->ShowInterstitial(w[1], w[2] == "in", [&stamp, text = c.text](Interstitial::Result r) {
        stamp({{"callback", text}, {"result", Ombrix::Promotion::ToString(r)}});
      });
    else if (op == "video")
      manager->ShowVideo(w[1], [&stamp, text = c.text](Video::Result r) {
        stamp({{"callback", text}, {"result", Ombrix::Promotion::ToString(r)}});
      });
    else if (op == "skip-once") manager->SkipInterstitialOnce();
    else if (op == "skip") manager->SkipInterstitial(static_cast<float>(*Number(w[1])));
    else if (op == "reload") manager->BannerReload();
    else if (op == "resume") {
      platform->OnApplicationPause(true);
      platform->OnApplicationPause(false);
    } else if (op == "sdk-init") sdkAds.CompleteInit();
    else if (op == "fail-load") sdkAds.FailNextLoads(*Format(w[1]), static_cast<int>(*Number(w[2])));
    else if (op == "impression" || op == "reward" || op == "close") result = sdkAds.RaiseOnShowing(op);
    else if (op == "fail-show") result = sdkAds.FailShowing("The ad failed to show.");
    else if (op == "paid") {
      sdk::ads::AdValue value{static_cast<int64_t>(*Number(w[2])),
                              static_cast<sdk::ads::AdValue::PrecisionType>(*PrecisionOf(w[3])), w[4]};
      // Without RESPONSE_ID the paid ad has an empty response id.
      result = sdkAds.PayOnShowing(*Format(w[1]), value, w.size() > 5 ? w[5] : std::string());
    } else if (op == "alert") result = w.size() > 1 ? sdk::ads::AdNatives::Current().Alert(w[1]) : sdk::ads::AdNatives::Current().CancelAlert();
    else if (op == "kill") result = sdk::ads::AdNatives::Current().CompleteKill();
    else if (op == "state") result = state();
    stamp({{"cmd", c.text}, {"result", result}});
    drain();
  }
  // Pending cap requests get their time-out and a second more, in real time.
  RunFrames(world, [] { return Ombrix::Promotion::AppsFlyerAdRevenueHelper::PendingRequests() == 0; },
            timeoutSeconds + 1);
  drain();
  engine::PlayerPrefs::Save();
  json end = {{"end", true}, {"state", state()}};
  PrintJson(end);
  return 0;
}

}  // namespace tools
