#pragma once
// Cross-promotion reports: a click on or an impression of another of the maker's apps, sent to
// the attribution service as a GET request with the maker's fixed values. The endpoints are the
// settings "attribution_click_url" and "attribution_impression_url"; without them nothing is sent.
#include <string>
#include <utility>
#include <vector>

#include "engine/task/routine.h"

// Report parameters in the caller's insertion order; a key appears once.
class ReportParameters {
 public:
  using Entry = std::pair<std::string, std::string>;
  ReportParameters() = default;
  ReportParameters(std::initializer_list<Entry> entries);
  // Replaces the value in place, or appends the pair.
  void Set(const std::string& key, std::string value);
  const std::string* Find(const std::string& key) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class AppsFlyerCustomSender {
 public:
  static constexpr const char* kClickUrlSetting = "attribution_click_url";
  static constexpr const char* kImpressionUrlSetting = "attribution_impression_url";
  static constexpr const char* pubid = "ombrix";
  static constexpr const char* cost_model = "CPI";
  static constexpr const char* cost_currency = "USD";
  static const std::vector<std::string>& keys();

  // The base addresses of the settings, each ending in "/" (empty when not set).
  static std::string clickURL();
  static std::string impressionURL();

  // Both write the fixed keys into the caller's map and return at once (false when the map
  // failed validation); the request runs as a frame routine.
  static bool SendCPClickEvent(ReportParameters& parameters);
  static bool SendCPImpressionEvent(ReportParameters& parameters);
  // Every required key is present, and "appid" is digits or a package name.
  static bool ValidateParameters(const ReportParameters& parameters);
  // One GET of URL + param when online and consent allows it; a request carrying the device id
  // also needs the targeting consent where that is asked.
  static engine::Routine SendEventLog(std::string URL, std::string param, bool carriesDeviceId = false);
  // Requests sent and not yet ended.
  static int PendingRequests();

 private:
  static bool Send(ReportParameters& parameters, bool impression);
};
