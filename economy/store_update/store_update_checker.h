#pragma once
// The once-per-run store update check: the installed version, the store's newest version and
// the maker's remote suggestions pick at most one suggestion to show, with a priority. The
// getters are found per check from the registered getter types; their waits run on the frame
// loop and honour a game-time time-out.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/task.h"
#include "foundation/core/event.h"
#include "foundation/util/version.h"

namespace ZarnModule::StoreUpdateBase {

using ZarnModule::Utility::ZarnVersion;

// Waits for a task frame by frame; a cancelled token ends the wait with OperationCanceled.
// (A lambda predicate that captures the task parameter loses its value on g++ 12.)
template <class T>
engine::Task<T> Await(engine::Task<T> task, engine::CancellationToken token) {
  while (!task.IsDone()) co_await engine::NextFrame(token);
  co_return task.Result();
}

enum class UpdatePriority { NearlyNoNeed = 0, Minor, Flexible, Recommended, StronglyRecommended, MustImmediately };
const char* ToString(UpdatePriority priority);

struct VersionSuggestion {
  std::optional<std::string> semanticVersion;
  int versionCode = 0;
  int updatePriority = 0;
  std::optional<std::string> message;

  // Throws std::invalid_argument for a text without "x.y.z".
  ZarnVersion TargetVersion() const;
  // The raw priority clamped to 0..5.
  UpdatePriority GetUpdatePriority() const;
  std::string ToString() const;
};

class IStoreVersionGetter {
 public:
  virtual ~IStoreVersionGetter() = default;
  virtual std::string Name() const = 0;
  virtual engine::Task<ZarnVersion> Get(engine::CancellationToken token) = 0;
};

class IVersionSuggestionsGetter {
 public:
  virtual ~IVersionSuggestionsGetter() = default;
  virtual std::string Name() const = 0;
  // No list at all (not an empty one) makes the check fail.
  virtual engine::Task<std::optional<std::vector<VersionSuggestion>>> Get(engine::CancellationToken token) = 0;
};

// The engine's application version and the bundle version code.
class LocalVersionGetter : public IStoreVersionGetter {
 public:
  std::string Name() const override { return "LocalVersionGetter"; }
  engine::Task<ZarnVersion> Get(engine::CancellationToken token) override;
};

class StoreUpdateChecker {
 public:
  static constexpr const char* ConfigKey = "storeupdatechecker_autoinit";
  static constexpr const char* TimeoutConfigKey = "StoreupdateTimeoutSeconds";
  static constexpr float DefaultTimeoutSeconds = 5;
  static constexpr const char* LastVersionKey = "storeupdate_lastversion";

  using StoreGetterType = std::function<std::shared_ptr<IStoreVersionGetter>()>;
  using SuggestionsGetterType = std::function<std::shared_ptr<IVersionSuggestionsGetter>()>;

  static bool& IsProgressing() { return S().isProgressing; }
  static std::shared_ptr<IStoreVersionGetter>& StoreVersionGetter() { return S().storeVersionGetter; }
  static std::shared_ptr<IVersionSuggestionsGetter>& VersionSuggestionsGetter() { return S().suggestionsGetter; }
  static std::shared_ptr<IStoreVersionGetter>& LocalVersionGetter() { return S().localVersionGetter; }
  static bool& Disabled() { return S().disabled; }
  static std::optional<StoreUpdateBase::VersionSuggestion>& VersionSuggestion() { return S().suggestion; }
  static foundation::Event<const std::optional<StoreUpdateBase::VersionSuggestion>&>& OnCheckCompleted() {
    return S().onCheckCompleted;
  }
  // The getter implementations of the build, made once per check (the store and the cloud
  // suggestions getters unless a test replaces them).
  static std::vector<StoreGetterType>& StoreGetterTypes() { return S().storeGetterTypes; }
  static std::vector<SuggestionsGetterType>& SuggestionsGetterTypes() { return S().suggestionsGetterTypes; }

  // After the first scene has loaded: starts a check unless the setting switches it off.
  static engine::Task<> Initialize();
  static engine::Task<> InitializeAsync();

  static bool IsNeedUpdate();
  static bool IsNeedUpdateOnce();
  static void DisableStoreUpdate() { Disabled() = true; }
  static engine::Task<bool> IsNeedUpdateAsync(float timeOutSeconds);
  static const std::optional<StoreUpdateBase::VersionSuggestion>& GetVersionSuggestion() { return S().suggestion; }
  using Callback = std::function<void(const std::optional<StoreUpdateBase::VersionSuggestion>&)>;
  static void AddCallback(Callback onCheckCompleted);
  static engine::Task<bool> IsStoreUpdated(std::function<void(bool)> result = {});

  // The choice of step 8: local < target <= store (store not consulted with the cheat flag),
  // highest priority, then highest target, then list order.
  static std::optional<StoreUpdateBase::VersionSuggestion> Choose(const std::vector<StoreUpdateBase::VersionSuggestion>& list,
                                                                  const ZarnVersion& local, const ZarnVersion& store,
                                                                  bool cheat);

 private:
  struct Statics {
    Statics();
    bool isProgressing = true;
    std::shared_ptr<IStoreVersionGetter> storeVersionGetter;
    std::shared_ptr<IVersionSuggestionsGetter> suggestionsGetter;
    std::shared_ptr<IStoreVersionGetter> localVersionGetter;
    bool disabled = false;
    std::optional<StoreUpdateBase::VersionSuggestion> suggestion;
    foundation::Event<const std::optional<StoreUpdateBase::VersionSuggestion>&> onCheckCompleted;
    std::vector<StoreGetterType> storeGetterTypes;
    std::vector<SuggestionsGetterType> suggestionsGetterTypes;
  };
  static Statics& S();
  static void FindGetters();
  static void Report(const ZarnVersion& local, const ZarnVersion& store);
};

}  // namespace ZarnModule::StoreUpdateBase
