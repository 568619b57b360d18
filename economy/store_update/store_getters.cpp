/*
 * Fetches two inputs of the store update check: the newest version code the store offers and the
 * list of version suggestions held in remote configuration. Both getters look first in a Caches
 * service of the current world and otherwise wait frame by frame, so a cancelled token ends them
 * at a wait. A failed store request and an empty remote text leave the cache unset, so a later
 * call asks again; an unusable Firebase or an unparsable text is cached as an empty list.
 */
#include "economy/store_update/store_getters.h"

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "sdk/android/app_update_manager.h"
#include "sdk/cloud/cloud_services.h"

namespace {

using Ombrix::Diagnostics::Debugger;
using ZarnModule::StoreUpdateBase::VersionSuggestion;
using ZarnModule::StoreUpdateBase::ZarnVersion;

// An unset field means that no answer has been cached yet, while an engaged but empty list is a
// real answer: there is nothing to suggest.
struct Caches {
  std::optional<ZarnVersion> storeVersion;
  std::optional<std::vector<VersionSuggestion>> suggestions;
};
Caches& C() { return engine::World::Current().Service<Caches>(); }

}  // namespace

namespace ZarnModule::StoreUpdateGoogleStore {

engine::Task<StoreUpdateBase::ZarnVersion> GooglePlayStoreVersionGetter::Get(engine::CancellationToken token) {
  if (auto& cached = C().storeVersion) {
    Debugger::Verbose("GooglePlayStoreVersionGetter: has Cached: " + cached->ToString());
    co_return *cached;
  }
  auto request = sdk::android::AppUpdateManager::Current().GetAppUpdateInfo();
  while (!request.IsDone()) co_await engine::NextFrame(token);
  std::optional<sdk::android::AppUpdateInfo> info;
  int errorCode = 0;
  try {
    info = request.Result();
  } catch (const sdk::android::AppUpdateError& e) {
    errorCode = e.errorCode;
  }
  if (!info) {
    Debugger::Verbose("GooglePlayStoreVersionGetter: appUpdateInfoOperation Failed. Load Default Version");
    Debugger::Verbose(std::to_string(errorCode));
    co_return ZarnVersion(std::optional<std::string>(engine::Application::version()));
  }
  const ZarnVersion version(info->availableVersionCode);
  C().storeVersion = version;
  Debugger::Verbose(foundation::Format("{0} Result: {1}", "GooglePlayStoreVersionGetter", info->ToString()));
  Debugger::Verbose("GooglePlayStoreVersionGetter: Success: " + version.ToString());
  co_return version;
}

}  // namespace ZarnModule::StoreUpdateGoogleStore

namespace ZarnModule::StoreUpdateFirebase {

using StoreUpdateBase::Await;

// One bad entry discards the whole list: [{"versionCode": 12}, 5] gives an empty list, not one
// suggestion. A field of the wrong type does the same, since get throws; an absent or null field
// keeps its default.
std::optional<std::vector<VersionSuggestion>> FirebaseVersionSuggestionsGetter::Parse(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::vector<VersionSuggestion> list;
  try {
    const auto json = nlohmann::json::parse(text);
    if (json.is_null()) return std::nullopt;
    if (!json.is_array()) throw std::invalid_argument("not an array");
    for (const auto& entry : json) {
      if (!entry.is_object()) throw std::invalid_argument("not an object");
      VersionSuggestion s;
      if (auto it = entry.find("semanticVersion"); it != entry.end() && !it->is_null()) s.semanticVersion = it->get<std::string>();
      if (auto it = entry.find("versionCode"); it != entry.end() && !it->is_null()) s.versionCode = it->get<int>();
      if (auto it = entry.find("updatePriority"); it != entry.end() && !it->is_null()) s.updatePriority = it->get<int>();
      if (auto it = entry.find("message"); it != entry.end() && !it->is_null()) s.message = it->get<std::string>();
      list.push_back(std::move(s));
    }
  } catch (const std::exception&) {
    Debugger::LogError("json 파싱에 실패했습니다 : " + text);
    return std::vector<VersionSuggestion>{};
  }
  return list;
}

engine::Task<std::optional<std::vector<VersionSuggestion>>> FirebaseVersionSuggestionsGetter::Get(
    engine::CancellationToken token) {
  if (auto& cached = C().suggestions) co_return *cached;
  using ZarnPlatform::FirebaseInitializer;
  while (!FirebaseInitializer::FinishedCheckFirebase()) co_await engine::NextFrame(token);
  // Without Firebase the check can still end normally with no suggestion, because an empty list is
  // returned rather than none.
  if (!FirebaseInitializer::CheckAndFixedFirebase()) {
    C().suggestions = std::vector<VersionSuggestion>{};
    co_return C().suggestions;
  }
  // Activation has to follow the fetch, since GetString reads activated values. Values fetched
  // within the last 43200 seconds (12 hours) may be used again without a network request.
  co_await Await(sdk::cloud::RemoteConfig::FetchAsync(CacheExpirationSeconds), token);
  co_await Await(sdk::cloud::RemoteConfig::ActivateAsync(), token);
  auto list = Parse(sdk::cloud::RemoteConfig::GetString(RemoteKey));
  if (!list) co_return std::nullopt;
  C().suggestions = std::move(list);
  co_return C().suggestions;
}

}  // namespace ZarnModule::StoreUpdateFirebase
