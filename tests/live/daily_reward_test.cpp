// The seven-day daily reward cycle on a manual clock: start date, day index, taken marks, the
// box kinds, and invariant dates whatever the device's culture.
#include "live/daily/daily_reward.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace {

using engine::PlayerPrefs;
using ::testing::ElementsAre;

// Runs each test once per culture against its own world and store file. The members' order
// matters: they are destroyed in reverse, so the world goes before the directory that holds its
// file. The world is built with the fixture, before SetUp sets the culture.
class DailyRewardTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    engine::Application::Settings().cultureName = GetParam();
    // Keeps errors alone, so a test can count them; other log types are dropped. The sink captures
    // this fixture and must not outlive it.
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Error) errors.push_back(text);
    });
  }
  // An empty sink replaces the lambda before the members are destroyed, so a message logged while
  // the world shuts down can't reach the errors vector.
  void TearDown() override { engine::Log::SetSink({}); }
  // Local time "yyyy-MM-dd HH:mm:ss" (the zone offset is 0).
  void At(const std::string& now) {
    // The parsed value is dereferenced unchecked, so the text must match the format exactly.
    world.clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  static std::string Key(const char* date) { return std::string("getDailyReward_") + date; }
  // What the store file holds (its last save).
  bool Saved(const std::string& key) const { return engine::PrefsStore(path, engine::PrefsStore::Mode::ReadOnly).HasKey(key); }
  // Runs while the members are being initialised and hands the store's path back through the
  // reference, so the cleanup knows the directory before the world exists.
  static engine::World::Options InTemp(std::filesystem::path& path) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain a slash, which would split the path. The cast is needed
    // because isalnum is undefined for negative char values.
    for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // The process id and the test name keep parallel runs and the three cultures in separate
    // directories.
    const auto dir = std::filesystem::temp_directory_path() / ("daily_reward_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::create_directories(dir);
    path = dir / "prefs.db";
    engine::World::Options o;
    o.prefsPath = path;
    return o;
  }
  struct Removed {  // destroyed after the world
    std::filesystem::path path;
    ~Removed() {
      // Removes the whole directory, not just the file. The path stays empty if InTemp throws
      // before setting it, and then there is nothing to remove.
      if (!path.empty()) std::filesystem::remove_all(path.parent_path());
    }
  } removed;
  std::filesystem::path& path = removed.path;
  // Initialised after the two members above it, because InTemp writes into path. Moving it up
  // would use them before they exist.
  engine::World world{InTemp(path)};
  std::vector<std::string> errors;
};

TEST_P(DailyRewardTest, KickOffStoresTodayOnlyWhenNoStartIsStored) {
  // One minute before midnight: the stored date is the current day, without rounding up.
  At("2024-03-05 23:59:00");
  DailyReward::KickOff();
  EXPECT_EQ(PlayerPrefs::GetString(DailyReward::StartDateKey), "2024/03/05");
  EXPECT_TRUE(Saved(DailyReward::StartDateKey));
  At("2024-03-09 08:00:00");
  DailyReward::KickOff();
  EXPECT_EQ(PlayerPrefs::GetString(DailyReward::StartDateKey), "2024/03/05") << "never moved";
  PlayerPrefs::SetString(DailyReward::StartDateKey, "");
  DailyReward::KickOff();
  EXPECT_EQ(PlayerPrefs::GetString(DailyReward::StartDateKey), "2024/03/09") << "an empty text counts as none";
}

TEST_P(DailyRewardTest, DayThreeWithTwoMissedDays) {
  // The index counts from zero: 3 March minus 1 March gives 2, the third day.
  PlayerPrefs::SetString(DailyReward::StartDateKey, "2024/03/01");
  At("2024-03-03 18:30:00");
  EXPECT_EQ(DailyReward::StartDate(), *foundation::DateTime::FromParts(2024, 3, 1));
  EXPECT_EQ(DailyReward::GetRewardDay(), 2);
  // PassDay looks at the date and not at the marks: days 0 and 1 have passed although neither was
  // received.
  EXPECT_TRUE(DailyReward::PassDay(0));
  EXPECT_TRUE(DailyReward::PassDay(1));
  EXPECT_FALSE(DailyReward::PassDay(2));
  EXPECT_FALSE(DailyReward::Received(0));
  EXPECT_FALSE(DailyReward::Received(1));
  EXPECT_TRUE(DailyReward::IsAvailableReceiveToday());
  EXPECT_FALSE(DailyReward::IsExpired());

  // With -1 the mark goes on today's date, here index 2, and the count rises from 0 to 1.
  DailyReward::Receive(-1);
  EXPECT_EQ(PlayerPrefs::GetInt(Key("2024/03/03")), 1);
  EXPECT_TRUE(DailyReward::Received(2));
  EXPECT_FALSE(DailyReward::IsAvailableReceiveToday());
  EXPECT_EQ(DailyReward::GetReceiveCount(), 1);
  EXPECT_FALSE(Saved(Key("2024/03/03"))) << "Receive leaves the saving to its caller";
}

