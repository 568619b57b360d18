/*
 * Checks how the ad configuration and the interstitial zone list are read from JSON, and which
 * faults give no result, a partial result or only a log line. The first tests pass text straight
 * to the two readers and to the zone lookup. The ZoneCopyTest ones go through GetConfig, which
 * reads resource files and keeps a copy of the zone text in the player prefs. There the order
 * matters: resources and prefs are set up first, and Open stands for a new start of the game with
 * the prefs kept.
 */
#include "economy/ads/configuration.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/prefs/prefs_store.h"

namespace {

using Ombrix::Promotion::AdSize;
using Ombrix::Promotion::AdType;
using Ombrix::Promotion::Configuration;
using Ombrix::Promotion::InterstitialZone;
using When = InterstitialZone::WHEN;

// Builds one entry of the order list. The type is put in quotes, so "1" arrives as a string, while
// ids is raw JSON, which lets a test pass something other than a list.
std::string Unit(const std::string& type, const std::string& key, const std::string& ids = R"(["p1"])") {
  return R"({"adNetwork": "admob", "adType": ")" + type + R"(", "placementID": )" + ids + R"(, "primaryKey": ")" + key + R"("})";
}

class AdConfigurationTest : public ::testing::Test {
 protected:
  AdConfigurationTest() : ads_("config") { ads_.Open(); }
  bool Logged(const std::string& part) { return !ads_.log.From(part).empty(); }
  adstest::AdsWorld ads_;
};

TEST_F(AdConfigurationTest, ReadsUnitsInOrderWithBannerSizeAndMediation) {
  // The second unit gives its type as the quoted number 1. An empty object is enough for networks,
  // since only a missing key is logged.
  auto c = Configuration::LoadFromJson(R"({"order": [)" + Unit("BANNER", "b1") + "," + Unit("1", "i1") + "," +
                                       Unit("VIDEO", "none") + R"(], "networks": {}, "mediation": "admob",
      "bannerSize": "AdaptiveBanner", "mediationKey": "k"})");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->order.size(), 3u);
  EXPECT_EQ(c->order[0].adType, AdType::BANNER);
  EXPECT_EQ(c->order[1].adType, AdType::INTERSTITIAL) << "a number names the member";
  EXPECT_EQ(c->order[1].placementID, std::vector<std::string>{"p1"});
  EXPECT_EQ(c->order[2].primaryKey, "none") << "kept here; the ad manager skips it";
  EXPECT_EQ(c->bannerSize, AdSize::AdaptiveBanner);
  EXPECT_EQ(c->mediation, "admob");
  EXPECT_EQ(c->mediationKey, "k");
  EXPECT_TRUE(Logged("Configuration.LoadFromJson Mediation:admob, Order Count:3, "));
  EXPECT_FALSE(Logged("should have 'networks'"));
}

TEST_F(AdConfigurationTest, FaultsThatLeaveNoConfiguration) {
  // A valid order list, so that the rows built from it fail only for the fault they show.
  const std::string order = R"("order": [)" + Unit("VIDEO", "v") + "]";
  // The two rows without a note lack placementID and spell bannerSize in lower case. A missing
  // placementID gives no configuration at all, unlike one of the wrong type, which
  // PlacementIdsNotStringsStopReadingButKeepWhatWasRead covers.
  for (const std::string& text : std::vector<std::string>{"", std::string("not json"), std::string("[1]"),
                                 "{" + order + "}",                                          // no mediation
                                 R"({"mediation": "m"})",                                    // no order
                                 R"({"order": [{"adNetwork": "a", "adType": "VIDEO", "primaryKey": "k"}], "mediation": "m"})",
                                 R"({"order": [)" + Unit("video", "v") + R"(], "mediation": "m"})",  // exact case only
                                 "{" + order + R"(, "mediation": "m", "bannerSize": "banner"})"}) {
    EXPECT_FALSE(Configuration::LoadFromJson(text)) << text;
  }
  EXPECT_FALSE(Configuration::LoadFromJson(std::nullopt));
}

