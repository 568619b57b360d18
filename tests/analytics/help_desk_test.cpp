// The help module over the stand-in support SDK: the bound facade, install, push tokens, the
// metadata and the two screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../fixtures/temp_files.h"
#include "../foundation/log_capture.h"
#include "analytics/help/help.h"
#include "analytics/help/help_shift_manager.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "sdk/helpdesk/help_desk_sdk.h"

namespace {

using sdk::helpdesk::HelpDeskSdk;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kApiKey = "hs-api-key-5f2e";
constexpr const char* kPushToken = "push-token-91ac";

// Sets up a world, the platform context and a log capture over a fresh directory, but leaves
// manager_ empty so that a test can act before the module exists. log_ is the last member, yet it
// is constructed before the constructor body runs, so it is in place while the context
// initialises.
class HelpDeskTest : public ::testing::Test {
 protected:
  HelpDeskTest() : dir_(fixtures::FreshTestDir("help_desk")) {
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the world and the context are built over the directory.
    std::ofstream(dir_ / "zarnplatform.configuration")
        << R"({"helpshift_apikey": ")" << kApiKey << R"(", "helpshift_domain": "ombrix.helpdesk.example",
              "helpshift_appid": "ombrix_app_7", "bundle": "com.ombrix.pipepuzzle"})";
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // Verbose is set so that the checks for an absent key or token cover the detailed output too.
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    context_ = std::make_shared<PlatformContext>();
    context_->Initialize();
  }
  ~HelpDeskTest() override {
    // The manager goes first, then the context and the world, and the directory last because the
    // preference file lies in it. Resetting here, instead of leaving it to the members, keeps log_
    // alive through the teardown; as the last member it would otherwise be destroyed first.
    manager_.reset();
    context_.reset();
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  HelpDeskSdk& Sdk() { return HelpDeskSdk::Current(); }
  // TakeCalls drains the record, so a second Ops() lists just the calls made since the first.
  std::vector<std::string> Ops() {
    std::vector<std::string> ops;
    for (const auto& c : Sdk().TakeCalls()) ops.push_back(c.op);
    return ops;
  }
  void Create() { manager_ = std::make_shared<HelpShiftManager>(); }
  // Raises the token event itself and does not touch manager_, so a token can arrive whether or
  // not the module has been initialised.
  void PushToken(const std::string& token) { ZarnPlatform::FirebaseInitializer::OnTokenReceived().Invoke(nullptr, token); }
  bool Logged(const std::string& part) { return !log_.From(part).empty(); }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<PlatformContext> context_;
  std::shared_ptr<HelpShiftManager> manager_;
  testutil::LogCapture log_;
};

// Calls the facade in two states: with no manager, and with one that is constructed but not
// initialised. Construction leaves Instance() null; Initialize sets it.
TEST_F(HelpDeskTest, TheFacadeDoesNothingUntilTheModuleIsInitialised) {
  Help::ShowHelp();
  Help::ShowContact();
  Help::SetCustomMetaData("level", "12");
  Create();
  Help::ShowHelp();
  Help::ShowContact();
  EXPECT_TRUE(Ops().empty());
  EXPECT_FALSE(context_->recoverPoint.has_value()) << "no screen was asked for";
  EXPECT_EQ(HelpShiftManager::Instance(), nullptr);
  manager_->Initialize();
  EXPECT_EQ(HelpShiftManager::Instance(), manager_.get());
  EXPECT_EQ(Ops(), (std::vector<std::string>{"install"}));
  // The two entries are the fixed vid and agreed_ad_targeting_time; a kept "level" would make
  // three.
  EXPECT_EQ(manager_->MetaData().size(), 2u) << "the early custom value went nowhere";
}

TEST_F(HelpDeskTest, InitializeInstallsWithTheConfigurationAndNeverLogsTheKey) {
  Create();
  manager_->Initialize();
  const auto calls = Sdk().TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "install");
  // The record shows the domain, then the app id. The key is left out of it and shows up as the
  // flag hasApiKey().
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"ombrix.helpdesk.example", "ombrix_app_7"}));
  EXPECT_EQ(calls[0].config, (std::map<std::string, std::string>{{"enableLogging", "YES"}}));
  EXPECT_TRUE(Sdk().hasApiKey());
  EXPECT_TRUE(Logged("zarnplatform.helpshift :: HelpShift.Initialize Start"));
  EXPECT_TRUE(Logged("zarnplatform.helpshift :: HelpShift.Initialize End"));
  EXPECT_FALSE(Logged(kApiKey));
}

