// The per-level record, the wallet purchase records, the economy record and the connection
// order, as the analytics senders receive them.
#include "analytics/logs/play_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../economy/ads_fixture.h"
#include "analytics/analytics_helper.h"
#include "analytics/logs/clear_info_logger.h"
#include "analytics/logs/performance_logs.h"
#include "economy/store/tollivan_instance.h"
#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/platform.h"
#include "foundation/util/date_time.h"
#include "recording_sender.h"

namespace {

using namespace ZarnModule::CommonLog;
using testutil::RecordingSender;
using testutil::SentEvent;

// Registers a single recording sender, so one logged event gives one entry in sent, and the
// record's values can be checked by position.
class PlayLogsTest : public ::testing::Test {
 protected:
  // Tests call this repeatedly to act out several starts. The stored preferences outlast it: the
  // connection order and the purchase count continue from one Open to the next. sent is cleared
  // last, which drops whatever the opening itself reported.
  engine::World& Open() {
    auto& world = ads_.Open();
    ZarnPlatform::Base::ApplicationEventHelper::Initialize();
    Ombrix::Platform::SetIsTOSAgreed(true);  // the culture's country may lie in the consent region
    AnalyticsHelper::AddSender(std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent));
    sent.clear();
    return world;
  }
  // Gives one inner list for each event of this name, in the order sent. The parameter names are
  // dropped, so callers address the values by index, and reordering a record's parameters breaks
  // them.
  std::vector<std::vector<std::string>> Values(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    for (auto& e : sent) {
      if (e.name != name) continue;
      out.emplace_back();
      for (auto& [k, v] : e.params) out.back().push_back(v);
    }
    return out;
  }
  // Keeps the names of all events in order, which shows follow-up events in their place after the
  // main one.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : sent) out.push_back(e.name);
    return out;
  }

  adstest::AdsWorld ads_{"play_logs"};
  std::vector<SentEvent> sent;
};

TEST_F(PlayLogsTest, AFirstTryWithAContinueReportsStarsMovesAndTheContinue) {
  Open();
  TollivanStage::SetStageName("000_NORMAL/5x5/3@unknown");
  ClearInfoLogger logger;
  logger.StartProcessWith(-1, true, 10, std::nullopt);
  // The stage session exists from the start of the process until its finish, as the check after
  // FinishProcessWith shows.
  ASSERT_TRUE(TollivanStage::Session().has_value());
  EXPECT_EQ(TollivanStage::Session()->size(), 36u);
  logger.OnEarnMoveCount(5);
  logger.OnContinue();
  ads_.world().Tick(12.34f);
  logger.FinishProcessWith(WinInfo::WIN, 1, 2, std::nullopt, 80);
  EXPECT_FALSE(TollivanStage::Session().has_value());
  EXPECT_EQ(logger.phase(), ClearInfoLogger::Phase::DONE);
  const auto v = Values("Clearinfo");
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(v[0].size(), 15u);
  EXPECT_EQ(v[0][0], "1");
  EXPECT_EQ(v[0][2], "000_NORMAL/5x5/3@unknown");
  // The stars before the level and at its end: -1 as passed to the start, then 1 as passed to the
  // finish.
  EXPECT_EQ(v[0][3], "-1_1");
  // The used count is derived: 10 given + 5 earned - 2 left = 13.
  EXPECT_EQ(v[0][5], "10_5_13_2") << "given, earned, used, left";
  EXPECT_EQ(v[0][7], "1");
  EXPECT_EQ(v[0][9], "80");

  logger.FinishProcessWith(WinInfo::WIN, 1, 2, std::nullopt, 80);
  EXPECT_EQ(Values("Clearinfo").size(), 1u) << "a second finish sends nothing";
  // This logger was never started. Finishing it sends nothing but still moves it to DONE.
  ClearInfoLogger unstarted;
  unstarted.FinishProcessWith(WinInfo::FAIL, 0, 0, std::nullopt, 0);
  EXPECT_EQ(Values("Clearinfo").size(), 1u) << "no start, nothing sent";
  EXPECT_EQ(unstarted.phase(), ClearInfoLogger::Phase::DONE);
}

