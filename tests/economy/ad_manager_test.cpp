#include "economy/ads/ad_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/world.h"

namespace {

using Result = Ombrix::Promotion::Interstitial::Result;

TEST(AdManagerTest, NotRunningAnswersNotPossibleOnTheNextFrame) {
  engine::World world;
  AdManager ads;
  EXPECT_EQ(ads.mode, 273);
  EXPECT_EQ(ads.adsKillerWaitSeconds, 60);
  EXPECT_EQ(ads.lastDisplayTime, -1000);
  EXPECT_FALSE(ads.Running());
  EXPECT_EQ(AdManager::Instance(), nullptr);
  ads.Initialize();
  EXPECT_EQ(AdManager::Instance(), &ads);

  EXPECT_FALSE(ads.IsPossibleToShowInterstitial("MainScene", true));
  std::optional<Result> got;
  int frame = -1;
  ads.ShowInterstitial("MainScene", true, [&](Result r) {
    got = r;
    frame = world.clock().frameCount();
  });
  EXPECT_FALSE(got) << "never inside the call";
  world.Tick(0.016f);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Result::NOT_POSSIBLE_TO_SHOW);
  EXPECT_EQ(frame, 1);
  ads.ShowInterstitial("PopupWnd", false, nullptr);  // no callback: nothing happens
  world.Tick(0.016f);
}

}  // namespace