TEST_F(AdConfigurationTest, MissingNetworksAssertsAndReadsOnOtherTypesGiveNone) {
  // The mediation key must exist, but its value may have another type: 5 leaves the field unset
  // and the configuration is still returned. The banner size "2" is a number in quotes and picks
  // the member by value.
  auto c = Configuration::LoadFromJson(R"({"order": [], "mediation": 5, "mediationKey": true, "bannerSize": "2"})");
  ASSERT_TRUE(c);
  EXPECT_TRUE(Logged("AdManager.LoadFromJson_adconfig_should_have_'networks'_colume"));
  EXPECT_FALSE(c->mediation);
  EXPECT_FALSE(c->mediationKey);
  EXPECT_EQ(c->bannerSize, AdSize::MediumRectangle);
}

TEST_F(AdConfigurationTest, PlacementIdsNotStringsStopReadingButKeepWhatWasRead) {
  // The second unit has a plain string where a list belongs. The first unit was complete by then
  // and is kept, the second is dropped, and mediation and bannerSize are never reached.
  auto c = Configuration::LoadFromJson(R"({"order": [)" + Unit("BANNER", "b") + "," + Unit("VIDEO", "v", R"("p")") +
                                       R"(], "networks": [], "mediation": "m", "bannerSize": "Banner"})");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->order.size(), 1u);
  EXPECT_EQ(c->order[0].primaryKey, "b");
  // An empty string, not an unset value: the field keeps its default because its step did not run.
  EXPECT_EQ(c->mediation, "") << "the steps after the error are skipped";
  EXPECT_EQ(c->bannerSize, AdSize::None);
  EXPECT_TRUE(Logged("AdManager.LoadFromJson JsonSerializationException : "));
  EXPECT_TRUE(Logged("Order Count:1, "));
}

TEST_F(AdConfigurationTest, ZoneListReader) {
  // Property names match in any case, and When may be a number or a member's name. The last zone
  // has no When and gets NONE.
  auto zones = Configuration::LoadZoneListByJson(
      R"([{"name": "ClearPopup", "WHEN": 1, "interval": 60}, {"Name": "resume", "When": "OUT", "Interval": 5},
          {"NAME": "ClearPopup", "When": "IN", "Interval": 10}, {"Name": "Quiet"}])");
  ASSERT_TRUE(zones);
  ASSERT_EQ(zones->size(), 4u);
  EXPECT_EQ((*zones)[0].ToString(), "Zone (ClearPopup) When (IN) Interval (60)");
  EXPECT_EQ((*zones)[1].When, When::OUT);
  EXPECT_EQ((*zones)[3].When, When::NONE);

  struct Bad {
    std::string text, line;
  } bad[] = {{"", "zonelist_is_null_or_empty!!"},
             {"[]", "zone_is_null_or_empty!!"},
             {"null", "zone_is_null_or_empty!!"},
             {R"([{"Name": "a", "Interval": "x"}])", "JsonSerializationException : "},
             {R"([{"Name": "a", "When": "SIDEWAYS"}])", "JsonSerializationException : "},
             {"[{", "JsonSerializationException : "}};
  for (const auto& b : bad) {
    // Cleared for each row, so a line from an earlier row cannot satisfy the check.
    ads_.log.Clear();
    EXPECT_FALSE(Configuration::LoadZoneListByJson(b.text)) << b.text;
    EXPECT_TRUE(Logged(b.line)) << b.text;
  }
}