TEST_F(PlayLogsTest, LongItemListsTravelInFollowUpEvents) {
  Open();
  TollivanStage::SetStageName("stage");
  ClearInfoLogger logger;
  logger.StartProcessWith(2, false, 4, std::nullopt);
  // 100 + 1 + 49 characters: the separating slash counts towards the length.
  logger.usedItems = {std::string(100, 'u'), std::string(49, 'w')};  // 150 characters with the slash
  logger.FinishProcessWith(WinInfo::FAIL, 0, 0, std::nullopt, 0);
  // Both item lists move to follow-up events although just one of them is long; the empty
  // inventory list gets its event too.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Clearinfo", "Clearinfo_usedItems", "Clearinfo_inventoryItems"}));
  const auto clear = Values("Clearinfo")[0];
  ASSERT_EQ(clear.size(), 13u);
  EXPECT_EQ(clear[3], "2_0");
  // "next" takes the place of the item text and ends the record, which has 13 values here against
  // 15 when the items travel inside it.
  EXPECT_EQ(clear[12], "next");
  const auto used = Values("Clearinfo_usedItems")[0];
  ASSERT_EQ(used.size(), 3u);
  EXPECT_EQ(used[0], "stage");
  // The text is cut at 99 characters without regard to item borders: the second piece holds the
  // last "u", the slash and the 49 "w", 51 in all. Joining the pieces restores the text.
  EXPECT_EQ(used[1].size(), 99u);
  EXPECT_EQ(used[2].size(), 51u);
  EXPECT_EQ(used[1] + used[2], std::string(100, 'u') + "/" + std::string(49, 'w'));
  EXPECT_EQ(Values("Clearinfo_inventoryItems")[0], (std::vector<std::string>{"stage"}));
}

TEST_F(PlayLogsTest, MissionTextsPairTheStartAndFinishCounts) {
  Open();
  const std::vector<MissionInfo> prev = {{"pipe", 3}, {"star", 1}};
  // An entry reads name, start count, finish count: "pipe" goes from 3 to 1 and "star" from 1 to
  // 0, with a slash between entries.
  EXPECT_EQ(ClearInfoLogger::MakeMissionInfo(prev, std::vector<MissionInfo>{{"pipe", 1}, {"star", 0}}),
            "pipe_3_1/star_1_0");
  EXPECT_EQ(ClearInfoLogger::MakeMissionInfo(std::nullopt, prev), "");
  EXPECT_EQ(ClearInfoLogger::MakeMissionInfo(std::vector<MissionInfo>{}, prev), "");
  // An absent or empty start list gives an empty text and is not logged. The uneven lists below do
  // log, once.
  EXPECT_TRUE(ads_.log.From("ClearInfoMaker.MakeMissionInfo").empty());
  EXPECT_EQ(ClearInfoLogger::MakeMissionInfo(prev, std::vector<MissionInfo>{{"pipe", 2}}),
            "pipe_3_2/star_1_0")
      << "a missing current entry counts 0";
  EXPECT_EQ(ads_.log.From("ClearInfoMaker.MakeMissionInfo").size(), 1u);
}

