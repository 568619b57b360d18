/*
 * Runs the store update check and answers whether an update should be offered. InitializeAsync
 * makes the getters, waits for a network, looks up the local version, the store version and the
 * suggestions under one time-out, and lets Choose pick from them. It then stores the suggestion,
 * clears the progress flag, raises the completed event and reports to analytics, in that order.
 * The query methods read the same Statics service of the current world, whose progress flag starts
 * true, so a query made before the check counts as made during it.
 */
#include "economy/store_update/store_update_checker.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "analytics/analytics_helper.h"
#include "economy/store_update/store_getters.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"

namespace ZarnModule::StoreUpdateBase {

namespace {

using Ombrix::Diagnostics::Debugger;
using ZarnModule::ConfigurationSystem::Configuration;

const char* Flag(bool b) { return b ? "True" : "False"; }
double GameTime() { return engine::World::Current().clock().timeAsDouble(); }

}  // namespace

const char* ToString(UpdatePriority priority) {
  switch (priority) {
    case UpdatePriority::NearlyNoNeed: return "NearlyNoNeed";
    case UpdatePriority::Minor: return "Minor";
    case UpdatePriority::Flexible: return "Flexible";
    case UpdatePriority::Recommended: return "Recommended";
    case UpdatePriority::StronglyRecommended: return "StronglyRecommended";
    case UpdatePriority::MustImmediately: return "MustImmediately";
  }
  return "NearlyNoNeed";
}

ZarnVersion VersionSuggestion::TargetVersion() const { return ZarnVersion(semanticVersion, versionCode); }

// A raw priority of 9 becomes MustImmediately and -1 becomes NearlyNoNeed, so the cast always
// yields a named enumerator.
UpdatePriority VersionSuggestion::GetUpdatePriority() const {
  return static_cast<UpdatePriority>(std::clamp(updatePriority, 0, 5));
}

std::string VersionSuggestion::ToString() const {
  return foundation::Format("VersionSuggestion{semanticVersion: {0}, versionCode: {1}, updatePriority: {2}, message: {3}}",
                            semanticVersion.value_or("null"), versionCode, updatePriority, message.value_or("null"));
}

engine::Task<ZarnVersion> LocalVersionGetter::Get(engine::CancellationToken) {
  co_return ZarnVersion(engine::Application::version(), NativeInterface::GetBundleVersionCode());
}

// The local getter exists from the start, but the other two are held as factories that run in
// FindGetters, so a list replaced before the check takes effect.
StoreUpdateChecker::Statics::Statics()
    : localVersionGetter(std::make_shared<StoreUpdateBase::LocalVersionGetter>()),
      storeGetterTypes{[] { return std::make_shared<StoreUpdateGoogleStore::GooglePlayStoreVersionGetter>(); }},
      suggestionsGetterTypes{[] { return std::make_shared<StoreUpdateFirebase::FirebaseVersionSuggestionsGetter>(); }} {}

StoreUpdateChecker::Statics& StoreUpdateChecker::S() { return engine::World::Current().Service<Statics>(); }

engine::Task<> StoreUpdateChecker::Initialize() {
  const bool autoInit = co_await Configuration::GetAsync<bool>(ConfigKey, true);
  // The check is not awaited: Initialize finishes without waiting for the network or the getters.
  if (autoInit) InitializeAsync().Forget();
}

// With several factories the last one wins, after a warning. The warning also appears when a
// getter was already set before this call. An empty factory list leaves the present getter in
// place.
void StoreUpdateChecker::FindGetters() {
  const auto start = std::chrono::steady_clock::now();
  auto& s = S();
  for (auto& make : s.storeGetterTypes) {
    auto getter = make();
    if (s.storeVersionGetter)
      Debugger::LogWarning(foundation::Format("StoreVersionGetter already set: previous: {0}, new: {1}",
                                              s.storeVersionGetter->Name(), getter->Name()));
    s.storeVersionGetter = std::move(getter);
  }
  for (auto& make : s.suggestionsGetterTypes) {
    auto getter = make();
    if (s.suggestionsGetter)
      Debugger::LogWarning(foundation::Format("VersionSuggestionsGetter already set: previous: {0}, new: {1}",
                                              s.suggestionsGetter->Name(), getter->Name()));
    s.suggestionsGetter = std::move(getter);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Debugger::Verbose(foundation::Format("{0} load time : {1}", "GetInstancesFromAssembly", seconds));
}

std::optional<VersionSuggestion> StoreUpdateChecker::Choose(const std::vector<StoreUpdateBase::VersionSuggestion>& list,
                                                            const ZarnVersion& local, const ZarnVersion& store,
                                                            bool cheat) {
  // Points into the caller's list, so it must not outlive the call; the target is kept beside it
  // to spare the sort from rebuilding versions.
  struct Candidate {
    const StoreUpdateBase::VersionSuggestion* suggestion;
    ZarnVersion target;
  };
  std::vector<Candidate> kept;
  for (auto& s : list) {
    // An exception for a malformed version text leaves Choose at once, so no suggestion is picked
    // from the other entries either.
    ZarnVersion target = s.TargetVersion();
    if (local < target && (cheat || target <= store)) kept.push_back({&s, std::move(target)});
  }
  // Clamped priorities are compared, so raw 5 and raw 7 tie and the target decides. Stability
  // keeps list order for full ties.
  std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
    const auto pa = a.suggestion->GetUpdatePriority(), pb = b.suggestion->GetUpdatePriority();
    if (pa != pb) return pa > pb;
    return a.target > b.target;
  });
  if (kept.empty()) return std::nullopt;
  return *kept.front().suggestion;
}

