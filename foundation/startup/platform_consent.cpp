// Consent state and platform events of the Platform facade: the two consents in the preference
// store, the consent region, the ordered consent-change handlers and their start-up replay, the
// tracking answer, the resume event with its recover point, and the saved revenue counters.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/async_utility.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/platform_state.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"

namespace Ombrix {

namespace {

using engine::PlayerPrefs;

// The match in IsNeedTargetingAdsAgree is exact, so "DE" is found and "de" is not. The array size
// must equal the number of codes: a spare slot would hold an empty view, which an empty country
// code would match.
constexpr std::array<std::string_view, 29> kConsentRegion = {
    "BE", "FR", "IT", "LU", "NL", "DE", "DK", "IE", "GB", "GR", "PT", "ES", "AT", "FI", "SE",
    "HU", "CY", "CZ", "EE", "LV", "LT", "MT", "PL", "SK", "SI", "BG", "RO", "HR", "BR"};

constexpr const char* kAgreedTime = "targeting_ads_agreed_time";
constexpr const char* kGdprAgreed = "GDPR_Agreed";
constexpr const char* kTermsAgree = "OMB_TermsAgree";

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

bool OnChangeConsentAgreeList::Remove(const foundation::HandlerKey& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->key == key) {
      entries_.erase(it);
      return true;
    }
  return false;
}

// Only the exact text "yes" counts as agreement; "no" or any other text reads as not agreed.
bool Platform::GetConsentAgree(CONSENT type) { return PlayerPrefs::GetString(ToString(type)) == "yes"; }

bool Platform::IsTOSAgreed() {
  // Either old key at 1 is enough. With the first at 0 and the second at 1, both end at 1, the new
  // key becomes "yes" and the call returns true, so this getter can write to the store.
  if (PlayerPrefs::GetInt(kGdprAgreed) == 1 || PlayerPrefs::GetInt(kTermsAgree) == 1) {
    PlayerPrefs::SetString(ToString(CONSENT::TOS_Agreed), "yes");
    PlayerPrefs::SetInt(kGdprAgreed, 1);
    PlayerPrefs::SetInt(kTermsAgree, 1);
    PlayerPrefs::Save();
  }
  return GetConsentAgree(CONSENT::TOS_Agreed);
}

void Platform::SetConsentAgree(CONSENT type, bool isAgree) {
  // The answer is stored before the handlers run, so a handler that calls GetConsentAgree reads
  // the new value.
  PlayerPrefs::SetString(ToString(type), isAgree ? "yes" : "no");
  PlayerPrefs::Save();
  if (type == CONSENT::Targeting_Ads_Agreed) {
    // A repeated yes leaves the first time in place, while a no deletes it below: yes, yes, no,
    // yes ends with the time of the last yes.
    if (isAgree && !PlayerPrefs::HasKey(kAgreedTime)) {
      PlayerPrefs::SetString(kAgreedTime, foundation::FormatInvariant(foundation::DateTime::Now(), "G"));
      PlayerPrefs::Save();
    } else if (!isAgree && PlayerPrefs::HasKey(kAgreedTime)) {
      PlayerPrefs::DeleteKey(kAgreedTime);
      PlayerPrefs::Save();
    }
  }
  engine::Log::Info(std::string("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::GDPRAgree : ") + TrueFalse(isAgree));
  InvokeOnChangeConsentAgree(type, isAgree);
}

std::string Platform::GetTargetingAdsAgreedTime() { return PlayerPrefs::GetString(kAgreedTime); }

bool Platform::IsNeedTargetingAdsAgree(std::optional<std::string> cc) {
  const std::string device = NativeInterface::GetCurrentLocaleID();  // asked in every case
  // A given code is used as it is, even when empty; only an absent one falls back to the device's.
  const std::string code = cc ? *cc : device;
  return std::find(kConsentRegion.begin(), kConsentRegion.end(), code) != kConsentRegion.end();
}

OnChangeConsentAgreeList& Platform::OnChangeConsentAgree() { return detail::Platform().onChangeConsentAgreeEvents; }

void Platform::InvokeOnChangeConsentAgree(CONSENT type, bool isAgree) {
  // A copy: a handler may subscribe or unsubscribe others.
  const auto handlers = detail::Platform().onChangeConsentAgreeEvents.entries();
  // Handlers run in the order they were added. An exception from one leaves the loop, so the later
  // ones are not told.
  for (const auto& h : handlers)
    if (h.fn) h.fn(type, isAgree);
}

engine::Task<> Platform::InvokeOnChangeConsentAgreeAsync(CONSENT type, bool isAgree, engine::Progress progress) {
  const auto handlers = detail::Platform().onChangeConsentAgreeEvents.entries();
  const int n = static_cast<int>(handlers.size());
  const float share = n ? 1.0f / static_cast<float>(n) : 0.0f;
  // The step refers to the local handlers copy, so the run has to be awaited here, while the
  // coroutine frame still holds it.
  engine::Task<> run = ZarnPlatform::Core::AsyncUtility::RunActions(
      "InvokeOnChangeConsentAgreeAsync", n,
      [&handlers, type, isAgree, progress, share](int i) -> engine::Task<> {
        const auto& h = handlers[static_cast<size_t>(i)];
        Diagnostics::Debugger::Verbose(foundation::Format(
            "RunActions: Platform.InvokeOnChangeConsentAgreeAsync: Called {0}: {1}", i, h.name));
        if (h.fn) h.fn(type, isAgree);
        // Reported for an empty entry too. With four handlers the share is 0.25 and index 2
        // reports 0.75.
        if (progress) progress(share * static_cast<float>(i + 1));
        return engine::CompletedTask();
      },
      0.1f);
  co_await run;
}

engine::Task<> Platform::InitConsentAsync(engine::Progress progress) {
  // Asked before the replay because it moves the old keys over, so the handlers are told the
  // migrated answer.
  const bool tos = IsTOSAgreed();
  engine::Log::Info(std::string("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::IsTOSAgreed: ") + TrueFalse(tos));
  engine::Progress half;
  // The terms replay fills the first half of the sink: its 0.5 becomes 0.25 and its 1 becomes 0.5.
  if (progress) half = [progress](float d) { progress(d / 2); };
  co_await InvokeOnChangeConsentAgreeAsync(CONSENT::TOS_Agreed, tos, half);
  // Outside the consent region the targeting answer is neither logged nor replayed at start-up.
  if (IsNeedTargetingAdsAgree()) {
    const bool ads = IsTargetingAdsAgreed();
    engine::Log::Info(std::string("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::IsTargetingAdsAgreed: ") +
                      TrueFalse(ads));
    co_await InvokeOnChangeConsentAgreeAsync(CONSENT::Targeting_Ads_Agreed, ads, progress);
  }
  // Without the targeting replay the sink has come no further than 0.5, so the end is reported
  // here.
  if (progress) progress(1);
}

foundation::Event<bool>& Platform::ATTAgree() { return detail::Platform().attAgree; }

void Platform::SetATTAgree(bool isAgree) {
  engine::Log::Info(std::string("Ombrix.Promotion.ATTAgree : ") + TrueFalse(isAgree));
  auto& e = detail::Platform().attAgree;
  // This method passes the answer on without saving it, so a handler has to be subscribed before
  // the call to hear it.
  if (!e.Empty()) e.Invoke(isAgree);
}

foundation::Event<>& Platform::OnEnterFromApplicationPause() { return detail::Platform().onEnterFromApplicationPause; }

void Platform::InvokeOnEnterFromApplicationPause() {
  auto& e = detail::Platform().onEnterFromApplicationPause;
  if (!e.Empty()) e.Invoke();
}

foundation::Event<>& Platform::OnShowPushPermission() { return detail::Platform().onShowPushPermission; }
bool Platform::AutoPushPermission() { return detail::Platform().autoPushPermission; }
void Platform::SetAutoPushPermission(bool value) { detail::Platform().autoPushPermission = value; }

void Platform::SetRecoverPoint(const std::string& name) {
  // The name stays on the context until the next resume clears it in OnApplicationPause; a second
  // call before that replaces it.
  if (auto* context = PlatformContext::Instance()) context->recoverPoint = name;
}

float Platform::LTV() { return PlayerPrefs::GetFloat("ltv", 0); }
// The value replaces the saved one, so a caller that wants to add to the counter must read it
// first. The other counter setters below work the same way.
void Platform::SetLTV(float value) {
  PlayerPrefs::SetFloat("ltv", value);
  PlayerPrefs::Save();
}
float Platform::IAARevenue() { return PlayerPrefs::GetFloat("iaa_revenue", 0); }
void Platform::SetIAARevenue(float value) {
  PlayerPrefs::SetFloat("iaa_revenue", value);
  PlayerPrefs::Save();
}
int Platform::IAARewardImp() { return PlayerPrefs::GetInt("iaa_reward_imp", 0); }
void Platform::SetIAARewardImp(int value) {
  PlayerPrefs::SetInt("iaa_reward_imp", value);
  PlayerPrefs::Save();
}
float Platform::IAARewardRevenue() { return PlayerPrefs::GetFloat("iaa_reward_revenue", 0); }
void Platform::SetIAARewardRevenue(float value) {
  PlayerPrefs::SetFloat("iaa_reward_revenue", value);
  PlayerPrefs::Save();
}

}  // namespace Ombrix