// Constructing a logger is enough to deal with a record that an earlier run left in the
// preferences. It is sent if its parts can be read, and its three keys are deleted either way, so
// an unreadable record is not tried again.
TEST_F(PlayLogsTest, APendingRecordOfAnEarlierRunIsSentOnceAndDeleted) {
  using engine::PlayerPrefs;
  struct Case {
    const char* logger;
    const char* end;
    bool sent;
  } cases[] = {
      {R"({"earnMoveCount": 2, "assetBundleVersion": "MASTER", "dynamicDifficulty": "4", "stageName": "old",
           "usedItems": ["hint"], "inventoryItems": []})",
       R"({"Win": 1, "CurStar": 1, "leftMove": 1, "CntContinue": 1, "EndScore": 90, "Narrowness": "0.50"})",
       true},
      {R"({"earnMoveCount": "two"})", R"({"Win": 1})", false},
      {R"({"earnMoveCount": 2})", "not json", false},
  };
  for (const auto& c : cases) {
    Open();
    // The three parts must be stored before the logger is constructed, because the constructor is
    // what reads them.
    PlayerPrefs::SetString(ClearInfoLogger::SaveKey, c.logger);
    PlayerPrefs::SetString(
        ClearInfoLogger::SaveStartLogKey,
        R"({"PreviousStar": 0, "IsLastLv": true, "givenMove": 5, "PrevMissionInfo": null})");
    PlayerPrefs::SetString(ClearInfoLogger::SaveEndLogKey, c.end);
    ads_.log.Clear();
    ClearInfoLogger logger;
    EXPECT_EQ(logger.phase(), ClearInfoLogger::Phase::DONE);
    EXPECT_FALSE(ClearInfoLogger::HasLog());
    EXPECT_FALSE(PlayerPrefs::HasKey(ClearInfoLogger::SaveStartLogKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(ClearInfoLogger::SaveEndLogKey));
    const auto v = Values("Clearinfo");
    ASSERT_EQ(v.size(), c.sent ? 1u : 0u) << c.logger;
    if (!c.sent) {
      EXPECT_EQ(ads_.log.From("ClearInfoLogger: the pending record under").size(), 1u);
      continue;
    }
    EXPECT_EQ(v[0][1], "0.00") << "a new clock";
    EXPECT_EQ(v[0][2], "old");
    EXPECT_EQ(v[0][4], "0.50");
    // The numbers come from all three parts: 5 given in the start part, 2 earned in the logger
    // part and 1 left in the end part, so 5 + 2 - 1 = 6 used.
    EXPECT_EQ(v[0][5], "5_2_6_1");
    EXPECT_EQ(v[0][7], "1");
    EXPECT_EQ(v[0][10], "MASTER");
    EXPECT_EQ(v[0][12], "hint");
    // Sending the old record also sets the current stage name to the one it carries.
    EXPECT_EQ(TollivanStage::StageName(), "old");
    logger.StartProcessWith(-1, true, 3, std::nullopt);
    EXPECT_EQ(logger.phase(), ClearInfoLogger::Phase::PLAYING) << "a revived logger starts the next level";
  }
}

TEST_F(PlayLogsTest, AResumeDeletesThePendingRecordThroughTheLoggerManager) {
  auto& world = Open();
  ClearInfoLogger logger;
  // The constructor has registered the logger with the manager, which is how the pause events
  // reach it.
  ASSERT_EQ(CommonLoggerManager::Instance().chanceLoggers().size(), 1u);
  // Stored after the construction, since a constructor that found this key would already have
  // deleted it.
  engine::PlayerPrefs::SetString(ClearInfoLogger::SaveKey, "{}");
  world.SendApplicationPause(true);
  EXPECT_TRUE(ClearInfoLogger::HasLog());
  world.SendApplicationPause(false);
  EXPECT_FALSE(ClearInfoLogger::HasLog());
  // The False in the text is the argument of the second event, the resume.
  EXPECT_EQ(ads_.log.From("OnApplicationPause : CustomLoggerManager : False").size(), 1u);
}

TEST_F(PlayLogsTest, EconomyValuesPriceHintsAndNegateEverythingElse) {
  Open();
  using E = EconomyLog;
  struct Case {
    E::LOG_TYPE type;
    const char* item;
    int quantity;
    std::vector<std::string> values;
  } cases[] = {
      {E::LOG_TYPE::CONSUMPTION, "coin", 3, {"ON_PLAYING", "coin", "1", "-3"}},
      {E::LOG_TYPE::SUPPLY, "coin", 3, {"ON_PLAYING", "coin", "0", "-3"}},
      {E::LOG_TYPE::SUPPLY, "hint", 2, {"ON_PLAYING", "hint", "0", "39.6"}},
      {E::LOG_TYPE::CONSUMPTION, "Big_HINT", 1, {"ON_PLAYING", "Big_HINT", "1", "19.8"}},
  };
  for (const auto& c : cases) {
    sent.clear();
    E::SendEconomyLog(E::LOG_FROM::ON_PLAYING, c.type, c.item, c.quantity);
    ASSERT_EQ(Values("Economy").size(), 1u);
    EXPECT_EQ(Values("Economy")[0], c.values) << c.item;
  }
}