engine::Task<> StoreUpdateChecker::InitializeAsync() {
  auto& s = S();
  s.isProgressing = true;
  FindGetters();
  if (!s.storeVersionGetter) Debugger::LogWarning("StoreVersionGetter is null! Please check!");
  if (!s.suggestionsGetter) Debugger::LogWarning("VersionSuggestionsGetter is null! Please check!");
  // Clearing the flag lets waiting queries answer at once instead of running to their own
  // time-out.
  if (!s.storeVersionGetter || !s.suggestionsGetter) {
    s.isProgressing = false;
    co_return;
  }
  // The time-out starts only after this wait, so time spent offline does not count against it.
  co_await engine::WaitUntil([] {
    return engine::NetworkSettings::Current().internetReachability != engine::NetworkReachability::NotReachable;
  });
  const float setting = co_await Configuration::GetAsync<float>(TimeoutConfigKey, -1.0f);
  // An absent, zero or negative setting selects the default.
  const float timeout = setting > 0 ? setting : DefaultTimeoutSeconds;

  engine::CancellationTokenSource source;
  // The source and the delay are passed as parameters because a coroutine copies those into its
  // frame. Captures would live in the temporary lambda, which is gone before the delay ends.
  [](engine::CancellationTokenSource src, float seconds) -> engine::Task<> {
    co_await engine::Delay(seconds);
    src.Cancel();
  }(source, timeout).Forget();

  try {
    auto token = source.Token();
    // All three tasks are created before the first is awaited and share the token, so one time-out
    // covers them together.
    auto localTask = Await(s.localVersionGetter->Get(token), token);
    auto storeTask = Await(s.storeVersionGetter->Get(token), token);
    auto listTask = Await(s.suggestionsGetter->Get(token), token);
    const ZarnVersion local = co_await localTask;
    const ZarnVersion store = co_await storeTask;
    const auto list = co_await listTask;
    Debugger::Verbose("StoreUpdateChecker.Initialize After: localVersion: " + local.ToString());
    Debugger::Verbose("StoreUpdateChecker.Initialize After: storeVersion: " + store.ToString());
    if (!list) throw std::runtime_error("the version suggestion list is null");
    Debugger::Verbose(foundation::Format("StoreUpdateChecker.Initialize After: request: {0}", static_cast<int>(list->size())));

    s.suggestion = Choose(*list, local, store, Ombrix::Profile::IsEnableCheat());
    Debugger::Verbose("StoreUpdateChecker.Initialize After: VersionSuggestion: " +
                      (s.suggestion ? s.suggestion->ToString() : std::string("null")));
    // The suggestion is stored and the flag cleared before the event, so a handler that calls
    // IsNeedUpdate gets the final answer.
    s.isProgressing = false;
    s.onCheckCompleted.Invoke(s.suggestion);
    Report(local, store);
  } catch (const engine::OperationCanceled& e) {
    Debugger::Verbose(std::string("StoreUpdateChecker Exception: ") + e.what());
  } catch (const std::exception& e) {
    Debugger::LogError(foundation::Format("StoreUpdateChecker Exception: {0}", e.what()));
  }
}

