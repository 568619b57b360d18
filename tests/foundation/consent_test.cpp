/*
 * Checks how consent answers are stored in the player preferences, announced to handlers and
 * replayed at start-up. A setter writes the answer first and then calls the handlers in the order
 * they subscribed; the start-up replay calls the same handlers with the stored answers. The
 * country decides whether the consent for targeted ads takes part in that replay. The tests
 * prepare preferences, country and clock, and then compare the recorded calls, the stored values
 * and the log.
 */
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/platform.h"
#include "foundation/util/date_time.h"
#include "sdk/android/android_device.h"

namespace {

using engine::PlayerPrefs;
using foundation::DateTime;
using Ombrix::Platform;
using CONSENT = Platform::CONSENT;

class ConsentTest : public testutil::DeviceTest {
 protected:
  ConsentTest() {
    // A fixed UTC time lets the stored agreement time be compared as an exact text.
    world.clock().SetUtcNow(DateTime::FromParts(2026, 3, 4, 5, 6, 7, 0, foundation::DateTimeKind::Utc)->ToWallTime());
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
  }
  std::vector<std::string> calls;
  // Adds a handler that records its id, the consent and the answer, as in "a:TOS_Agreed=1". The
  // pair of nullptr and id is the key under which Remove finds it again, and the "Test." name is
  // what the replay writes to the log.
  void Subscribe(const std::string& id) {
    Platform::OnChangeConsentAgree().Add({{nullptr, id}, "Test." + id, [this, id](CONSENT t, bool agreed) {
                                            calls.push_back(id + ":" + Platform::ToString(t) + (agreed ? "=1" : "=0"));
                                          }});
  }
};

TEST_F(ConsentTest, NothingStoredMeansNothingAgreed) {
  EXPECT_FALSE(Platform::IsTOSAgreed());
  EXPECT_FALSE(Platform::IsTargetingAdsAgreed());
  EXPECT_EQ(Platform::GetTargetingAdsAgreedTime(), "");
  EXPECT_EQ(PlayerPrefs::Store().values().size(), 0u) << "reading stores nothing";
}

TEST_F(ConsentTest, AnswersAreYesOrNoAndHandlersHearThemInOrder) {
  Subscribe("a");
  Subscribe("b");
  Platform::SetIsTOSAgreed(true);
  EXPECT_EQ(PlayerPrefs::GetString("TOS_Agreed"), "yes");
  Platform::SetIsTargetingAdsAgreed(false);
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "no");
  EXPECT_TRUE(Platform::IsTOSAgreed());
  EXPECT_FALSE(Platform::IsTargetingAdsAgreed());
  EXPECT_EQ(calls, (std::vector<std::string>{"a:TOS_Agreed=1", "b:TOS_Agreed=1", "a:Targeting_Ads_Agreed=0",
                                             "b:Targeting_Ads_Agreed=0"}));
  EXPECT_TRUE(Logged("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::GDPRAgree : True"));
  EXPECT_TRUE(Platform::OnChangeConsentAgree().Remove({nullptr, "a"}));
  calls.clear();
  // Only b is still subscribed, so a single call is recorded for this answer.
  Platform::SetIsTOSAgreed(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:TOS_Agreed=0"}));
}

TEST_F(ConsentTest, DeprecatedKeysMoveToTheTermsConsent) {
  struct Case {
    const char* key;
  } cases[] = {{"GDPR_Agreed"}, {"OMB_TermsAgree"}};
  // Each round clears the preferences and sets one old key. Reading the consent then does the
  // move: it stores "yes" under the new key and leaves both old keys at 1, whichever of them was
  // set.
  for (auto& c : cases) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(c.key, 1);
    EXPECT_TRUE(Platform::IsTOSAgreed()) << c.key;
    EXPECT_EQ(PlayerPrefs::GetString("TOS_Agreed"), "yes");
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR_Agreed"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("OMB_TermsAgree"), 1);
  }
  PlayerPrefs::DeleteAll();
  // The old key counts by its value, not by its presence.
  PlayerPrefs::SetInt("GDPR_Agreed", 0);
  EXPECT_FALSE(Platform::IsTOSAgreed()) << "0 is not agreed";
  // While an old key holds 1, every read agrees again, even after a withdrawal.
  PlayerPrefs::SetInt("OMB_TermsAgree", 1);
  Platform::SetIsTOSAgreed(false);
  EXPECT_TRUE(Platform::IsTOSAgreed());
}

