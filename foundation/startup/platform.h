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

class Platform {
 public:
  enum class CONSENT : int { TOS_Agreed = 0, Targeting_Ads_Agreed = 1 };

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

  // Consent.
  static bool GetConsentAgree(CONSENT type);
  static bool IsTOSAgreed();
  // Whether the country (the device's when none is given) is in the consent region.
  static bool IsNeedTargetingAdsAgree(std::optional<std::string> cc = std::nullopt);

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

}  // namespace Ombrix
