/*
 * Turns one paid ad event into an attribution report, an analytics event and updated revenue
 * totals. ReportAdRevenue drives it: it converts the amount, hands it to SendAdRevenueEvent, then
 * logs and adds up the same uncapped amount without waiting. SendAdRevenueEvent reports at once,
 * except for publisher-provided revenue, which first goes through GetECPMCap and is reported from
 * its callback, perhaps many frames later. When no cap can be had, the revenue is reported as it
 * came.
 */
#include "economy/ads/ad_revenue.h"

#include <cmath>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "analytics/analytics_helper.h"
#include "economy/attribution/apps_flyer_manager.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/config/configuration.h"
#include "foundation/network/encryptor.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "sdk/ads/ad_revenue_connector.h"

namespace Ombrix::Promotion {

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;
using Precision = sdk::ads::AdValue::PrecisionType;

// Shortest text that reads back as the same float ("2.5", "1.5").
std::string Invariant(float v) {
  // The shortest form of a float fits well within 32 characters, so the error code is not read.
  // to_chars writes no terminator, hence the string built from the range.
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const char* PrecisionName(Precision p) {
  switch (p) {
    case Precision::Estimated: return "Estimated";
    case Precision::PublisherProvided: return "PublisherProvided";
    case Precision::Precise: return "Precise";
    default: return "Unknown";
  }
}

// Polls the request once a frame until it ends; the main thread never waits for it.
void WhenDone(std::shared_ptr<engine::WebRequest> request, std::function<void()> done) {
  // An already finished request runs done inside the caller's own call. Otherwise the queued
  // lambda keeps the request alive until the next poll.
  if (request->isDone()) return done();
  ZarnPlatform::Core::TaskManager::DoNextFrame([request, done] { WhenDone(request, done); });
}


// The count lives in the world's services rather than in a static, so each world counts only its
// own requests.
struct CapState {
  int pending = 0;
};
CapState& Cap() { return engine::World::Current().Service<CapState>(); }

}  // namespace

int AppsFlyerAdRevenueHelper::PendingRequests() { return Cap().pending; }

std::string AppsFlyerAdRevenueHelper::Query(const std::string& adType) {
  using T = PlatformContext::StoreType;
  const T store = PlatformContext::storeType();
  const std::string platform = store == T::AppleStore    ? "ios"
                               : store == T::GoogleStore ? "android"
                               : store == T::AmazonStore ? "amazon"
                                                         : "none";
  // For a rewarded ad on Google's store this gives "platform=android&adtype=video&geo=" and the
  // locale in lower case. Nothing is escaped here; GetECPMCap encrypts and escapes the text as a
  // whole.
  return "platform=" + platform + "&adtype=" + Lower(adType) + "&geo=" + Lower(NativeInterface::GetCurrentLocaleID());
}

std::optional<double> AppsFlyerAdRevenueHelper::ParseCap(std::string_view answer) {
  const auto first = answer.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  answer = answer.substr(first, answer.find_last_not_of(" \t\r\n") - first + 1);
  double v = 0;
  const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), v);
  // The number must fill the whole trimmed text: " 2.5\n" gives 2.5, while "2.5 USD" stops early
  // and gives none. from_chars also reads "inf" and "nan", so the finite check is needed.
  if (ec != std::errc() || end != answer.data() + answer.size() || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// The callback may run before this returns, as it does for a missing host or a failed encryption,
// so callers must have their state ready first.
void AppsFlyerAdRevenueHelper::GetECPMCap(const std::string& adType, std::function<void(std::optional<double>)> done) {
  using ZarnModule::ConfigurationSystem::Configuration;
  const std::string query = Query(adType);
  Debugger::Log("GetECPMCap params " + query);
  const std::string host = Configuration::Get<std::string>(kHostSetting, "");
  if (host.empty()) {
    Debugger::Error("Failed to retrieve ECPMCap setting \"" + std::string(kHostSetting) + "\" is not set");
    return done(std::nullopt);
  }
  std::string data;
  // An exception must not escape: it would pass through ReportAdRevenue and skip the analytics and
  // totals that follow there.
  try {
    data = engine::EscapeURL(Ombrix::Encryptor::Encrypt(query));
  } catch (const std::exception& e) {
    Debugger::Error(std::string("Failed to retrieve ECPMCap ") + e.what());
    return done(std::nullopt);
  }
  auto request = engine::WebRequest::Get(host + "/api/v1/ecpm_cap?data=" + data);
  // The setting is cut to whole seconds and raised to at least 1, so 0.5 becomes 1 and 15.9
  // becomes 15.
  request->SetTimeout(std::max(1, static_cast<int>(Configuration::Get<float>(kTimeoutSetting, 15.0f))));
  request->Send();
  // Counted before WhenDone, which may run the callback at once and take the count down again.
  ++Cap().pending;
  WhenDone(request, [request, done] {
    --Cap().pending;
    if (request->result() != engine::WebRequest::Result::Success) {
      Debugger::Error("Failed to retrieve ECPMCap " + request->error());
      return done(std::nullopt);
    }
    const auto cap = ParseCap(request->text());
    if (!cap) Debugger::Error("Failed to retrieve ECPMCap: the answer is not a cap of 0 or more");
    done(cap);
  });
}

void AppsFlyerAdRevenueHelper::SendAdRevenueEvent(Precision precision, const std::string& adType, float revenue,
                                                  const std::string& networkName, const std::string& currencyCode,
                                                  const std::map<std::string, std::string>& additionalParameters) {
  // Everything is captured by value because the report may run after the caller's arguments are
  // gone.
  auto report = [=](float r) {
    sdk::ads::AdRevenueConnector::Current().LogAdRevenue(
        {networkName, 1, static_cast<double>(r), currencyCode, additionalParameters});
  };
  if (precision != Precision::PublisherProvided) return report(revenue);
  GetECPMCap(adType, [report, revenue](std::optional<double> cap) {
    // The cap is for 1000 impressions and the revenue for one. With a cap of 5, a revenue of 0.01
    // is reported as 0.005; with a cap of 20 the limit is 0.02 and 0.01 stays.
    report(cap ? static_cast<float>(std::min(static_cast<double>(revenue), *cap / 1000.0)) : revenue);
  });
}

void ReportAdRevenue(const std::string& format, const sdk::ads::AdValue& value, const sdk::ads::ResponseInfo& response) {
  // The SDK gives the amount in millionths of the currency unit, so 2500000 becomes 2.5.
  const float r = static_cast<float>(value.Value) * 0.000001f;
  // The list keeps this order for the analytics event, while the map made from it for the
  // connector is sorted by key.
  const std::vector<std::pair<std::string, std::string>> ordered = {
      {"ad_status", "ilrd"},
      {"ad_unit_network_name", response.mediationAdapterClassName},
      {"ad_unit_precision", PrecisionName(value.Precision)},
      {"mediation", "admob"},
      {"ad_unit_format", format},
      {"ad_imp_id", response.responseId.empty() ? "unknown" : response.responseId},
      {"af_revenue", "0"},
      {"imp_level_revenue", Invariant(r)},
      {"af_currency", value.CurrencyCode}};
  const std::map<std::string, std::string> parameters(ordered.begin(), ordered.end());
  AppsFlyerAdRevenueHelper::SendAdRevenueEvent(value.Precision, format, r, response.mediationAdapterClassName,
                                               value.CurrencyCode, parameters);
  StringParams params;
  for (const auto& [k, v] : ordered) params.Add(k, v);
  AnalyticsHelper::LogEvent("impression", ANALYTICS_TYPE::APPSFLYER, params);
  // The total is saved first and then read back for the user property, so the property includes
  // this event.
  Ombrix::Platform::SetIAARevenue(Ombrix::Platform::IAARevenue() + r);
  AnalyticsHelper::SetUserProperty("iaa_revenue", Invariant(Ombrix::Platform::IAARevenue()));
  Ombrix::Platform::SetLTV(Ombrix::Platform::LTV() + r);
  AnalyticsHelper::SetUserProperty("ltv", Invariant(Ombrix::Platform::LTV()));
  if (format == "VIDEO") {
    Ombrix::Platform::SetIAARewardImp(Ombrix::Platform::IAARewardImp() + 1);
    AnalyticsHelper::SetUserProperty("iaa_reward_imp", std::to_string(Ombrix::Platform::IAARewardImp()));
    Ombrix::Platform::SetIAARewardRevenue(Ombrix::Platform::IAARewardRevenue() + r);
    AnalyticsHelper::SetUserProperty("iaa_reward_revenue", Invariant(Ombrix::Platform::IAARewardRevenue()));
  }
}

void AppsFlyerAdRevenueInitializer::Subscribe() {
  AppsFlyerManager::OnAfterInitialize().Add({nullptr, "AppsFlyerAdRevenueInitializer.Init"}, [] { Init(); });
}

void AppsFlyerAdRevenueInitializer::Init() { sdk::ads::AdRevenueConnector::Current().Start({0}); }

}  // namespace Ombrix::Promotion