TEST_F(ConsentTest, TheFirstTargetingAgreementTimeIsKept) {
  Platform::SetIsTargetingAdsAgreed(true);
  EXPECT_EQ(Platform::GetTargetingAdsAgreedTime(), "03/04/2026 05:06:07") << "local time, invariant general form";
  world.clock().SetUtcNow(DateTime::FromParts(2026, 3, 5, 5, 6, 7, 0, foundation::DateTimeKind::Utc)->ToWallTime());
  // A repeated yes one day later does not move the stored time. A no deletes the time and stores
  // "no", so the time exists only while the agreement stands.
  Platform::SetIsTargetingAdsAgreed(true);
  EXPECT_EQ(Platform::GetTargetingAdsAgreedTime(), "03/04/2026 05:06:07");
  Platform::SetIsTargetingAdsAgreed(false);
  EXPECT_FALSE(PlayerPrefs::HasKey("targeting_ads_agreed_time"));
  EXPECT_EQ(PlayerPrefs::GetString("Targeting_Ads_Agreed"), "no");
}

TEST_F(ConsentTest, TheRegionListDecidesWhetherTargetingConsentIsAsked) {
  // Codes are compared with their case, so "gb" is outside the region although "GB" is inside. An
  // empty code is an answer of its own and counts as outside; it does not fall back to the device.
  struct Case {
    const char* cc;
    bool need;
  } cases[] = {{"GB", true}, {"BR", true}, {"DE", true}, {"HR", true}, {"US", false},
               {"KR", false}, {"gb", false}, {"", false}, {"CH", false}};
  for (auto& c : cases) {
    EXPECT_EQ(Platform::IsNeedTargetingAdsAgree(std::string(c.cc)), c.need) << c.cc;
    EXPECT_EQ(Platform::IsEU(std::string(c.cc)), c.need) << c.cc;
  }
  EXPECT_FALSE(Platform::IsNeedTargetingAdsAgree()) << "the device is in the US";
  EXPECT_TRUE(Logged("Current Locale : US")) << "the device's country is asked in every case";
}

TEST(ConsentRegionDevice, WithNoCodeTheDeviceCountryDecides) {
  testutil::LogCapture log;
  engine::World world;
  sdk::android::AndroidDevice::Current().localeCountry = "FR";
  EXPECT_TRUE(Platform::IsNeedTargetingAdsAgree());
  // A code that is passed in wins over the device, which is still set to FR here.
  EXPECT_FALSE(Platform::IsNeedTargetingAdsAgree(std::string("US")));
}

TEST_F(ConsentTest, StartUpReplayOutsideTheRegionTellsOnlyTheTerms) {
  Subscribe("h1");
  Subscribe("h2");
  Subscribe("h3");
  PlayerPrefs::SetString("TOS_Agreed", "yes");
  std::vector<float> progress;
  // The callback receives the progress of the replay, whose values are checked at the end of the
  // test.
  auto task = Platform::InitConsentAsync([&](float v) { progress.push_back(v); });
  ASSERT_TRUE(world.TickUntil([&] { return task.IsDone(); }, 5));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(calls, (std::vector<std::string>{"h1:TOS_Agreed=1", "h2:TOS_Agreed=1", "h3:TOS_Agreed=1"}));
  EXPECT_TRUE(Logged("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::IsTOSAgreed: True"));
  EXPECT_FALSE(Logged("IsTargetingAdsAgreed"));
  // The number in each line is the handler's position in the subscription order, starting at 0.
  EXPECT_EQ(Lines("RunActions: Platform.InvokeOnChangeConsentAgreeAsync: Called "),
            (std::vector<std::string>{"RunActions: Platform.InvokeOnChangeConsentAgreeAsync: Called 0: Test.h1",
                                      "RunActions: Platform.InvokeOnChangeConsentAgreeAsync: Called 1: Test.h2",
                                      "RunActions: Platform.InvokeOnChangeConsentAgreeAsync: Called 2: Test.h3"}));
  // Each of the two consents covers half of the progress. With three handlers a call is worth 1/6,
  // so the terms end at 3/6; the targeting half is skipped outside the region and the last report
  // goes straight to 1.
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_NEAR(progress[0], 1 / 6.f, 1e-6);
  EXPECT_NEAR(progress[2], 0.5f, 1e-6);
  EXPECT_EQ(progress[3], 1.0f);
}

