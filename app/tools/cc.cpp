// pipepuzzle-tools cc fetch: the control center against a service at --base, on a real clock.
//   cc fetch --base URL [--store PREFS.db] [--times N] [--together] [--answer yes|no]
//            [--country CC] [--offline] [--deeplink URL] [--push JSON]... [--resources DIR]
// The launch URL is set and the control center's load hook runs; the first fetch comes from the
// platform start-up's completion handlers, the others from resumes, each after the last ended
// (--together: all in the frame of the first). Nobody subscribes to the messages, so they are
// native alerts, which the device answers a frame after they open. Pushes follow a good start of
// the cloud SDK (a Google store build in the resources' platform configuration).
// One JSON line per event; the last one is "end". The store is saved.
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/log_tap.h"
#include "app/tools/net_tool.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/core/application.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/network/control_center.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/network/network_limit_settings.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "sdk/android/android_device.h"
#include "sdk/cloud/cloud_sdk.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using Ombrix::ControlCenter;

const char* OutcomeName(ControlCenter::FetchOutcome o) {
  switch (o) {
    case ControlCenter::FetchOutcome::Offline: return "offline";
    case ControlCenter::FetchOutcome::Busy: return "busy";
    case ControlCenter::FetchOutcome::Region: return "region";
    case ControlCenter::FetchOutcome::Empty: return "empty";
    case ControlCenter::FetchOutcome::Applied: return "applied";
    case ControlCenter::FetchOutcome::Invalid: return "invalid";
    case ControlCenter::FetchOutcome::Failed: return "failed";
  }
  return "";
}

// A private resources folder: the given one's settings (with the service address), catalogue
// and platform configuration.
bool StageResources(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& base) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  for (const char* name : {"TollivanScriptable.json", "zarnplatform.configuration"})
    if (std::filesystem::is_regular_file(from / name, ec)) std::filesystem::copy_file(from / name, to / name, ec);
  json settings = json::object();
  if (std::filesystem::is_regular_file(from / "zarnmodule.configuration", ec)) {
    std::ifstream in(from / "zarnmodule.configuration");
    settings = json::parse(in, nullptr, false);
    if (!settings.is_object()) return false;
  }
  settings["controlcenter_url"] = base;
  std::ofstream(to / "zarnmodule.configuration") << engine::JsonDump(settings);
  return true;
}

