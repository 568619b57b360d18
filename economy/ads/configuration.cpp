/*
 * Builds the ad configuration from a per-store JSON resource and the interstitial zone list from
 * either a bundled resource or the copy saved in the preferences. GetConfig drives both:
 * LoadFromJson reads the orders and mediation settings, then UpdateZoneList picks the zone source
 * and notifies the registered updaters. Two kinds of failure are kept apart throughout. A
 * SerializationError means a value of the wrong JSON type and leaves what was read so far, while a
 * missing key or unknown enum name discards the whole configuration. Zone lists are stricter,
 * since one bad entry rejects the list.
 */
#include "economy/ads/configuration.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"

namespace Ombrix::Promotion {

namespace {

using Debugger = Ombrix::Diagnostics::Debugger;
using json = nlohmann::json;

// Names both the bundled resource and the preference entry that holds its saved text.
constexpr const char* kZoneKey = "InterstitialZone";

// A value of the wrong JSON type for what is read from it; reading stops but keeps what it had.
struct SerializationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A JSON value as the text a member is read from: strings as they stand, others as JSON.
std::string TextOf(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::optional<int> ParseNumber(const std::string& text) {
  // Succeeds only if the number runs to the end of the text: "3" gives 3, while "3x" stops after
  // one character and gives nothing. Text without digits and values too large for an int make stoi
  // throw, which also ends as nothing.
  if (text.empty()) return std::nullopt;
  size_t used = 0;
  try {
    const int n = std::stoi(text, &used);
    if (used == text.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The member named `text` (exact case) or numbered by it; throws on anything else.
template <class E, size_t N>
E ParseEnum(const std::string& text, const char* const (&names)[N], const char* what) {
  // The position of a name is its enum value, so each table must follow its enum's order. With the
  // ad types, "VIDEO" and "3" both give the value 3, while "video" and "4" throw.
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<E>(i);
  if (auto n = ParseNumber(text); n && *n >= 0 && *n < static_cast<int>(N)) return static_cast<E>(*n);
  throw std::invalid_argument(std::string("unknown ") + what + " '" + text + "'");
}

constexpr const char* kAdTypeNames[] = {"NONE", "INTERSTITIAL", "BANNER", "VIDEO"};
constexpr const char* kAdSizeNames[] = {"None", "Banner", "MediumRectangle", "IABBanner",
                                        "Leaderboard", "SmartBanner", "AdaptiveBanner"};
constexpr const char* kWhenNames[] = {"NONE", "IN", "OUT"};

std::vector<std::string> StringArray(const json& value) {
  // One element that is not a string rejects the whole array; nothing is converted to text here,
  // unlike in TextOf.
  if (!value.is_array()) throw SerializationError("Error converting value to type 'System.String[]'.");
  std::vector<std::string> out;
  for (const auto& e : value) {
    if (!e.is_string()) throw SerializationError("Unexpected token when reading string array: " + e.dump());
    out.push_back(e.get<std::string>());
  }
  return out;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char matters because tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Reads one zone with key names in any letter case. Unknown keys are ignored and absent ones keep
// the member's default, but a known key with an unusable value throws.
InterstitialZone ZoneFrom(const json& object) {
  if (!object.is_object()) throw SerializationError("Cannot deserialize " + object.dump() + " into InterstitialZone.");
  InterstitialZone zone;
  for (const auto& [key, value] : object.items()) {
    if (EqualsIgnoreCase(key, "Name")) {
      if (!value.is_string() && !value.is_null()) throw SerializationError("Error converting value to type 'String'. Path '" + key + "'.");
      // A null name is accepted and becomes the empty string.
      zone.Name = value.is_string() ? value.get<std::string>() : "";
    } else if (EqualsIgnoreCase(key, "When")) {
      // Names match in any case here, so "in" gives IN. A number has to be a JSON number: 1 also
      // gives IN, but the string "1" matches no name and throws.
      if (value.is_string()) {
        const auto text = value.get<std::string>();
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
          if (EqualsIgnoreCase(text, kWhenNames[i])) zone.When = static_cast<InterstitialZone::WHEN>(i), found = true;
        if (!found) throw SerializationError("Error converting value \"" + text + "\" to type 'WHEN'. Path '" + key + "'.");
      } else if (auto n = engine::JsonValueAs<int>(value); n && *n >= 0 && *n <= 2) {
        zone.When = static_cast<InterstitialZone::WHEN>(*n);
      } else {
        throw SerializationError("Error converting value " + value.dump() + " to type 'WHEN'. Path '" + key + "'.");
      }
    } else if (EqualsIgnoreCase(key, "Interval")) {
      auto n = engine::JsonValueAs<int>(value);
      if (!n) throw SerializationError("Error converting value " + value.dump() + " to type 'Int32'. Path '" + key + "'.");
      zone.Interval = *n;
    }
  }
  return zone;
}

// The text as an array of zones; none for "null". Syntax errors come back as SerializationError
// with their position.
std::optional<std::vector<InterstitialZone>> ReadZones(const std::string& text) {
  std::string error;
  auto parsed = engine::ParseJson(text, &error);
  if (!parsed) throw SerializationError(error);
  if (parsed->is_null()) return std::nullopt;
  if (!parsed->is_array()) throw SerializationError("Cannot deserialize the current JSON object into a list of zones.");
  std::vector<InterstitialZone> zones;
  // An exception from any element leaves the function, so callers get the full list or none. An
  // empty array comes back as an empty list, which the callers treat like "null".
  for (const auto& e : *parsed) zones.push_back(ZoneFrom(e));
  return zones;
}

// The position suffix of a reader error; the JSON library reports none for type errors.
std::string WithPosition(const std::string& message) {
  // Messages that already carry a position pass through unchanged, so the suffix is not added
  // twice.
  if (message.find(" on Line:") != std::string::npos) return message;
  return message + " on Line:0  Col:0";
}

struct ConfigurationState {
  ZoneUpdaterList updaters;
};

}  // namespace

// An unknown type text throws std::invalid_argument from the initializer list, which LoadFromJson
// turns into a null configuration.
Order::Order(std::string network, const std::string& typeText, std::vector<std::string> placementIds, std::string key)
    : adNetwork(std::move(network)),
      adType(ParseEnum<AdType>(typeText, kAdTypeNames, "ad type")),
      primaryKey(std::move(key)),
      placementID(std::move(placementIds)) {}

const char* ToString(InterstitialZone::WHEN when) {
  const int i = static_cast<int>(when);
  return i >= 0 && i < 3 ? kWhenNames[i] : "NONE";
}

std::string InterstitialZone::ToString() const {
  return "Zone (" + Name + ") When (" + Promotion::ToString(When) + ") Interval (" + std::to_string(Interval) + ")";
}

void ZoneUpdaterList::UpdateZones() {
  Traverse([](std::shared_ptr<IZoneUpdater>& u) {
    // Empty entries in the list are skipped.
    if (u) u->UpdateZone();
  });
}

ZoneUpdaterList& Configuration::ZoneUpdaters() {
  return engine::World::Current().Service<ConfigurationState>().updaters;
}

std::optional<std::string> Configuration::ResourceJson() {
  // The store label is part of the resource name, so each store type needs its own adconfig
  // resource.
  const std::string name = "adconfig." + ZarnPlatform::Core::StoreTypeExtensions::ToLabel(PlatformContext::storeType());
  auto asset = engine::Resources::Load(name);
  if (!asset) {
    Debugger::Error("adconfig not found - " + name);
    return std::nullopt;
  }
  return asset->text();
}

std::shared_ptr<Configuration> Configuration::GetConfig() {
  // A missing resource arrives as an empty optional, which LoadFromJson answers with null, so one
  // check covers both a failed load and a failed parse.
  auto config = LoadFromJson(ResourceJson());
  if (!config) {
    Debugger::Info("Configuration.GetConfig is null");
    return nullptr;
  }
  // Zones are read only once the main configuration exists; without it the updaters are not
  // notified either.
  config->UpdateZoneList();
  return config;
}

// Returns null for empty text, broken syntax, a root that is not an object, a missing required key
// or an unknown enum name. A value of the wrong JSON type is logged instead, and the partly filled
// configuration is returned.
std::shared_ptr<Configuration> Configuration::LoadFromJson(const std::optional<std::string>& text) {
  auto config = std::make_shared<Configuration>();
  if (!text || text->empty()) return nullptr;
  auto finish = [&] {
    Debugger::Log("Configuration.LoadFromJson Mediation:" + config->mediation.value_or("") +
                  ", Order Count:" + std::to_string(config->order.size()) + ", ");
    return config;
  };
  std::string syntax;
  auto parsed = engine::ParseJson(*text, &syntax);
  if (!parsed || !parsed->is_object()) return nullptr;
  const json& map = *parsed;
  try {
    // Orders are read before the other settings. If the third unit has a placementID that is not
    // an array, the first two orders stay, but mediation, bannerSize and mediationKey are not
    // read.
    const json& orders = map.at("order");
    if (!orders.is_array()) throw SerializationError("Cannot deserialize 'order' into a list of ad units.");
    for (const auto& unit : orders) {
      if (!unit.is_object()) throw SerializationError("Cannot deserialize " + unit.dump() + " into an ad unit.");
      const std::string network = TextOf(unit.at("adNetwork"));
      // TextOf lets the type be given as a number: 2 becomes "2", which ParseEnum reads as BANNER.
      const std::string type = TextOf(unit.at("adType"));
      const json& ids = unit.at("placementID");
      // Fetched before the placement array is converted, so a unit that lacks this key and also
      // has a bad array counts as a missing key and yields null.
      const std::string key = TextOf(unit.at("primaryKey"));
      config->order.emplace_back(network, type, StringArray(ids), key);
    }
    // A missing "networks" is only reported through the assert; its content is not read here.
    if (!map.contains("networks")) Debugger::Assert(false, "AdManager.LoadFromJson adconfig should have 'networks' colume");
    // The key itself is required, since at() throws without it, but a value that is not a string
    // just leaves mediation unset.
    const json& mediation = map.at("mediation");
    config->mediation = mediation.is_string() ? std::optional(mediation.get<std::string>()) : std::nullopt;
    // Optional, but if present it has to be a known size: an unknown name throws and discards the
    // configuration, orders included.
    if (map.contains("bannerSize"))
      config->bannerSize = ParseEnum<AdSize>(TextOf(map["bannerSize"]), kAdSizeNames, "banner size");
    if (map.contains("mediationKey")) {
      const json& key = map["mediationKey"];
      config->mediationKey = key.is_string() ? std::optional(key.get<std::string>()) : std::nullopt;
    }
  } catch (const SerializationError& e) {
    Debugger::Error(std::string("AdManager.LoadFromJson JsonSerializationException : ") + WithPosition(e.what()));
  } catch (const std::exception&) {
    return nullptr;  // missing key, unknown member name: no configuration at all
  }
  return finish();
}

std::optional<std::vector<InterstitialZone>> Configuration::LoadZoneListByJson(const std::optional<std::string>& text) {
  if (!text || text->empty()) {
    Debugger::Assert(false, "Configuration.LoadZoneList zonelist is null or empty!!");
    return std::nullopt;
  }
  try {
    auto zones = ReadZones(*text);
    // Text that parses but holds no zones counts as a failure, so a returned list has at least one
    // entry.
    if (!zones || zones->empty()) {
      Debugger::Assert(false, "Configuration.LoadZoneList zone is null or empty!!");
      return std::nullopt;
    }
    return zones;
  } catch (const SerializationError& e) {
    Debugger::Error(std::string("AdManager.LoadFromJson JsonSerializationException : ") + WithPosition(e.what()));
    return std::nullopt;
  }
}

void Configuration::UpdateZoneList() {
  // The bundled list is used on the first run and after a version change; otherwise the saved text
  // wins, so a changed resource is picked up only with a new version.
  if (!engine::PlayerPrefs::HasKey(kZoneKey) || Ombrix::Profile::IsVersionChanged()) {
    if (auto asset = engine::Resources::Load(kZoneKey); !asset) {
      Debugger::Assert(false, "Configuration.LoadZoneList zonelist is null !!");
    } else if (auto zones = LoadZoneListByJson(asset->text()); !zones) {
      Debugger::Assert(false, "Configuration.LoadZoneList zonelist Load done and empty!!");
    } else {
      // Text is saved only after it has parsed to a non-empty list. If the bundled list fails, the
      // earlier saved text stays as it was and zoneList is not touched.
      zoneList = std::move(zones);
      engine::PlayerPrefs::SetString(kZoneKey, asset->text());
      engine::PlayerPrefs::Save();
    }
  } else {
    try {
      // The saved text is parsed again on each load, as preferences can hold text that no longer
      // reads as zones. A failure is logged and leaves zoneList as it was.
      auto zones = ReadZones(engine::PlayerPrefs::GetString(kZoneKey));
      if (zones && !zones->empty())
        zoneList = std::move(zones);
      else
        Debugger::Assert(false, "Configuration.LoadZoneList zone is null or empty!!");
    } catch (const SerializationError& e) {
      Debugger::Error(std::string("Promotion.UpdateZoneListByPrefs JsonSerializationException : ") + e.what());
    }
  }
  // Reached on success and on handled failures alike, so updaters cannot take the call as proof
  // that a new list was loaded.
  ZoneUpdaters().UpdateZones();
}

// Returns the first match in list order, so an earlier zone hides a later one for the same
// condition. The pointer refers into zoneList and must not be kept past a change to that list or
// the life of the configuration. Null means that no list was loaded or nothing matched.
const InterstitialZone* Configuration::GetZoneByCondition(const std::string& zone, bool isEnter) const {
  const auto side = isEnter ? InterstitialZone::WHEN::IN : InterstitialZone::WHEN::OUT;
  Debugger::Log("Configuration.GetZoneByCondition " + zone + ", " + Promotion::ToString(side));
  if (!zoneList) return nullptr;
  for (const auto& z : *zoneList)
    if (z.IsStatusMatch(zone, side)) return &z;
  return nullptr;
}

}  // namespace Ombrix::Promotion