TEST_F(HelpDeskTest, WithoutTheSdkOnlyTheRecoverPointIsSet) {
  struct Case {
    const char* name;
    engine::RuntimePlatform platform;
    bool editor, available, error;
  };
  // The editor flag outweighs the Android platform, and a desktop player gets no SDK even when one
  // is available. The error line is expected just for a phone platform outside the editor whose
  // SDK is unavailable.
  const Case cases[] = {
      {"editor", engine::RuntimePlatform::Android, true, true, false},
      {"desktop player", engine::RuntimePlatform::LinuxPlayer, false, true, false},
      {"android without the SDK", engine::RuntimePlatform::Android, false, false, true},
      {"ios without the SDK", engine::RuntimePlatform::IPhonePlayer, false, false, true},
  };
  for (const auto& c : cases) {
    engine::Application::Settings().platform = c.platform;
    engine::Application::Settings().isEditor = c.editor;
    Sdk().available = c.available;
    // The third case logs the error line; left in the capture, it would satisfy the fourth case by
    // itself. The recover point is reset for the same reason, since each pass sets it.
    log_.Clear();
    context_->recoverPoint.reset();
    Create();
    manager_->Initialize();
    EXPECT_FALSE(manager_->hasSdk()) << c.name;
    EXPECT_EQ(Logged("zarnplatform.helpshift :: helpshiftSdk is not initialized"), c.error) << c.name;
    Help::ShowHelp();
    EXPECT_EQ(context_->recoverPoint.value_or(""), "helpshift") << c.name;
    EXPECT_TRUE(Sdk().TakeCalls().empty()) << c.name;
  }
}

TEST_F(HelpDeskTest, PushTokensReachTheSdkOnceItIsThereAndAreNeverLogged) {
  Create();
  PushToken("early-token-1");
  PushToken(kPushToken);
  EXPECT_TRUE(manager_->hasReceivedToken());
  manager_->Initialize();
  // One slot holds the early token: two arrive before Initialize, one is registered, and it
  // follows the install call.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"install", "token"}));
  EXPECT_EQ(Sdk().tokens(), (std::vector<std::string>{kPushToken})) << "the later early token replaced the first";
  std::thread cloudThread([&] {
    // The scope enters the fixture's world on this thread before the event is raised. The join
    // below puts the thread's work before the checks, so they need no waiting.
    engine::World::Scope scope(*world_);
    PushToken("late-token-2");
  });
  cloudThread.join();
  EXPECT_EQ(Sdk().tokens().back(), "late-token-2") << "registered at once, from the SDK's thread";
  // Ops() has already taken the install and the first token records, so this scans what the late
  // token left. The text "token-" is part of all three tokens used in this test.
  for (const auto& c : Sdk().calls())
    for (const auto& a : c.args) EXPECT_EQ(a.find("token-"), std::string::npos) << "a record names a token";
  EXPECT_FALSE(Logged(kPushToken));
  EXPECT_FALSE(Logged("early-token-1"));
}

TEST_F(HelpDeskTest, EachScreenSendsTheMetadataFirst) {
  Create();
  manager_->Initialize();
  // Drops the install call so that the screens' calls start at index 0.
  Sdk().TakeCalls();
  Help::SetCustomMetaData("level", "12");
  Help::SetCustomMetaData("level", "13");
  Help::SetCustomMetaData("vid", "forged");
  Help::SetCustomMetaData("agreed_ad_targeting_time", "forged");
  Help::SetCustomMetaData("pack", "blue");
  Help::ShowHelp();
  Help::ShowContact();
  const auto calls = Sdk().TakeCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, "metadata");
  EXPECT_EQ(calls[1].op, "faq");
  EXPECT_EQ(calls[2].op, "metadata");
  EXPECT_EQ(calls[3].op, "conversation");
  // Five calls give two custom entries: the second "level" finds 12 already there, and the two
  // fixed keys are refused. The fixed pair leads, followed by the custom entries in the order they
  // were first set.
  const Pairs expected{{"vid", Ombrix::Profile::VID()},
                       {"agreed_ad_targeting_time", ""},
                       {"level", "12"},
                       {"pack", "blue"}};
  EXPECT_EQ(calls[0].metadata, expected) << "the first custom value stays; the fixed keys are not taken";
  EXPECT_EQ(context_->recoverPoint.value_or(""), "helpshift");
  Ombrix::Platform::SetIsTargetingAdsAgreed(true);
  // MetaData() reflects the current state: index 1 was empty in the calls above and now holds the
  // time of the agreement, without another Initialize.
  EXPECT_EQ(manager_->MetaData()[1].second, Ombrix::Platform::GetTargetingAdsAgreedTime());
  EXPECT_FALSE(manager_->MetaData()[1].second.empty());
}

}  // namespace