TEST_P(DailyRewardTest, TheCycleEndsAfterItsSeventhDay) {
  PlayerPrefs::SetString(DailyReward::StartDateKey, "2024/03/01");
  At("2024-03-07 09:00:00");
  EXPECT_EQ(DailyReward::GetRewardDay(), 6);
  EXPECT_TRUE(DailyReward::IsAvailableReceiveToday());
  EXPECT_FALSE(DailyReward::IsExpired());
  // A mark on the last day ends the cycle at once, while the date is still inside it.
  PlayerPrefs::SetInt(Key("2024/03/07"), 1);
  EXPECT_TRUE(DailyReward::IsExpired());
  EXPECT_FALSE(DailyReward::IsAvailableReceiveToday());
  // The day after has index 7, outside 0 to 6, so the cycle is over whatever the marks say.
  At("2024-03-08 09:00:00");
  EXPECT_EQ(DailyReward::GetRewardDay(), 7);
  EXPECT_TRUE(DailyReward::IsExpired());
  EXPECT_FALSE(DailyReward::IsAvailableReceiveToday());
}

TEST_P(DailyRewardTest, NoStartOrALaterOneReadsAsNeverStarted) {
  At("2024-03-03 12:00:00");
  // The missing start comes first, as later rounds leave a text behind. Then come a date one day
  // ahead, a date without zero padding and a text that is no date.
  for (std::optional<std::string> stored : {std::optional<std::string>(), std::optional<std::string>("2024/03/04"),
                                            std::optional<std::string>("2024/3/1"), std::optional<std::string>("soon")}) {
    if (stored) PlayerPrefs::SetString(DailyReward::StartDateKey, *stored);
    const std::string what = stored.value_or("(none)");
    EXPECT_EQ(DailyReward::StartDate(), *foundation::DateTime::FromParts(9999, 1, 1, 1, 1, 1)) << what;
    // A fixed index and not the distance to the year 9999, which would be about 2.9 million days.
    // It lies beyond day 6, so the cycle reads as expired.
    EXPECT_EQ(DailyReward::GetRewardDay(), 10675199) << what;
    EXPECT_TRUE(DailyReward::IsExpired()) << what;
    EXPECT_FALSE(DailyReward::IsAvailableReceiveToday()) << what;
    // No day counts as passed, even though the index is huge.
    EXPECT_FALSE(DailyReward::PassDay(0)) << what;
    if (stored) {
      EXPECT_EQ(PlayerPrefs::GetString(DailyReward::StartDateKey), *stored) << "kept";
    }
  }
  // Each unreadable text is reported once, naming the key.
  DailyReward::StartDate();
  // Two errors for four rounds: a missing start and a readable later date are silent, and repeated
  // reads of the same bad text add nothing.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("dailyRewardStartDate"), std::string::npos);
  EXPECT_NE(errors[0].find("2024/3/1"), std::string::npos);
  EXPECT_NE(errors[1].find("soon"), std::string::npos);
}

TEST_P(DailyRewardTest, ReceiveDatesLookAtEightDatesInOrder) {
  // 2024 is a leap year, so the eight dates are 27, 28 and 29 February and 1 to 5 March. The marks
  // are written out of order to show that the result is sorted by date, and 26 February lies
  // before the start.
  PlayerPrefs::SetString(DailyReward::StartDateKey, "2024/02/27");
  At("2024-03-10 12:00:00");
  for (const char* d : {"2024/03/05", "2024/02/27", "2024/02/29", "2024/03/04", "2024/02/26"})
    PlayerPrefs::SetInt(Key(d), 1);
  PlayerPrefs::SetInt(Key("2024/03/01"), 2);  // only 1 is a mark
  EXPECT_THAT(DailyReward::GetReceiveDates(),
              ElementsAre(Key("2024/02/27"), Key("2024/02/29"), Key("2024/03/04"), Key("2024/03/05")));
  // Counted are 27 February, 29 February and 4 March; 5 March is listed by GetReceiveDates but not
  // counted.
  EXPECT_EQ(DailyReward::GetReceiveCount(), 3) << "day 7 (start + 7) is outside the cycle";
  EXPECT_EQ(DailyReward::ReceivedKey(DailyReward::GetRewardDate(2)), Key("2024/02/29"));
}