TEST_F(AdConfigurationTest, LookupTakesTheFirstZoneOfTheNameAndSide) {
  Configuration c;
  EXPECT_EQ(c.GetZoneByCondition("ClearPopup", true), nullptr) << "no list";
  c.zoneList = Configuration::LoadZoneListByJson(
      R"([{"Name": "ClearPopup", "When": 1, "Interval": 60}, {"Name": "ClearPopup", "When": 1, "Interval": 10},
          {"Name": "resume", "When": 2, "Interval": 5}, {"Name": "Shy", "When": 0, "Interval": 5}])");
  ASSERT_NE(c.GetZoneByCondition("ClearPopup", true), nullptr);
  // Two zones share this name and side, and the first one, with 60, wins over the one with 10.
  EXPECT_EQ(c.GetZoneByCondition("ClearPopup", true)->Interval, 60);
  EXPECT_TRUE(Logged("Configuration.GetZoneByCondition ClearPopup, IN"));
  // The flag picks the side, true for IN and false for OUT. A zone with NONE, like Shy below, is
  // found with neither.
  EXPECT_EQ(c.GetZoneByCondition("ClearPopup", false), nullptr);
  EXPECT_EQ(c.GetZoneByCondition("clearpopup", true), nullptr) << "names compare exactly";
  EXPECT_EQ(c.GetZoneByCondition("resume", true), nullptr);
  EXPECT_EQ(c.GetZoneByCondition("Shy", true), nullptr);
  EXPECT_EQ(c.GetZoneByCondition("Shy", false), nullptr);
}

class ZoneCopyTest : public AdConfigurationTest {
 protected:
  // The base constructor has already opened the world, so these files are in place before the
  // first GetConfig of each test.
  ZoneCopyTest() {
    ads_.Write("adconfig.android.json", R"({"order": [], "networks": [], "mediation": "m"})");
    ads_.Write("InterstitialZone.json", R"([{"Name": "A", "When": 1, "Interval": 1}])");
  }
  std::optional<std::vector<InterstitialZone>> Zones() {
    auto c = Configuration::GetConfig();
    EXPECT_TRUE(c);
    // Keeps a missing configuration from being dereferenced. The expectation above has already
    // marked the test as failed in that case.
    return c ? c->zoneList : std::nullopt;
  }
};

TEST_F(ZoneCopyTest, TheSavedCopyIsUsedUntilTheVersionChanges) {
  auto first = Zones();
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[0].Name, "A");
  // The copy is the resource text as it stands, not a list written out again.
  EXPECT_EQ(engine::PlayerPrefs::GetString("InterstitialZone"), R"([{"Name": "A", "When": 1, "Interval": 1}])");

  ads_.Write("InterstitialZone.json", R"([{"Name": "B", "When": 1, "Interval": 1}])");
  ads_.Open();
  EXPECT_EQ((*Zones())[0].Name, "A") << "same version: the saved copy";

  engine::PlayerPrefs::SetString("CurrentVersion", "0.0.1");  // the previous start ran another version
  // Saved before the restart so that the old version number is what the next start finds.
  engine::PlayerPrefs::Save();
  ads_.Open();
  EXPECT_EQ((*Zones())[0].Name, "B") << "a version change reads the resource again";
  EXPECT_EQ(engine::PlayerPrefs::GetString("InterstitialZone"), R"([{"Name": "B", "When": 1, "Interval": 1}])");
}

TEST_F(ZoneCopyTest, AnEmptyOrFaultySavedCopyLeavesTheListUnset) {
  for (const std::string copy : {"[]", "[{"}) {
    ads_.Open();
    // Planted before the first GetConfig of this start, so the reader meets the faulty copy and
    // not the resource.
    engine::PlayerPrefs::SetString("InterstitialZone", copy);
    EXPECT_FALSE(Zones()) << copy;
    EXPECT_EQ(engine::PlayerPrefs::GetString("InterstitialZone"), copy) << "not replaced by the resource";
  }
  EXPECT_TRUE(Logged("Promotion.UpdateZoneListByPrefs JsonSerializationException : "));
}

TEST_F(ZoneCopyTest, MissingResourcesAreLogged) {
  ads_.Remove("InterstitialZone.json");
  EXPECT_FALSE(Zones());
  EXPECT_TRUE(Logged("zonelist_is_null_!!"));
  // With nothing read, no copy is saved, so the prefs hold no stale or empty list for a later
  // start.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("InterstitialZone"));
  // A missing zone file costs only the zone list, while a missing ad configuration means GetConfig
  // returns nothing.
  ads_.Remove("adconfig.android.json");
  EXPECT_FALSE(Configuration::GetConfig());
  EXPECT_TRUE(Logged("adconfig not found - adconfig.android"));
  EXPECT_TRUE(Logged("Configuration.GetConfig is null"));
}

}  // namespace
