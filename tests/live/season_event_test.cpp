// The season module's asset, its selection by date and by choice, applying and reverting the
// season's name, and the clips it replaces.
#include "live/season/season_event_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

class SeasonEventTest : public ::testing::Test {
 protected:
  SeasonEventTest() {
    dir_ = fs::temp_directory_path() / ("season_event_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "SeasonEvent");
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Error) errors.push_back(text);
    });
  }
  ~SeasonEventTest() override {
    world.reset();
    engine::Log::SetSink({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A world on the asset text (none: no asset) at the local time.
  void Start(const std::string& asset, const std::string& now) {
    if (!asset.empty()) std::ofstream(dir_ / "SeasonEvent" / "Manager.json") << asset;
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world.reset();
    world = std::make_unique<engine::World>(o);
    At(now);
  }
  void At(const std::string& now) {
    world->clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  static std::string Current() {
    SeasonEventManager::Init();
    const auto* s = SeasonEventManager::Instance().CurrentEvent();
    return s ? s->name : "none";
  }
  static constexpr const char* kTwo = R"({"events": [
    {"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105", "IsSelected": true,
     "Info": {"EventName": "Xmas"}, "Sounds": [{"OriginSound": "main_BGM", "NewSound": "xmas_BGM"}]},
    {"name": "March", "GUID": "m", "StartTime": "0301", "EndTime": "0331"},
    {"name": "Spring", "GUID": "s", "StartTime": "0315", "EndTime": "0415", "IsSelected": true}]})";

  fs::path dir_;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> errors;
};

TEST_F(SeasonEventTest, SelectsTheFirstSeasonWhosePeriodHoldsToday) {
  Start(kTwo, "2026-12-28 10:00:00");
  struct Case {
    const char* now;
    const char* season;
  } cases[] = {{"2026-12-28 10:00:00", "Christmas"}, {"2026-12-20 00:00:00", "Christmas"},
               {"2027-01-03 08:00:00", "Christmas"},  // the start moves to the previous December
               {"2027-01-05 23:59:59", "Christmas"}, {"2027-01-06 00:00:00", "none"},
               {"2026-03-31 23:59:58", "March"},     {"2026-04-01 00:00:00", "Spring"},
               {"2026-03-20 12:00:00", "March"},  // both hold: the one listed first
               {"2026-04-16 00:00:00", "none"}};
  for (const auto& c : cases) {
    At(c.now);
    EXPECT_EQ(Current(), c.season) << c.now;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(SeasonEventTest, ByChoiceTakesOnlyASelectedSeasonOfThatGuid) {
  Start(R"({"ShouldSelectByPeriod": 0, "CurrentSelection": "m", "events": [
    {"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105", "IsSelected": true},
    {"name": "March", "GUID": "m", "StartTime": "0301", "EndTime": "0331"}]})",
        "2026-12-28 10:00:00");
  EXPECT_EQ(Current(), "none") << "March is not selectable, and the date does not count";
  SeasonEventManager::Instance().CurrentSelection = "x";
  At("2026-06-01 10:00:00");
  EXPECT_EQ(Current(), "Christmas");
}

TEST_F(SeasonEventTest, AMissingOrUnreadableAssetIsOneErrorAndNoSeason) {
  for (const char* asset : {"", "{not json"}) {
    errors.clear();
    fs::remove(dir_ / "SeasonEvent" / "Manager.json");
    Start(asset, "2026-12-28 10:00:00");
    EXPECT_EQ(Current(), "none") << asset;
    EXPECT_FALSE(SeasonEventManager::IsEventSeason());
    ASSERT_EQ(errors.size(), 1u) << asset;
    EXPECT_NE(errors[0].find("SeasonEvent/Manager"), std::string::npos) << errors[0];
  }
}

TEST_F(SeasonEventTest, ApplyRecordsTheSeasonAndClipsSwapWhileTheSwitchIsOn) {
  Start(kTwo, "2026-12-28 10:00:00");
  SeasonEventManager::Init();
  ASSERT_TRUE(SeasonEventManager::IsEventSeason());
  SeasonEventManager::ApplyEvent(nullptr, SeasonEventManager::IsToggleOn(), false);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Season Event"), "Xmas");
  EXPECT_TRUE(SeasonEventManager::Instance().HasBeenApplying);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "xmas_BGM");
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_bgm"), "main_bgm") << "exact names only";
  engine::PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 1);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "main_BGM") << "switch off";
  SeasonEventManager::RevertEvent(nullptr, true);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Season Event"));
  EXPECT_FALSE(SeasonEventManager::IsEventSeason());
  engine::PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 0);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "main_BGM") << "no season";
}

TEST_F(SeasonEventTest, MonthDayTextsAreReadWhateverTheCulture) {
  Start(kTwo, "2026-12-28 10:00:00");
  engine::Application::Settings().cultureName = "th-TH";  // a Buddhist-era calendar
  EXPECT_EQ(Current(), "Christmas");
  At("2026-05-10 10:00:00");
  const auto d = SeasonEventManager::ChangeMMdd("0704");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(foundation::FormatInvariant(*d, foundation::kDateTimeFormat), "2026-07-04 00:00:00");
  EXPECT_FALSE(SeasonEventManager::ChangeMMdd("0229").has_value()) << "no such day in 2026";
  EXPECT_FALSE(SeasonEventManager::ChangeMMdd("12ab").has_value());
}

}  // namespace
