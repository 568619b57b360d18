#pragma once
// The mediation SDK's helper as the ad manager and the adapters see it.
#include <functional>

#include "economy/ads/ad_types.h"

namespace Ombrix::Promotion {

enum class MediationInitTiming : int { Awake = 0, Start = 1 };

class IMediationHelper {
 public:
  virtual ~IMediationHelper() = default;
  // Starts the SDK; completes later, possibly on another thread.
  virtual void Initialize() = 0;
  virtual int GetBannerHeightInPixel(AdSize size) = 0;
  // At once once the SDK is ready; otherwise queued, run in order when it is.
  virtual void DoWithInitSafety(std::function<void()> action) = 0;
};

}  // namespace Ombrix::Promotion
