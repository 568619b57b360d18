#pragma once
// The support site's FAQ page (with the player, application and publisher fields) and its
// privacy-policy notice, opened in the browser after a recover point is set. The site's base
// address is the typed setting "support_site_url"; without it nothing opens.
#include <string>

namespace OmbCommon {

class Share {
 public:
  static constexpr const char* kUrlSetting = "support_site_url";

  static void SendFeedback();
  // "com.<pub>..." gives <pub>, "kr.<x>.<pub>..." gives <pub>; anything else "".
  static std::string GetPubId();
  static void ShowPrivacyPolicyNotice();
};

}  // namespace OmbCommon