TEST_P(DailyRewardTest, KindsAreDrawnOnceAndKept) {
  At("2024-03-03 12:00:00");
  engine::Random::InitState(7);
  const auto kinds = DailyReward::rewardCoinCountIdx();
  ASSERT_EQ(kinds.size(), 7u);
  std::string joined;
  for (int k : kinds) {
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 2);
    joined += (joined.empty() ? "" : ",") + std::to_string(k);
  }
  EXPECT_EQ(PlayerPrefs::GetString(DailyReward::RewardsKey), joined) << "no blanks";
  EXPECT_TRUE(Saved(DailyReward::RewardsKey)) << "saved at once";
  // With another seed a second draw would probably differ, so equal kinds show that the stored
  // text was read.
  engine::Random::InitState(99);
  EXPECT_EQ(DailyReward::rewardCoinCountIdx(), kinds) << "kept";
  EXPECT_THAT(DailyReward::rewardHintCount(), ElementsAre(5, 5, 5, 5, 5, 5, 5));
}

TEST(DailyRewardDraw, TheKindsFollowTheirShares) {
  // r in 0..99: below 75 kind 0, below 90 kind 1, else 2; over many draws the shares show.
  engine::World world;  // in memory: the draw's saves write nothing
  engine::Random::InitState(1);
  int counts[3] = {};
  for (int i = 0; i < 300; ++i) {
    // Without the stored text the next call has to draw again; otherwise the first seven kinds
    // would be counted 300 times.
    PlayerPrefs::DeleteKey(DailyReward::RewardsKey);
    for (int k : DailyReward::rewardCoinCountIdx()) ++counts[k];
  }
  // 300 rounds of 7 make 2100 draws. The standard error for 0.75 is about 0.009, so 0.04 leaves
  // roughly four of them, and the fixed seed makes the result repeatable.
  EXPECT_NEAR(counts[0] / 2100.0, 0.75, 0.04);
  EXPECT_NEAR(counts[1] / 2100.0, 0.15, 0.03);
  EXPECT_NEAR(counts[2] / 2100.0, 0.10, 0.03);
}

TEST_P(DailyRewardTest, StoredKindsAreReadAndBadPartsCountKindZero) {
  // A blank before a number is accepted, a short list is filled up with 0 and reported, and an
  // eighth part is ignored silently. In the fourth row x, 3, -1 and the empty part each become 0,
  // yet give one error together.
  const struct {
    const char* stored;
    std::vector<int> kinds;
    bool error;
  } cases[] = {
      {"2,0,0,1,0,0,0", {2, 0, 0, 1, 0, 0, 0}, false},
      {"1, 2,0,0,0,0,1", {1, 2, 0, 0, 0, 0, 1}, false},
      {"2,0,1", {2, 0, 1, 0, 0, 0, 0}, true},
      {"2,x,3,-1,,1,2", {2, 0, 0, 0, 0, 1, 2}, true},
      {"1,1,1,1,1,1,1,2", {1, 1, 1, 1, 1, 1, 1}, false},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the count below belongs to this text alone.
    errors.clear();
    PlayerPrefs::SetString(DailyReward::RewardsKey, c.stored);
    EXPECT_EQ(DailyReward::rewardCoinCountIdx(), c.kinds) << c.stored;
    EXPECT_THAT(DailyReward::rewardHintCount(), ElementsAre(5, 5, 5, 5, 5, 5, 5)) << c.stored;
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.stored << " (reported once)";
    EXPECT_EQ(PlayerPrefs::GetString(DailyReward::RewardsKey), c.stored) << "kept";
  }
}

// Test names may hold only letters, digits and underscores, so the hyphen is dropped: en-US
// becomes enUS.
INSTANTIATE_TEST_SUITE_P(Cultures, DailyRewardTest, ::testing::Values("en-US", "th-TH", "de-DE"),
                         [](const auto& info) {
                           std::string n = info.param;
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

}  // namespace