TEST_F(PlayLogsTest, ABuyRecordsThePurchaseAndOneLinePerReward) {
  // The catalogue is written before the store is initialised from it. "starter" is a shop item and
  // not an inventory item, while its two rewards are inventory items with the counts 0 and 3 that
  // the reward lines report.
  ads_.Write("TollivanScriptable.json", R"({
    "inventoryItems": [
      {"id": "coin", "name": "Coin", "count": 0, "consumable": true, "hidden": false, "unitPrice": 0.198},
      {"id": "hint", "name": "Hint", "count": 3, "consumable": true, "hidden": false, "unitPrice": 0.198}
    ],
    "shopItems": [{"id": "starter", "rewards": [{"itemId": "coin", "count": 100}, {"itemId": "hint", "count": 2}]}]
  })");
  // The second culture uses a decimal comma. The same preferences serve both passes, so the
  // purchase count goes on from 1 to 2.
  for (const char* culture : {"en-US", "de-DE"}) {
    Open();
    engine::Application::Settings().cultureName = culture;
    ZarnPlatform::Store::TollivanInstance store;
    store.Initialize();
    TollivanLogger::SendLog(TollivanStatus::Buy, TollivanWhere::shop, "starter", 1, 0.198f, true);
    const auto v = Values("Tollivan");
    // One line for the purchase itself and one for each of the two rewards.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0][1], "Buy");
    EXPECT_EQ(v[0][4], "starter");
    EXPECT_EQ(v[0][6], "0.198");
    EXPECT_EQ(v[0][7], "") << "not an inventory item";
    // The coin line shows its own worth, 100 x 0.198 = 19.8, written with three decimals in the
    // current culture. The purchase's price text keeps its point in both cultures.
    EXPECT_EQ(v[1], (std::vector<std::string>{v[0][0], "Earn_iap", "shop", v[0][3], "coin", "100",
                                              culture == std::string("en-US") ? "19.800" : "19,800", "0",
                                              v[0][8]}));
    EXPECT_EQ(v[2][4], "hint");
    // The hint line does not multiply: 2 x 0.198 would be 0.396.
    EXPECT_EQ(v[2][6], "0.198") << "the purchase's price text";
    EXPECT_EQ(v[2][7], "3");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(TollivanLogger::PurchaseCountKey, 0),
              culture == std::string("en-US") ? 1 : 2);
    EXPECT_EQ(v[0][8], std::to_string(engine::PlayerPrefs::GetInt(TollivanLogger::PurchaseCountKey, 0)));

    // Cleared so that the two earnings below are at index 0 and 1. Neither raises the purchase
    // count; the plain Earn leaves that value empty.
    sent.clear();
    TollivanLogger::SendLog(TollivanStatus::Earn_iap, TollivanWhere::shop, "coin", 5, 0.198f, false);
    TollivanLogger::SendLog(TollivanStatus::Earn, TollivanWhere::shop, "coin", 5, 0.198f, false);
    EXPECT_EQ(Values("Tollivan")[0][8], v[0][8]) << "Earn_iap repeats the count";
    EXPECT_EQ(Values("Tollivan")[1][8], "");
    EXPECT_FALSE(ads_.log.From("Tollivan Custom Log\nv1 : ").empty());
  }
}

TEST_F(PlayLogsTest, TheConnectionOrderCountsTheStartsOfADay) {
  auto day = [](int d, int hour) {
    return foundation::DateTime::FromParts(2026, 3, d, hour, 0, 0, 0, foundation::DateTimeKind::Utc)
        ->ToWallTime();
  };
  struct Case {
    // The order follows the calendar day and not a span of hours: 23:00 on the 10th is the third
    // start, and 01:00 on the 11th, two hours later, is the first again.
    int day, hour, order;
  } cases[] = {{10, 8, 1}, {10, 12, 2}, {10, 23, 3}, {11, 1, 1}, {11, 2, 2}};
  for (const auto& c : cases) {
    auto& world = Open();
    // The clock is set before Initialize, which counts the start against the current day.
    world.clock().SetUtcNow(day(c.day, c.hour));
    PerformanceInfoLogger::Initialize();
    EXPECT_EQ(PerformanceInfoLogger::ConnectionOrder(), c.order) << c.day << " " << c.hour;
  }
  // Construction sends the Enter record, with the last two values still empty. The first Leave
  // fills them in and the second sends nothing, so two records remain.
  PerformanceInfoLogger movement("hub");
  ads_.world().Tick(2.0f);
  movement.Leave();
  movement.Leave();
  const auto v = Values("Performanceinfo");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], (std::vector<std::string>{"movement", "2", "1", "Enter", "hub", "", ""}));
  EXPECT_EQ(v[1][3], "Leave");
  EXPECT_EQ(v[1][5], "2.00");
  // One tick in two seconds makes 0.5 frames per second.
  EXPECT_EQ(v[1][6], "0.50");
}

}  // namespace
