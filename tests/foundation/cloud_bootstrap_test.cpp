// Start-up of the cloud SDK stand-in: the delayed check, the queues, consent, tokens, pushes.
#include "foundation/network/firebase_initializer.h"

#include <gtest/gtest.h>

#include "analytics/analytics_helper.h"
#include "device_fixture.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "sdk/android/android_device.h"
#include "sdk/cloud/cloud_sdk.h"
#include "tests/analytics/recording_sender.h"

namespace {

using ZarnPlatform::FirebaseInitializer;
using Check = sdk::cloud::CloudSdk::Check;

// Drives the cloud initializer frame by frame. The cloud reference is bound while the fixture is
// constructed, so a test that builds another world must ask for Current() again.
class CloudBootstrapTest : public testutil::DeviceTest {
 protected:
  sdk::cloud::CloudSdk& cloud = sdk::cloud::CloudSdk::Current();
  std::vector<std::string> order;  // queued properties and actions as they ran
  std::vector<testutil::SentEvent> sent;

  // The recorder writes into sent through a raw pointer and takes the QUASK slot, so events sent
  // through the analytics helper can be counted afterwards.
  CloudBootstrapTest() {
    AnalyticsHelper::AddSender(std::make_shared<testutil::RecordingSender>(ANALYTICS_TYPE::QUASK, &sent));
  }
  // Plays start-up in its real order: the initializer's load hook first, then the back-end event
  // from which the five-frame delay is counted.
  void Start() {
    FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  void Queue() {
    FirebaseInitializer::InvokeWithInitSafety([this] { order.push_back("action"); });
    FirebaseInitializer::SetUserPropertyWithInitSafety("k", "v");
  }
  // The comparison adds 1 for a match and 0 otherwise.
  size_t TokenEvents() {
    size_t n = 0;
    for (auto& e : sent) n += e.name == "devicetoken";
    return n;
  }
};

TEST_F(CloudBootstrapTest, CheckRunsFiveFramesAfterTheBackEndStartAndQueuesRunInOrder) {
  Queue();
  Start();
  Frames(4);
  EXPECT_EQ(cloud.checksStarted, 0);
  Frames(1);
  EXPECT_EQ(cloud.checksStarted, 1) << "DelayInit runs five frames after InitBAAS";
  // Starting the check and having its answer are different frames: it starts on the fifth tick and
  // the result is seen after the sixth.
  EXPECT_FALSE(FirebaseInitializer::FinishedCheckFirebase());
  Frames(1);
  ASSERT_TRUE(FirebaseInitializer::CheckAndFixedFirebase());
  EXPECT_EQ(cloud.userProperties, (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
  EXPECT_EQ(order, (std::vector<std::string>{"action"}));
  EXPECT_EQ(cloud.userId, Ombrix::Profile::VID());
  FirebaseInitializer::InvokeWithInitSafety([this] { order.push_back("later"); });
  EXPECT_EQ(order.back(), "later") << "after the check, actions run at once";
}

TEST_F(CloudBootstrapTest, PropertiesComeBeforeActionsAndNeverAfterAFailedCheck) {
  FirebaseInitializer::InvokeWithInitSafety([this] { order.push_back("action"); });
  cloud.userProperties.clear();
  FirebaseInitializer::SetUserPropertyWithInitSafety("k", "v");
  // This action records how many properties the SDK holds when it runs. It reads 1 only if the
  // property queue was emptied before the actions; the other way round it would read 0.
  FirebaseInitializer::InvokeWithInitSafety([this] { order.push_back("after property: " + std::to_string(cloud.userProperties.size())); });
  Start();
  Frames(6);
  EXPECT_EQ(order, (std::vector<std::string>{"action", "after property: 1"}));

  for (Check failing : {Check::Unavailable, Check::Fault, Check::InvalidOperationFault, Check::ThrowOnStart}) {
    // Each failure mode gets its own world and SDK lookup; the fixture's cloud and Frames() belong
    // to the outer world and would not drive this one.
    engine::World other(testutil::ResourcesAt(root));
    auto& sdk = sdk::cloud::CloudSdk::Current();
    sdk.check = failing;
    std::vector<std::string> ran;
    FirebaseInitializer::InvokeWithInitSafety([&] { ran.push_back("action"); });
    FirebaseInitializer::SetUserPropertyWithInitSafety("k", "v");
    FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    // A good check is done after six ticks, so eight ticks with nothing run mean the queues were
    // held back, not that the test looked too early.
    for (int i = 0; i < 8; ++i) other.Tick(1.0f / 60);
    EXPECT_TRUE(ran.empty()) << static_cast<int>(failing);
    EXPECT_TRUE(sdk.userProperties.empty()) << static_cast<int>(failing);
    EXPECT_FALSE(FirebaseInitializer::CheckAndFixedFirebase());
    // Unavailable ends the check (the queues are dropped); a fault leaves it unfinished.
    EXPECT_EQ(FirebaseInitializer::FinishedCheckFirebase(), failing == Check::Unavailable) << static_cast<int>(failing);
  }
}

TEST_F(CloudBootstrapTest, TokenIsReportedOnceADayInPiecesOf64) {
  // Exactly two pieces of 64, the edge case of the split: it yields 64, 64 and an empty third
  // value, whereas 163 characters give 64, 64 and 35.
  cloud.token = std::string(128, 't');
  Start();
  Frames(8);
  EXPECT_EQ(cloud.tokenRequests, 1);
  ASSERT_EQ(TokenEvents(), 1u);
  for (auto& e : sent)
    if (e.name == "devicetoken") {
      EXPECT_EQ(e.Get("v1"), std::string(64, 't'));
      EXPECT_EQ(e.Get("v3"), "") << "128 characters give three values, the last empty";
    }
  // The stored date is cut to midnight, so the once-a-day rule compares calendar days.
  EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseInitializer::DEVICE_TOKEN_SENDDATE, ""), "2026-01-01 00:00:00");
  EXPECT_EQ(FirebaseInitializer::SplitStrByPartLen(std::string(163, 'x'), 64).back().size(), 35u);

  FirebaseInitializer::SendDeviceTokenDaily();
  Frames(2);
  EXPECT_EQ(cloud.tokenRequests, 1) << "already reported today";
  // 86400 seconds move the clock to the next day, which allows one more request.
  world.clock().AdvanceRealTime(86400);
  FirebaseInitializer::SendDeviceTokenDaily();
  Frames(2);
  EXPECT_EQ(cloud.tokenRequests, 2);

  // A token from the SDK's event is kept and reported; a failed request changes no date.
  cloud.DeliverToken("pushed");
  EXPECT_EQ(FirebaseInitializer::FirebaseDeviceToken(), "pushed");
  world.clock().AdvanceRealTime(86400);
  // Without a token the SDK's request fails.
  cloud.token.reset();
  FirebaseInitializer::SendDeviceTokenDaily();
  Frames(2);
  EXPECT_TRUE(Logged("FirebaseInitializer.SendDeviceTokenDaily.GetTokenAsync failed token request failed"));
  // The clock has reached the third of January, but the stored date still names the second, the
  // day of the last successful report.
  EXPECT_EQ(engine::PlayerPrefs::GetString(FirebaseInitializer::DEVICE_TOKEN_SENDDATE, ""), "2026-01-02 00:00:00");
}

TEST_F(CloudBootstrapTest, CollectionFollowsConsentInTheRegionAndPushesReachSubscribers) {
  // Set before Start, because the first collection switch is decided during start-up: off in this
  // region until the terms are agreed, then on.
  sdk::android::AndroidDevice::Current().localeCountry = "DE";
  Start();
  Frames(6);
  EXPECT_EQ(cloud.collectionSwitches, (std::vector<bool>{false}));
  Ombrix::Platform::SetIsTOSAgreed(true);
  EXPECT_EQ(cloud.collectionSwitches, (std::vector<bool>{false, true}));

  cloud.DeliverMessage({{}, sdk::cloud::Notification{"T", "B"}});  // nobody listens: dropped
  std::vector<ZarnPlatform::FirebaseMessageArgs> got;
  FirebaseInitializer::OnMessageReceived().Add({this, "got"}, [&](const void*, const ZarnPlatform::FirebaseMessageArgs& e) {
    got.push_back(e);
  });
  cloud.DeliverMessage({{{"idx", "1"}}, sdk::cloud::Notification{"T", "B"}});
  // One message, not two: the one delivered before the subscription was not kept for later
  // listeners.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Data.at("idx"), "1");
  EXPECT_EQ(got[0].NotificationBody, "B");
}

TEST_F(CloudBootstrapTest, UnknownImplementationTypeStaysMockAndAsksNoToken) {
  // Has to be set before Start reads it. Eight frames are enough for a token request in the daily
  // token test, so the zero below shows that none is made for the mock type.
  ZarnPlatform::FirebaseHelper::ImplementationType() = "Fancy";
  Start();
  Frames(8);
  EXPECT_EQ(FirebaseInitializer::Type(), ZarnPlatform::FirebaseType::Mock);
  EXPECT_TRUE(Logged("[ASSERT]_FirebaseInitializer."));
  EXPECT_EQ(cloud.tokenRequests, 0);
}

}  // namespace