TEST_F(ConsentTest, StartUpReplayInsideTheRegionTellsTermsThenTargeting) {
  sdk::android::AndroidDevice::Current().localeCountry = "DE";
  Subscribe("h1");
  Subscribe("h2");
  PlayerPrefs::SetString("Targeting_Ads_Agreed", "yes");
  auto task = Platform::InitConsentAsync({});
  ASSERT_TRUE(world.TickUntil([&] { return task.IsDone(); }, 5));
  // Nothing is stored for the terms, yet the handlers are still told, with the answer no. All of
  // them hear the terms before the first one hears about targeting.
  EXPECT_EQ(calls, (std::vector<std::string>{"h1:TOS_Agreed=0", "h2:TOS_Agreed=0", "h1:Targeting_Ads_Agreed=1",
                                             "h2:Targeting_Ads_Agreed=1"}));
  EXPECT_TRUE(Logged("Ombrix.GDPR.Promotion.GDPRAgreeAdvertisement::IsTargetingAdsAgreed: True"));
}

TEST_F(ConsentTest, AFailingHandlerFailsTheReplayAndKeepsTheStoredAnswer) {
  // The throwing handler subscribes first, so an empty call list proves that the replay stops at
  // it and does not go on to the next handler.
  Platform::OnChangeConsentAgree().Add({{nullptr, "x"}, "Test.Broken", [](CONSENT, bool) {
                                          throw std::runtime_error("handler broke");
                                        }});
  Subscribe("after");
  auto task = Platform::InitConsentAsync({});
  world.TickUntil([&] { return task.IsDone(); }, 5);
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_TRUE(calls.empty());
  // Outside the replay there is no task to carry the failure, so the exception leaves the setter
  // itself. The answer survives because it was stored before the handlers were called.
  EXPECT_THROW(Platform::SetIsTOSAgreed(true), std::runtime_error) << "the consent window hears the failure";
  EXPECT_EQ(PlayerPrefs::GetString("TOS_Agreed"), "yes") << "written and saved before the handlers ran";
}

TEST_F(ConsentTest, TrackingAnswerPushHookAndRevenueCounters) {
  std::vector<bool> answers;
  // The tracking answer has its own event, which passes a single bool and no consent kind.
  Platform::ATTAgree().Add({nullptr, "att"}, [&](bool a) { answers.push_back(a); });
  Platform::SetATTAgree(true);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(Logged("Ombrix.Promotion.ATTAgree : True"));
  EXPECT_TRUE(Platform::AutoPushPermission());

  // A counter that was never stored reads as 0.
  EXPECT_EQ(Platform::LTV(), 0.0f);
  // The amounts 1.5, 0.25 and 0.125 are exact in binary, so they can be compared for equality
  // after the round trip through the preferences.
  Platform::SetLTV(1.5f);
  Platform::SetIAARevenue(0.25f);
  Platform::SetIAARewardImp(3);
  Platform::SetIAARewardRevenue(0.125f);
  EXPECT_EQ(PlayerPrefs::GetFloat("ltv"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("iaa_revenue"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetInt("iaa_reward_imp"), 3);
  EXPECT_EQ(Platform::IAARewardRevenue(), 0.125f);
}

}  // namespace
