#pragma once
// One tile of the cross-promotion strip: another of the maker's apps, with the report
// parameters its impression and click send to the attribution service.
#include <string>

#include "economy/attribution/apps_flyer_custom_sender.h"
#include "engine/core/clone.h"

class CrossPromotion : public engine::Cloneable<CrossPromotion> {
 public:
  static constexpr const char* siteIdPrefixAndroid = "com.ombrix.go.";
  static constexpr const char* siteIdPrefixIOS = "com.ombrix.ap.";
  static constexpr const char* siteIdPrefixAmazon = "com.ombrix.am.";
  static constexpr const char* costValue = "0.0";

  std::string repoName;
  bool isImpressed = false;
  std::string app_id_android, app_id_ios, app_id_amazon;
  std::string af_ad;
  std::string af_cost_value_android, af_cost_value_ios;
  std::string zone;
  ReportParameters info;

  std::string App_id() const;
  // The site id prefix of the store, then the manager's repository name.
  std::string Af_siteid() const;
  const std::string& Af_ad() const { return af_ad; }
  std::string Af_cost_value() const { return costValue; }
  const std::string& Zone() const { return zone; }
  // Also the report's "c".
  void SetZone(const std::string& value);
  const std::string& RepoName() const { return repoName; }
  bool IsImpressed() const { return isImpressed; }

  void Impress();
  // The store page after the click report; the next interstitial is skipped once.
  void OnClick();

 protected:
  // Builds the report parameters, takes the repository name and hides the tile.
  void Awake() override;
  void OnEnable() override { isImpressed = false; }
};
