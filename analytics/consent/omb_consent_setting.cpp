/*
 * Loads the settings from a JSON resource and serves them back as pages, JSON or a completeness
 * answer. One table pairs each JSON key with a member pointer, and loading, the completeness check
 * and the JSON output walk it, so a field added there joins all three. The link lookup stands
 * apart and names its pages by hand.
 */
#include "analytics/consent/omb_consent_setting.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace ZarnModule::OmbConsent {

namespace {

using Field = std::string OmbConsentSetting::*;
struct Named {
  const char* name;
  Field field;
};
constexpr Named kFields[] = {
    {"companyDisplayName", &OmbConsentSetting::companyDisplayName},
    {"termsOfServiceURL", &OmbConsentSetting::termsOfServiceURL},
    {"privacyPolicyURL", &OmbConsentSetting::privacyPolicyURL},
    {"advertisingPartnersURL", &OmbConsentSetting::advertisingPartnersURL},
    {"emailAddressForCRM", &OmbConsentSetting::emailAddressForCRM},
    {"termsOfServiceKRURL", &OmbConsentSetting::termsOfServiceKRURL},
    {"privacyPolicyKRURL", &OmbConsentSetting::privacyPolicyKRURL},
};

}  // namespace

bool OmbConsentSetting::DidFillEverything() const {
  for (const auto& f : kFields)
    if ((this->*f.field).empty()) return false;
  return true;
}

std::optional<OmbConsentSetting> OmbConsentSetting::Load(const std::string& resourceName) {
  const auto asset = engine::Resources::Load(resourceName);
  if (!asset) return std::nullopt;
  const auto j = nlohmann::json::parse(asset->text(), nullptr, false);
  // Parsing runs with exceptions off, so malformed text gives a discarded value, which fails this
  // test just as an array or a number does.
  if (!j.is_object()) {
    engine::Log::Error("OmbConsentSetting: \"" + asset->path + "\" is not a JSON object");
    return std::nullopt;
  }
  OmbConsentSetting s;
  for (const auto& f : kFields)
    if (auto it = j.find(f.name); it != j.end() && it->is_string()) s.*f.field = it->get<std::string>();
  return s;
}

// Ids match exactly, case included. A known id whose field is empty gives a present but empty
// string, and none means an unknown id.
std::optional<std::string> OmbConsentSetting::PageOf(const std::string& linkId) const {
  if (linkId == "TOS") return termsOfServiceURL;
  if (linkId == "PrivacyPolicy") return privacyPolicyURL;
  if (linkId == "Ads") return advertisingPartnersURL;
  if (linkId == "TOS_KR") return termsOfServiceKRURL;
  if (linkId == "PrivacyPolicy_KR") return privacyPolicyKRURL;
  return std::nullopt;
}

nlohmann::ordered_json OmbConsentSetting::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& f : kFields) out[f.name] = this->*f.field;
  return out;
}

}  // namespace ZarnModule::OmbConsent