void StoreUpdateChecker::Report(const ZarnVersion& local, const ZarnVersion& store) {
  const StoreUpdateBase::VersionSuggestion shown = S().suggestion.value_or(StoreUpdateBase::VersionSuggestion{});
  AnalyticsHelper::LogEvent("storeupdate_custom",
                            {foundation::Format("isNeeded : {0}", Flag(IsNeedUpdate())),
                             foundation::Format("isTimeOut : {0}", Flag(IsProgressing())),
                             "localVer : " + local.ToString(), "storeVer : " + store.ToString(),
                             "suggestVer : " + shown.TargetVersion().ToString(),
                             foundation::Format("suggestPriority : {0}", ToString(shown.GetUpdatePriority())),
                             "suggestMsg : " + shown.message.value_or("")});
  const std::string current = engine::Application::version();
  // The stored version must be read and deleted before the write below, or the comparison would
  // see the version just stored.
  if (engine::PlayerPrefs::HasKey(LastVersionKey)) {
    const std::string stored = engine::PlayerPrefs::GetString(LastVersionKey);
    AnalyticsHelper::LogEvent("storeupdate_didupdated", {Flag(current != stored), current});
    engine::PlayerPrefs::DeleteKey(LastVersionKey);
  }
  if (shown.GetUpdatePriority() == UpdatePriority::MustImmediately) engine::PlayerPrefs::SetString(LastVersionKey, current);
}

bool StoreUpdateChecker::IsNeedUpdate() { return !IsProgressing() && S().suggestion && !Disabled(); }

// The first call uses up the single chance whatever it returns, and the flag it sets also makes
// IsNeedUpdate and IsNeedUpdateAsync return false from then on.
bool StoreUpdateChecker::IsNeedUpdateOnce() {
  if (Disabled()) return false;
  Disabled() = true;
  return !IsProgressing() && S().suggestion.has_value();
}

engine::Task<bool> StoreUpdateChecker::IsNeedUpdateAsync(float timeOutSeconds) {
  // Fractions of a millisecond are cut off: 1.5 gives 1500, 0.0005 gives 0.
  const int milliseconds = static_cast<int>(timeOutSeconds * 1000);
  // A small slack so that frame steps summing to the time-out are not one frame late.
  const double end = GameTime() + milliseconds / 1000.0 - 1e-6;
  co_await engine::WaitUntil([end] { return !IsProgressing() || GameTime() >= end; });
  co_return S().suggestion.has_value() && !Disabled();
}

// Outside a check the callback runs inside this call, before it returns, so the caller must be
// ready for that.
void StoreUpdateChecker::AddCallback(Callback onCheckCompleted) {
  if (IsProgressing()) {
    OnCheckCompleted().Add(foundation::HandlerKey{nullptr, "AddCallback"}, std::move(onCheckCompleted));
  } else {
    onCheckCompleted(S().suggestion);
  }
}

// The value passed on and returned is true when an update is to be offered, after a wait of at
// most about five seconds of game time.
engine::Task<bool> StoreUpdateChecker::IsStoreUpdated(std::function<void(bool)> result) {
  const bool need = co_await IsNeedUpdateAsync(5);
  if (result) result(need);
  co_return need;
}

}  // namespace ZarnModule::StoreUpdateBase
