/*
 * Copies two typed settings into the current NetworkLimits object in place, falling back to that
 * type's own defaults for values it cannot use.
 */
#include "foundation/network/network_limit_settings.h"

#include <cmath>

#include "engine/net/network_limits.h"
#include "foundation/config/configuration.h"

namespace ZarnModule::Network {

void ApplyNetworkLimitSettings() {
  using ZarnModule::ConfigurationSystem::Configuration;
  using engine::NetworkLimits;
  auto& limits = NetworkLimits::Current();
  const int bytes = Configuration::Get<int>("WebAnswerLimitBytes", static_cast<int>(NetworkLimits::kDefaultMaxAnswerBytes));
  limits.maxAnswerBytes = bytes > 0 ? static_cast<std::size_t>(bytes) : NetworkLimits::kDefaultMaxAnswerBytes;
  const float seconds = Configuration::Get<float>("WebRequestDeadlineSeconds",
                                                  static_cast<float>(NetworkLimits::kDefaultDeadlineSeconds));
  // The finite check keeps an infinite setting from becoming the deadline, since infinity alone
  // would pass the greater-than-zero test.
  limits.deadlineSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : NetworkLimits::kDefaultDeadlineSeconds;
}

}  // namespace ZarnModule::Network
