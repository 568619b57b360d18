/*
 * Fetches milestone boundaries from remote configuration and keeps the last received text as a
 * fallback. Init waits for the cloud SDK, then starts a coroutine that fetches, parses and stores
 * the text, or parses the stored copy when the fetch fails. Both of those paths end in Complete,
 * which hands this object to the listeners, so configs must be filled before it is called.
 */
#include "analytics/milestones/action_event_config_helper.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "sdk/cloud/cloud_services.h"

namespace ZarnPlatform::AnalyticsBase {

namespace {

using Diagnostics::Debugger;
using sdk::cloud::RemoteConfig;

}  // namespace

std::vector<ActionEventConfig> FirebaseActionEventConfigHelper::Parse(const std::string& text) {
  std::vector<ActionEventConfig> out;
  try {
    const auto root = nlohmann::json::parse(text);
    // Thrown inside the try so that a wrong top-level type ends in the same catch as broken JSON.
    if (!root.is_array()) throw std::runtime_error("the configuration is not a JSON array");
    for (const auto& item : root) {
      ActionEventConfig c;
      // A missing field or wrong type throws, and the catch drops the whole list: one bad record
      // among five leaves none.
      c.key = item.at("key").get<std::string>();
      c.cv30BoundaryValue = item.at("cv30BoundaryValue").get<int>();
      out.push_back(std::move(c));
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("fail deserialize config : ") + e.what());
    return {};
  }
  return out;
}

void FirebaseActionEventConfigHelper::Init() {
  Debugger::Verbose("FirebaseActionEventConfigHelper Init!");
  // The coroutine runs on after Init returns and uses this object's members, so the object must
  // outlive the fetch.
  FirebaseInitializer::InvokeWithInitSafety([this] { FetchAsync().Forget(); });
}

void FirebaseActionEventConfigHelper::Complete() { onFetchComplete.Invoke(this); }

engine::Task<> FirebaseActionEventConfigHelper::FetchAsync() {
  // An empty array parses to no configurations without an error line, which suits a key with no
  // remote value.
  std::map<std::string, std::string> defaults{{kRemoteKey, std::string("[]")}};
  co_await RemoteConfig::SetDefaultsAsync(std::move(defaults));
  Debugger::Verbose("Fetching data...");
  bool failed = false;
  try {
    co_await RemoteConfig::FetchAsync(0);
  } catch (const std::exception&) {
    // The exception only picks the log text; the status read below decides which path is taken.
    failed = true;
  }
  const std::string outcome = failed ? "Fetch encountered an error." : "Fetch completed successfully!";
  Debugger::Verbose(outcome);
  using Status = RemoteConfig::LastFetchStatus;
  switch (RemoteConfig::Info().lastFetchStatus) {
    case Status::Success: {
      // Fetched values become readable only after activation, so this must come before GetString.
      co_await RemoteConfig::ActivateAsync();
      const std::string text = RemoteConfig::GetString(kRemoteKey);
      Debugger::Verbose("Remote data loaded : " + text);
      configs = Parse(text);
      // The raw text is stored so that a later failed fetch can go through the same Parse.
      engine::PlayerPrefs::SetString(kRemoteKey, text);
      engine::PlayerPrefs::Save();
      Complete();
      break;
    }
    case Status::Failure: {
      if (engine::PlayerPrefs::HasKey(kRemoteKey)) {
        const std::string stored = engine::PlayerPrefs::GetString(kRemoteKey);
        Debugger::Verbose(stored);
        configs = Parse(stored);
      }
      // Listeners are told even when nothing was stored; configs then keeps what it had, which is
      // empty at first.
      Complete();
      if (RemoteConfig::Info().lastFetchFailureReason == RemoteConfig::FetchFailureReason::Throttled)
        Debugger::Verbose("Fetch throttled until " + RemoteConfig::Info().throttledEndTime);
      else
        Debugger::Verbose("Fetch failed for unknown reason");
      break;
    }
    case Status::Pending:
      Debugger::Verbose("Latest Fetch call still pending.");
      break;
    default:
      break;
  }
}

}  // namespace ZarnPlatform::AnalyticsBase
