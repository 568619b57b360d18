#pragma once
// The ad kinds shared by the ad manager, its configuration and the network adapters.
namespace Ombrix::Promotion {

enum class AdType : int { NONE = 0, INTERSTITIAL = 1, BANNER = 2, VIDEO = 3 };

enum class AdSize : int {
  None = 0,
  Banner = 1,
  MediumRectangle = 2,
  IABBanner = 3,
  Leaderboard = 4,
  SmartBanner = 5,
  AdaptiveBanner = 6
};

}  // namespace Ombrix::Promotion
