#pragma once
// The platform getters of the store update check: the store's in-app update service and the
// cloud remote configuration's "version_suggestions". Their caches live for the run.
#include "economy/store_update/store_update_checker.h"

namespace ZarnModule::StoreUpdateGoogleStore {

class GooglePlayStoreVersionGetter : public StoreUpdateBase::IStoreVersionGetter {
 public:
  std::string Name() const override { return "GooglePlayStoreVersionGetter"; }
  // The available version code alone; on a service error the app's own version text (not cached).
  engine::Task<StoreUpdateBase::ZarnVersion> Get(engine::CancellationToken token) override;
};

}  // namespace ZarnModule::StoreUpdateGoogleStore

namespace ZarnModule::StoreUpdateFirebase {

class FirebaseVersionSuggestionsGetter : public StoreUpdateBase::IVersionSuggestionsGetter {
 public:
  static constexpr const char* RemoteKey = "version_suggestions";
  static constexpr double CacheExpirationSeconds = 12 * 60 * 60;

  std::string Name() const override { return "FirebaseVersionSuggestionsGetter"; }
  engine::Task<std::optional<std::vector<StoreUpdateBase::VersionSuggestion>>> Get(engine::CancellationToken token) override;

  // A JSON array of suggestions; an unparsable text gives an empty list (after a log line), an
  // empty text or null gives none.
  static std::optional<std::vector<StoreUpdateBase::VersionSuggestion>> Parse(const std::string& text);
};

}  // namespace ZarnModule::StoreUpdateFirebase