// A text member of a push's object; empty when it has none or another type.
std::string TextMember(const json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

int RunCc(const Args& args) {
  auto app = cli::Make("cc", "The control center's fetch against a service: one JSON line per event.");
  app->require_subcommand(1);
  auto* fetch = app->add_subcommand("fetch", "the fetches, their answers, notices, deep links and pushes");
  std::string base, store, answer = "yes", country, deeplink, resourcesText;
  int times = 1;
  bool together = false, offline = false;
  std::vector<std::string> pushTexts;
  fetch->add_option("--base", base, "the service's address")->required();
  fetch->add_option("--store", store, "the preference store (else a fresh one)")->check(cli::OutputFile);
  fetch->add_option("--times", times, "fetches")->check(cli::Between(1, 100));
  fetch->add_flag("--together", together, "all fetches in the frame of the first");
  fetch->add_option("--answer", answer, "the device's answer to each alert")->check(CLI::IsMember({"yes", "no"}));
  fetch->add_option("--country", country, "the device's country");
  fetch->add_flag("--offline", offline, "no network");
  fetch->add_option("--deeplink", deeplink, "the launch URL");
  fetch->add_option("--push", pushTexts, "a push message {\"data\": {...}, \"notification\": {...}}")->type_name("JSON");
  fetch->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  const std::filesystem::path resources =
      resourcesText.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resourcesText);
  std::vector<json> pushes;
  for (const auto& text : pushTexts) {
    auto p = json::parse(text, nullptr, false);
    if (!p.is_object() || !(p.contains("data") || p.contains("notification")))
      return cli::Fail(*fetch, "--push: not an object with \"data\" or \"notification\": " + text);
    pushes.push_back(std::move(p));
  }
  const auto staged = std::filesystem::temp_directory_path() / ("pipepuzzle-cc-" + std::to_string(::getpid()));
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{staged};
  if (!StageResources(resources, staged, base)) {
    std::fprintf(stderr, "cc: %s: zarnmodule.configuration is not a JSON object\n", resources.c_str());
    return 2;
  }

  // The shown message's idx comes from its log line, just before its alert opens.
  std::string shownIdx;
  LogTap logTap(false, [&shownIdx](const std::string& text, bool) {
    static constexpr std::string_view kShown = "ControlCenter.ShowMessage - ";
    if (auto at = text.find(kShown); at != std::string::npos) shownIdx = text.substr(at + kShown.size());
  });

  engine::World::Options options;
  options.resourcesRoot = staged;
  options.prefsPath = store;
  options.manualClock = false;
  engine::World world(options);
  ZarnModule::Network::ApplyNetworkLimitSettings();
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  auto& device = sdk::android::AndroidDevice::Current();
  if (!country.empty()) device.localeCountry = country;
  if (offline) engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  engine::Application::Settings().absoluteURL = deeplink;
  engine::NetworkSettings::Current().onSend = [](const engine::WebRequest& r) {
    PrintJson({{"event", "request"}, {"url", r.url()}});
  };
  Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "cc"}, [] {
    PrintJson({{"event", "userLv"}, {"value", Ombrix::Profile::UserLv()}});
    // Keep the verbose lines coming: the shown idx is read from them.
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  });
  ZarnPlatform::Store::TollivanInstance storeModule;
  if (engine::Resources::Resolve("TollivanScriptable.json")) storeModule.Initialize();
  std::string answering;  // idx of the alert being answered: its grants carry its where
  ZarnPlatform::Store::Wallet::itemChangedCallback().Add(
      {nullptr, "cc"}, [&](const ZarnPlatform::Store::InventoryItem& item, int32_t delta) {
        PrintJson({{"event", "gain"}, {"item", item.id}, {"count", delta}, {"where", "ControlCenter_" + answering}});
      });
  int started = 1, ended = 0;
  ControlCenter::OnFetchEnded().Add({nullptr, "cc"}, [&](ControlCenter::FetchOutcome o) {
    ++ended;
    PrintJson({{"event", "fetch"}, {"outcome", OutcomeName(o)}});
  });

  ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
  game::ControlCenterBeforeSceneLoad();
  auto init = Ombrix::Platform::InitAsync();
  init.Forget();

  size_t seenAlerts = 0;
  std::optional<std::pair<std::string, int>> pendingAnswer;  // idx, frame the alert opened
  bool pushed = false, restRaised = false;
  int quietFrames = 0;
  auto step = [&] {
    const int frame = world.clock().frameCount();
    if (pendingAnswer && frame > pendingAnswer->second) {
      answering = pendingAnswer->first;
      pendingAnswer.reset();
      if (answer == "yes") device.ClickAlertButton("OK");
      else device.CancelAlert();
      const std::string key = ControlCenter::UsedKey(answering);
      if (engine::PlayerPrefs::GetInt(key, 0) == 1) PrintJson({{"event", "used"}, {"key", key}});
      answering.clear();
    }
    while (seenAlerts < device.alerts.size()) {
      const auto& a = device.alerts[seenAlerts++];
      PrintJson({{"event", "alert"}, {"idx", shownIdx}, {"title", a.title}, {"body", a.message}});
      pendingAnswer = {{shownIdx, frame}};
    }
    if (together && !restRaised && (ControlCenter::isDataDownLoading() || ended > 0)) {
      restRaised = true;
      for (; started < times; ++started) Ombrix::Platform::OnEnterFromApplicationPause().Invoke();
    }
    if (!together && ended == started && started < times && !pendingAnswer) {
      ++started;
      Ombrix::Platform::OnEnterFromApplicationPause().Invoke();
    }
    // Pushes come through the cloud SDK once its start-up has ended well; after a failed one
    // nothing listens to them.
    if (ZarnPlatform::FirebaseInitializer::FinishedCheckFirebase() && !pushed) {
      pushed = true;
      for (const auto& p : pushes) {
        sdk::cloud::PushMessage m;
        if (p.contains("data") && p["data"].is_object())
          for (auto& [k, v] : p["data"].items()) m.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
        if (p.contains("notification") && p["notification"].is_object())
          m.notification = sdk::cloud::Notification{TextMember(p["notification"], "title"), TextMember(p["notification"], "body")};
        sdk::cloud::CloudSdk::Current().DeliverMessage(m);
      }
    }
    const bool idle = init.IsDone() && ended >= times && pushed && !pendingAnswer && seenAlerts == device.alerts.size();
    quietFrames = idle ? quietFrames + 1 : 0;
    return quietFrames > 2;
  };
  RunFrames(world, step, 90);
  engine::PlayerPrefs::Save();
  json wallet = json::object();
  if (auto* items = ZarnPlatform::Store::Wallet::inventory())
    for (const auto& item : *items) wallet[item.id] = item.count;
  PrintJson({{"event", "end"}, {"userLv", Ombrix::Profile::UserLv()}, {"wallet", wallet}});
  return 0;
}

}  // namespace tools
