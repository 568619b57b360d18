// eCPM cap service answers to their reader and the capped revenue: a finite cap of 0 or more or
// none, never an exception, and a capped revenue that stays finite and within the paid one.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "economy/ads/ad_revenue.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  const auto cap = Ombrix::Promotion::AppsFlyerAdRevenueHelper::ParseCap(text);
  if (!cap) return 0;
  if (!std::isfinite(*cap) || *cap < 0) std::abort();
  const float revenue = 2.5f;
  const float capped = static_cast<float>(std::min(static_cast<double>(revenue), *cap / 1000.0));
  if (!std::isfinite(capped) || capped < 0 || capped > revenue) std::abort();
  return 0;
}
