// The rewarded-video gate: the remote daily cap, per-purpose limits with their resets by day
// and by window, and the outcomes of a scripted video.
#include <gtest/gtest.h>

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"

namespace {

using PlayerPrefs = engine::PlayerPrefs;
using Result = RewardVideo::Result;

// Each test starts from a fixed time on the world's clock, registers its limits through Limit and,
// where a video has to play, installs hooks with Script. The hooks capture the fixture and write
// to shown_ and reloads_, so they must not be called after it is gone.
class RewardGate : public ::testing::Test {
 protected:
  RewardGate() { SetNow("2026-12-18 03:31:00"); }
  void SetNow(const char* at) {
    // The parse result is dereferenced at once, so `at` has to match kDateTimeFormat. It is read
    // as UTC.
    world_.clock().SetUtcNow(
        foundation::ParseExactInvariant(at, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  RewardLimit* Limit(const std::string& key, int hours, int minutes, int count, bool byDay) {
    auto* go = world_.CreateGameObject(key);
    auto* l = go->AddComponent<RewardLimit>();
    l->key = key;
    l->limitHour = hours;
    l->limitMinute = minutes;
    l->limitCount = count;
    l->restoreByDay = byDay;
    // Registered after the fields are filled in. For a key that is already in the list the earlier
    // component stays, though the new one is still returned.
    RewardManager::RegistLimit(l);
    return l;
  }
  // Every show ends with `result` at once; records the zones shown.
  void Script(Result result) {
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [](const std::string&) { return true; };
    v.showVideo = [this, result](const std::string& zone, RewardVideo::OnClose close, int) {
      // The zone is noted before the result is delivered, and close runs inside the call, so a
      // test can read both the zones and the reward right after ShowVideoAd, without a tick.
      shown_.push_back(zone);
      close(result);
    };
    v.bannerReload = [this] { ++reloads_; };
  }
  engine::World world_;
  std::vector<std::string> shown_;
  int reloads_ = 0;
};

TEST_F(RewardGate, TheRemoteCapStopsEveryKeyAndEveryShow) {
  Limit("Daily5", 24, 0, 5, true);
  Script(Result::COMPLETE_SHOW);
  PlayerPrefs::SetInt("FIRB_REMOTE_CONFIG_reward_cap", 3);
  int rewards = 0;
  for (int i = 0; i < 3; ++i)
    RewardManager::ShowVideoAd("ClearCoinPopup", [&] {
      // Counting is the action's job: it raises the total that the cap is compared with and then
      // asks for the per-key count, which is not written while a cap is set.
      ++rewards;
      RewardManager::CountAdView();
      RewardManager::AddLimitCount("Daily5");
    });
  EXPECT_EQ(rewards, 3);
  // Daily5 has used none of its own 5 views, so this refusal comes from the 3 counted views
  // reaching the cap of 3.
  EXPECT_FALSE(RewardManager::Check("Daily5"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Daily5")) << "per-key counts stand still under the cap";
  RewardManager::ShowVideoAd("ClearCoinPopup", [&] { ++rewards; });
  EXPECT_EQ(shown_.size(), 3u) << "the fourth show does nothing at all";
  EXPECT_EQ(reloads_, 3);

  // A cap of zero or less means no cap. The 3 counted views are still saved, yet Check falls back
  // to the key's own untouched limit.
  for (int cap : {0, -1}) {
    PlayerPrefs::SetInt("FIRB_REMOTE_CONFIG_reward_cap", cap);
    EXPECT_TRUE(RewardManager::Check("Daily5")) << cap;
  }
}

TEST_F(RewardGate, FiveViewsADayThenTheNextDayRestores) {
  auto* l = Limit("DailyHint5", 24, 0, 5, true);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(RewardManager::Check("DailyHint5")) << i;
    RewardManager::AddLimitCount("DailyHint5");
  }
  // The saved form is the view's time to the minute, a bar, and the count.
  EXPECT_EQ(PlayerPrefs::GetString("DailyHint5"), "Friday, 18 December 2026 03:31|5");
  EXPECT_EQ(l->GetCount(), 5);
  EXPECT_TRUE(l->IsValidStartTime());
  EXPECT_FALSE(RewardManager::Check("DailyHint5"));
  SetNow("2026-12-18 23:59:00");
  EXPECT_FALSE(RewardManager::Check("DailyHint5"));
  // 20 hours and 30 minutes after the last view, less than the 24-hour limit, so it is the change
  // of date that restores.
  SetNow("2026-12-19 00:01:00");
  EXPECT_TRUE(RewardManager::Check("DailyHint5"));
  // Restoring removes the entry instead of writing a zero, and Check itself does it.
  EXPECT_FALSE(PlayerPrefs::HasKey("DailyHint5"));
}

TEST_F(RewardGate, WindowsRestoreFromTheLastCountedView) {
  auto* hour = Limit("hour", 1, 0, 1, false);
  auto* none = Limit("none", 0, 0, 1, true);
  hour->AddCount();
  none->AddCount();
  // Exactly 60 minutes after the view at 03:31. The comparison is strict, so the limit opens at 61
  // minutes, one step later.
  SetNow("2026-12-18 04:31:00");
  EXPECT_FALSE(hour->Check()) << "60 minutes is not more than 60";
  SetNow("2026-12-18 04:32:00");
  EXPECT_TRUE(hour->Check());
  // The date has not changed, so it is the zero window that restores here, even though the limit
  // was made with restoreByDay.
  EXPECT_TRUE(none->Check()) << "a window of 0 restores at the first check after a view";
}

TEST_F(RewardGate, SavedTextsThatDoNotParseCountNothing) {
  auto* l = Limit("Daily5", 24, 0, 5, true);
  // No bar, a count that is no number, a count without a date, and an empty text. Date and count
  // are read separately, so "|3" still counts 3.
  for (const char* text : {"garbage", "Friday, 18 December 2026 03:31|x", "|3", ""}) {
    PlayerPrefs::SetString("Daily5", text);
    EXPECT_EQ(l->GetCount(), std::string(text) == "|3" ? 3 : 0) << text;
  }
  PlayerPrefs::SetString("Daily5", "garbage|4");
  EXPECT_FALSE(l->IsValidStartTime());
  // A count of 4 is below 5, so this could pass on the count alone. The deleted key below is what
  // shows that an unreadable start time leads to a restore.
  EXPECT_TRUE(l->Check());
  EXPECT_FALSE(PlayerPrefs::HasKey("Daily5")) << "restored by day: deleted";
}

TEST_F(RewardGate, TheFirstRegistrationStaysAndUnknownKeysAnswerFalse) {
  auto* first = Limit("Daily5", 24, 0, 5, true);
  // The same key with a limit of 0 views. If it replaced the first, the pointer comparison below
  // would fail.
  Limit("Daily5", 24, 0, 0, true);
  EXPECT_EQ(RewardManager::rewardLimitList().at("Daily5").Get(), first);
  EXPECT_TRUE(RewardManager::Check("Daily5"));
  EXPECT_FALSE(RewardManager::Check("missing"));
  EXPECT_FALSE(RewardManager::Check(""));
  // Counting an unknown key must leave no saved entry behind.
  RewardManager::AddLimitCount("missing");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(RewardGate, OnlyACompleteShowRewards) {
  const Result outcomes[] = {Result::COMPLETE_SHOW, Result::USER_CANCELED, Result::SHOW_FAILED,
                             Result::NOT_POSSIBLE_TO_SHOW};
  for (Result r : outcomes) {
    // Script replaces the hooks on each pass, while reloads_ keeps adding up over the four
    // outcomes.
    Script(r);
    bool rewarded = false;
    RewardManager::ShowVideoAd("PackageTrialButton", [&] { rewarded = true; });
    EXPECT_EQ(rewarded, r == Result::COMPLETE_SHOW) << static_cast<int>(r);
  }
  EXPECT_EQ(reloads_, 4) << "the banner reloads after every outcome";
  // ShowVideoAd does not raise the view count by itself, even after a complete show. An action
  // that should count has to call CountAdView.
  EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0), 0) << "the trial's action counts nothing";
}

TEST_F(RewardGate, WithoutVideosAShowFailsAFrameLaterAndOfflineNothingShows) {
  bool rewarded = false;
  EXPECT_FALSE(RewardManager::IsVideoAvailable());
  // Script has not run yet, so no video is available. The tick gives the late failure time to
  // arrive before the reward is checked.
  RewardManager::ShowVideoAd("StorePopup", [&] { rewarded = true; });
  world_.Tick(1.0f / 60);
  EXPECT_FALSE(rewarded);
  Script(Result::COMPLETE_SHOW);
  EXPECT_TRUE(RewardManager::IsVideoAvailable());
  // The scripted hook still says a video is possible, so the refusal comes from the network state
  // alone, and showVideo is not reached.
  engine::NetworkSettings::Current().internetReachability = engine::NetworkReachability::NotReachable;
  EXPECT_FALSE(RewardManager::IsVideoAvailable());
  RewardManager::ShowVideoAd("StorePopup", [&] { rewarded = true; });
  EXPECT_FALSE(rewarded);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
