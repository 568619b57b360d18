#pragma once
// The revenue report of every paid ad event: analytics, the saved revenue totals, and the
// attribution connector's report, whose publisher-provided revenue is capped by the eCPM cap
// service. The cap request runs in the background (the world's web pump) and never blocks.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/ads/mobile_ads.h"

namespace Ombrix::Promotion {

// On the main thread; format "BANNER", "INTERSTITIAL" or "VIDEO".
void ReportAdRevenue(const std::string& format, const sdk::ads::AdValue& value, const sdk::ads::ResponseInfo& response);

class AppsFlyerAdRevenueHelper {
 public:
  static constexpr const char* kHostSetting = "ecpm_cap_host";        // e.g. "https://cap.example"
  static constexpr const char* kTimeoutSetting = "ecpm_cap_timeout";  // seconds, 15 by default

  static std::string Query(const std::string& adType);
  // Cap requests of this world still waiting for an answer.
  static int PendingRequests();
  // The cap in a service answer: a finite number of 0 or more, blanks around it allowed; none
  // for anything else (a negative or endless cap would make the reported revenue nonsense).
  static std::optional<double> ParseCap(std::string_view answer);
  // Asks the cap service; `done` gets the cap (revenue per 1000 impressions) or none on a
  // failure, a time-out or an answer that is not a number.
  static void GetECPMCap(const std::string& adType, std::function<void(std::optional<double>)> done);
  static void SendAdRevenueEvent(sdk::ads::AdValue::PrecisionType precision, const std::string& adType, float revenue,
                                 const std::string& networkName, const std::string& currencyCode,
                                 const std::map<std::string, std::string>& additionalParameters);
};

class AppsFlyerAdRevenueInitializer {
 public:
  // Load-time hook: Init runs once the attribution wrapper has initialised its SDK.
  static void Subscribe();
  // Starts the connector with the one connector type Generic (0).
  static void Init();
};

}  // namespace Ombrix::Promotion
