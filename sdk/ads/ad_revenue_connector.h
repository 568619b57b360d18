#pragma once
// Stand-in of the attribution SDK's ad-revenue connector: started with connector types, it
// records every revenue report; an observer sees each report as it is made.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sdk::ads {

struct AdRevenueReport {
  std::string monetizationNetwork;
  int mediationNetwork = 0;
  double revenue = 0;
  std::string currency;
  std::map<std::string, std::string> parameters;
};

struct AdRevenueConnector {
  static AdRevenueConnector& Current();
  void Start(std::vector<int> connectorTypes) {
    started = true;
    types = std::move(connectorTypes);
  }
  void LogAdRevenue(AdRevenueReport report) {
    reports.push_back(report);
    if (onReport) onReport(reports.back());
  }
  bool started = false;
  std::vector<int> types;
  std::vector<AdRevenueReport> reports;
  std::function<void(const AdRevenueReport&)> onReport;
};

}  // namespace sdk::ads
