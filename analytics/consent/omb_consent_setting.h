#pragma once
// The consent module's settings asset: the company name shown in the windows and the pages its
// links open. One per build, named after the application's company name.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ZarnModule::OmbConsent {

struct OmbConsentSetting {
  std::string companyDisplayName;
  std::string termsOfServiceURL;
  std::string privacyPolicyURL;
  std::string advertisingPartnersURL;
  std::string emailAddressForCRM;
  std::string termsOfServiceKRURL;
  std::string privacyPolicyKRURL;

  bool DidFillEverything() const;
  // The resource of that name; none when it is missing or not a JSON object (logged). Fields it
  // lacks or gives as non-text stay empty.
  static std::optional<OmbConsentSetting> Load(const std::string& resourceName);
  // The page of a link id ("TOS", "PrivacyPolicy", "Ads", "TOS_KR", "PrivacyPolicy_KR").
  std::optional<std::string> PageOf(const std::string& linkId) const;
  nlohmann::ordered_json ToJson() const;
};

}  // namespace ZarnModule::OmbConsent
