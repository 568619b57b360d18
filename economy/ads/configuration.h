#pragma once
// The ad configuration ("adconfig." + store label: ad units, banner size, mediation) and the
// interstitial zone list ("InterstitialZone", kept as a copy in the preference store until the
// application's version changes).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/ads/ad_types.h"
#include "foundation/core/singleton.h"

namespace Ombrix::Promotion {

struct Order {
  // The type text is an AdType member name in exact case or its number; throws otherwise.
  Order(std::string network, const std::string& typeText, std::vector<std::string> placementIds, std::string key);
  std::string adNetwork;
  AdType adType = AdType::NONE;
  std::string primaryKey;
  std::vector<std::string> placementID;
};

class InterstitialZone {
 public:
  enum class WHEN : int { NONE = 0, IN = 1, OUT = 2 };
  std::string Name;
  WHEN When = WHEN::NONE;
  int Interval = 0;

  bool IsStatusMatch(const std::string& condition, WHEN when) const { return Name == condition && When == when; }
  std::string ToString() const;
};

const char* ToString(InterstitialZone::WHEN when);

class IZoneUpdater {
 public:
  virtual ~IZoneUpdater() = default;
  virtual void UpdateZone() = 0;
};

class ZoneUpdaterList : public BaseInterfaceList<std::shared_ptr<IZoneUpdater>> {
 public:
  void UpdateZones();
};

class Configuration {
 public:
  std::optional<std::string> mediation = "";
  std::optional<std::string> mediationKey = "";
  AdSize bannerSize = AdSize::None;
  std::vector<Order> order;
  std::optional<std::vector<InterstitialZone>> zoneList;

  // The world's zone updaters, run after each zone-list load.
  static ZoneUpdaterList& ZoneUpdaters();
  // The resource text of the configured store type; none (logged) when missing.
  static std::optional<std::string> ResourceJson();
  // Reads the resource and, with a configuration, loads the zone list.
  static std::shared_ptr<Configuration> GetConfig();
  static std::shared_ptr<Configuration> LoadFromJson(const std::optional<std::string>& json);
  static std::optional<std::vector<InterstitialZone>> LoadZoneListByJson(const std::optional<std::string>& json);

  void UpdateZoneList();
  // The first zone named exactly `zone` on the side (IN on entering, OUT on leaving).
  const InterstitialZone* GetZoneByCondition(const std::string& zone, bool isEnter) const;
};

}  // namespace Ombrix::Promotion
