// Consent flags of the Platform facade, in their least form: reads of the stored answers, the
// consent-region test and a replay step that only reports completion.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"

namespace Ombrix {

namespace {

constexpr std::array<std::string_view, 29> kConsentRegion = {
    "BE", "FR", "IT", "LU", "NL", "DE", "DK", "IE", "GB", "GR", "PT", "ES", "AT", "FI", "SE",
    "HU", "CY", "CZ", "EE", "LV", "LT", "MT", "PL", "SK", "SI", "BG", "RO", "HR", "BR"};

}  // namespace

bool Platform::GetConsentAgree(CONSENT type) {
  return engine::PlayerPrefs::GetString(ToString(type)) == "yes";
}

bool Platform::IsTOSAgreed() { return GetConsentAgree(CONSENT::TOS_Agreed); }

bool Platform::IsNeedTargetingAdsAgree(std::optional<std::string> cc) {
  const std::string device = NativeInterface::GetCurrentLocaleID();  // asked in every case
  const std::string code = cc ? *cc : device;
  return std::find(kConsentRegion.begin(), kConsentRegion.end(), code) != kConsentRegion.end();
}

engine::Task<> Platform::InitConsentAsync(engine::Progress progress) {
  if (progress) progress(1);
  co_return;
}

}  // namespace Ombrix
