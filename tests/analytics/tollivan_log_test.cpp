// The wallet transaction record the screens send beside their wallet changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "recording_sender.h"

namespace {

using testutil::RecordingSender;
using testutil::SentEvent;

// Sends four transactions through one recording sender and checks the unnamed values by position:
// 0 is the transaction id, 1 the status, 2 the place, 4 the item, 5 the count and 6 the value.
TEST(TollivanLog, NineValuesWithThePlaceTheItemAndTheValue) {
  engine::World world;
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  std::vector<SentEvent> sent;
  AnalyticsHelper::AddSender(std::make_shared<RecordingSender>(ANALYTICS_TYPE::FIREBASE, &sent));
  // The package_info row expects this text as its place unchanged, while the daily row expects
  // only its first part to be kept.
  TollivanLogger::packageInfoCache() = "playscene_basic_regular";
  // The value is count times price with three decimals: 20 * 0.198 gives "3.960". The last row
  // also expects "blockcoin" to be sent as "coin".
  struct Case {
    TollivanStatus status;
    TollivanWhere where;
    const char* item;
    int count;
    float price;
    bool newTransaction;
    const char* status_, *place, *itemSent, *value;
  } cases[] = {
      {TollivanStatus::Use, TollivanWhere::package_info, "coin", 20, 0.198f, true, "Use", "playscene_basic_regular", "coin", "3.960"},
      {TollivanStatus::Use, TollivanWhere::daily, "coin", 20, 0.198f, false, "Use", "playscene_daily_daily", "coin", "3.960"},
      {TollivanStatus::Earn_ad, TollivanWhere::quest, "hint", 1, 0.198f, true, "Earn_ad", "quest", "hint", "0.198"},
      {TollivanStatus::Earn, TollivanWhere::clear, "blockcoin", 5, 0.2f, false, "Earn", "clear", "coin", "1.000"},
  };
  // Row order matters, because each id is compared with the one before it.
  std::vector<std::string> ids;
  for (const auto& c : cases) {
    // Cleared for each row so that exactly one record is expected per call.
    sent.clear();
    TollivanLogger::SendLog(c.status, c.where, c.item, c.count, c.price, c.newTransaction);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Tollivan");
    const auto& v = sent[0].params;
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[1].second, c.status_);
    EXPECT_EQ(v[2].second, c.place);
    EXPECT_EQ(v[4].second, c.itemSent);
    EXPECT_EQ(v[5].second, std::to_string(c.count));
    EXPECT_EQ(v[6].second, c.value);
    EXPECT_EQ(v[7].second, "") << "no wallet: no count";
    EXPECT_EQ(v[8].second, "");
    ids.push_back(v[0].second);
  }
  EXPECT_FALSE(ids[0].empty());
  // Rows two and four pass false for newTransaction and so keep the id of the row before.
  EXPECT_EQ(ids[1], ids[0]) << "the same transaction goes on";
  EXPECT_NE(ids[2], ids[1]) << "a new transaction";
  EXPECT_EQ(ids[3], ids[2]);
}

}  // namespace
