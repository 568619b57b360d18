#pragma once
// The platform facade: start-up in six steps, the start-up events, consent flags and small helpers.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/task.h"
#include "foundation/core/event.h"

namespace Ombrix {

// Handler of OnCompleteInitialize: takes a progress sink (may be empty), returns an awaitable.
// `name` is the owning class and operation for the start-up log ("Ombrix.ControlCenter.Fetch").
struct OnCompleteInitializeEvent {
  foundation::HandlerKey key;
  std::string name;
  std::function<engine::Task<>(engine::Progress)> fn;  // empty: the entry is skipped
};

// Ordered handler list; Remove drops the first entry with an equal key.
class OnCompleteInitializeList {
 public:
  void Add(OnCompleteInitializeEvent handler) { entries_.push_back(std::move(handler)); }
  bool Remove(const foundation::HandlerKey& key);
  const std::vector<OnCompleteInitializeEvent>& entries() const { return entries_; }

 private:
  std::vector<OnCompleteInitializeEvent> entries_;
};

class OnChangeConsentAgreeList;

class Platform {
 public:
  enum class CONSENT : int { TOS_Agreed = 0, Targeting_Ads_Agreed = 1 };
  // Keys of older builds: int 1 meant the terms were agreed.
  enum class CONSENT_DEPRECATED : int { GDPR_Agreed = 0, OMB_TermsAgree = 1 };

  // Start-up: calendar fix, consent replay, InitBAAS, module contexts, profile, OnCompleteInitialize
  // handlers; then IsInitialized. A failing step fails the whole run.
  static engine::Task<> InitAsync(engine::Progress progress = {});
  static bool IsInitialized();

  static OnCompleteInitializeList& OnCompleteInitialize();
  static foundation::Event<>& InitBAAS();

  // The steps, in start-up order.
  static engine::Task<> PreventInvalidCalendarException(engine::Progress progress);
  static engine::Task<> InitConsentAsync(engine::Progress progress);
  static engine::Task<> InvokeInitBass(engine::Progress progress);
  static engine::Task<> InvokeOnCompleteInitializeAsync(engine::Progress progress);

  // Consent: the preference key is the member's name, the value "yes" or "no".
  static bool GetConsentAgree(CONSENT type);
  // Also moves the deprecated int keys over to "TOS_Agreed".
  static bool IsTOSAgreed();
  static void SetIsTOSAgreed(bool value) { SetConsentAgree(CONSENT::TOS_Agreed, value); }
  static bool IsTargetingAdsAgreed() { return GetConsentAgree(CONSENT::Targeting_Ads_Agreed); }
  static void SetIsTargetingAdsAgreed(bool value) { SetConsentAgree(CONSENT::Targeting_Ads_Agreed, value); }
  // Stores and saves the answer, keeps the first targeting agreement time, tells the handlers.
  static void SetConsentAgree(CONSENT type, bool isAgree);
  static std::string GetTargetingAdsAgreedTime();
  // Whether the country (the device's when none is given) is in the consent region.
  static bool IsNeedTargetingAdsAgree(std::optional<std::string> cc = std::nullopt);
  static bool IsEU(std::optional<std::string> cc = std::nullopt) { return IsNeedTargetingAdsAgree(std::move(cc)); }
  static OnChangeConsentAgreeList& OnChangeConsentAgree();
  static void InvokeOnChangeConsentAgree(CONSENT type, bool isAgree);
  static engine::Task<> InvokeOnChangeConsentAgreeAsync(CONSENT type, bool isAgree, engine::Progress progress);

  // Platform events.
  static foundation::Event<bool>& ATTAgree();
  static void SetATTAgree(bool isAgree);
  static foundation::Event<>& OnEnterFromApplicationPause();
  static void InvokeOnEnterFromApplicationPause();
  static foundation::Event<>& OnShowPushPermission();
  static bool AutoPushPermission();
  static void SetAutoPushPermission(bool value);
  // Names the external screen the app leaves for; the next resume then raises nothing. Ignored
  // before the platform context is initialised.
  static void SetRecoverPoint(const std::string& name);

  // Saved revenue counters.
  static float LTV();
  static void SetLTV(float value);
  static float IAARevenue();
  static void SetIAARevenue(float value);
  static int IAARewardImp();
  static void SetIAARewardImp(int value);
  static float IAARewardRevenue();
  static void SetIAARewardRevenue(float value);

  // Invokes the callback with the value when there is a callback.
  template <class T>
  static void SafeCallback(const std::function<void(T)>& callback, T value) {
    if (callback) callback(std::move(value));
  }
  static void SystemAlert(const std::string& title, const std::string& message,
                          const std::string& positiveButton, const std::string& negativeButton,
                          std::function<void(bool)> callback);
  // Sends the message to every active root object and its descendants; objects without a
  // receiver of that name are skipped.
  static void BroadcastMessage(const std::string& message, const std::any& parameter);

  // The name of a consent member, which is also its preference key.
  static const char* ToString(CONSENT type);
};

// Handler of a consent change (type, isAgreed); runs synchronously. `name` is the owning class
// and operation for the start-up log.
struct OnChangeConsentAgreeEvent {
  foundation::HandlerKey key;
  std::string name;
  std::function<void(Platform::CONSENT, bool)> fn;  // empty: the entry is skipped
};

class OnChangeConsentAgreeList {
 public:
  void Add(OnChangeConsentAgreeEvent handler) { entries_.push_back(std::move(handler)); }
  bool Remove(const foundation::HandlerKey& key);
  const std::vector<OnChangeConsentAgreeEvent>& entries() const { return entries_; }

 private:
  std::vector<OnChangeConsentAgreeEvent> entries_;
};

}  // namespace Ombrix
