/*
 * Checks the state that start-up keeps about an install and its sessions: user-level flags,
 * versions, install time, ids, daily counters and frame rates, and the publisher check that can
 * withdraw consents. A test typically sets the clock or raw PlayerPrefs entries, calls Profile or
 * PublisherTransfer, and compares both the returned value and what is left in the store. Where a
 * restart or several starting states matter, each run gets its own World, so that values held by
 * the previous one do not decide the outcome.
 */
#include "foundation/startup/profile.h"

#include <gtest/gtest.h>

#include <regex>

#include "device_fixture.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/hash_util.h"

namespace {

using engine::PlayerPrefs;
using foundation::DateTime;
using Ombrix::Platform;
using Ombrix::Profile;
using ZarnPlatform::Core::PublisherTransfer;
using State = PublisherTransfer::PublisherTransferState;

// Builds a time marked as UTC. As the parts are not checked before the dereference, they must form
// a real date.
DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, 0, foundation::DateTimeKind::Utc);
}

class ProfileTest : public testutil::DeviceTest {
 protected:
  ProfileTest() {
    // One hour before midnight UTC, so an offset of more than an hour already puts the local date
    // on the 28th, and a test can reach the next UTC day with a small step.
    world.clock().SetUtcNow(Utc(2026, 12, 27, 23, 0, 0).ToWallTime());
    // Several tests look for local log lines. Setting a user level overrides this switch, because
    // bit 29 of the level controls it.
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
  }
};

TEST_F(ProfileTest, UserLevelBitsAndTheProfileText) {
  int raised = 0;
  Profile::OnCompleteSetUserLv().Add({nullptr, "n"}, [&] { ++raised; });
  EXPECT_EQ(Profile::UserLv(), 1024);
  EXPECT_EQ(Profile::ToString(), "SU(False) LL(False) LR(False) EC(False) AT(False) DA(False) EI(False) IW(False) FQ(1)");

  // Bits 8 to 11 give the frequency in units of 1/1024: 0xF00 is 3840, which gives 3.75, and 1 <<
  // 8 is 256, which gives 0.25. The last case sets all the flags except the local log, and its bit
  // 14 is a flag that adds nothing to the frequency.
  struct Case {
    int lv;
    const char* text;
    float frequency;
  } cases[] = {
      {(1 << 29) | 1024, "SU(False) LL(True) LR(False) EC(False) AT(False) DA(False) EI(False) IW(False) FQ(1)", 1.0f},
      {0xF00, "SU(False) LL(False) LR(False) EC(False) AT(False) DA(False) EI(False) IW(False) FQ(3.75)", 3.75f},
      {(1 << 30) | (1 << 28) | (1 << 27) | (1 << 26) | (1 << 24) | (1 << 23) | (1 << 14) | (1 << 8),
       "SU(True) LL(False) LR(True) EC(True) AT(True) DA(True) EI(True) IW(True) FQ(0.25)", 0.25f},
  };
  for (auto& c : cases) {
    Profile::SetUserLv(c.lv);
    EXPECT_EQ(Profile::ToString(), c.text);
    EXPECT_EQ(Profile::AdFrequency(), c.frequency);
    EXPECT_EQ(PlayerPrefs::GetInt("Profile.userLv"), c.lv);
  }
  // The last case left bit 29 clear, so the local log has to be switched on again before its line
  // can be checked. The number in that line is 536870912 for the bit plus 1024.
  Profile::SetUserLv((1 << 29) | 1024);
  EXPECT_TRUE(Profile::IsLogLocal());
  EXPECT_TRUE(ZarnPlatform::Diagnostics::Debugger::EnableLocalLog());
  EXPECT_EQ(ZarnPlatform::Diagnostics::Debugger::CurrentLogLevel(), ZarnPlatform::Diagnostics::LogLevel::Verbose);
  // The line ends with the frequency, as the profile text does.
  EXPECT_EQ(Lines("Profile.SetUserLv: ").back(),
            "Profile.SetUserLv: 536871936  SU(False) LL(True) LR(False) EC(False) AT(False) DA(False) EI(False) "
            "IW(False) FQ(1)");

  // A negative level is replaced by the default 1024, which is also what gets stored. Bit 29 is
  // not part of it, so the local log goes off.
  Profile::SetUserLv(-5);
  EXPECT_TRUE(Logged("Profile.SetUserLv out of range set to default : -5"));
  EXPECT_EQ(Profile::UserLv(), 1024);
  EXPECT_EQ(PlayerPrefs::GetInt("Profile.userLv"), 1024);
  EXPECT_FALSE(ZarnPlatform::Diagnostics::Debugger::EnableLocalLog());
  // Three calls in the loop, one to turn the log on and the rejected one: a level that falls back
  // to the default still notifies subscribers.
  EXPECT_EQ(raised, 5);
}

TEST_F(ProfileTest, InitLoadsTheLevelAndStartsTheClocks) {
  PlayerPrefs::SetInt("Profile.userLv", 1 << 27 | 1024);
  // These three seconds pass before Init and must not count, which is why the elapsed time is
  // still 0 right after it.
  world.Tick(3);
  auto task = Profile::Init({});
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(Profile::IsEnableCheat());
  EXPECT_EQ(Profile::ElapseTime(), 0.0f);
  world.Tick(2);
  EXPECT_EQ(Profile::ElapseTime(), 2.0f);
  EXPECT_EQ(Profile::AccumSessionTime(), 2.0f);
  // Sets the total of earlier sessions. The 2 s of the running session are added on reading, which
  // gives 12.
  Profile::SetAccumSessionTime(10);
  EXPECT_EQ(Profile::AccumSessionTime(), 12.0f);
  EXPECT_EQ(Profile::AccumSessionCount(), 0);
  Profile::SetAccumSessionCount(4);
  EXPECT_EQ(Profile::AccumSessionCount(), 4);
}

// Keeps every payload, so a test can check how often the message came as well as what it carried.
// The cast accepts exactly a vector of strings and throws std::bad_any_cast for any other type.
struct VersionListener : engine::Component {
  void Awake() override {
    OnMessage("OnAppVersionChanged", [this](const std::any& a) { got.push_back(std::any_cast<std::vector<std::string>>(a)); });
  }
  std::vector<std::vector<std::string>> got;
};

TEST(ProfileVersions, AnUpdateIsSeenOnceAndTheInstallPrefixSurvives) {
  const auto root = testutil::TempFolder("profile_versions");
  auto options = testutil::ResourcesAt(root);
  // The prefs file is what the three Worlds below have in common, so each of them acts as another
  // start of the same installation.
  options.prefsPath = root / "prefs.db";
  testutil::LogCapture log;
  {
    engine::World world(options);
    engine::Application::Settings().version = "1.0.0";
    EXPECT_EQ(Profile::InstallVersion(), "1.0.0");
    EXPECT_FALSE(Profile::IsVersionChanged()) << "a first start";
    Profile::SetPrefix(".A");
    EXPECT_EQ(Profile::InstallPrefix(), ".A");
    // Init stores the running version, which the second start then finds as the old one.
    auto task = Profile::Init({});
    world.SendApplicationQuit();
  }
  {
    engine::World world(options);
    engine::Application::Settings().version = "1.1.0";
    // Created before Init, because the message is sent while Init runs. For the same reason
    // IsVersionChanged is asked first: Init overwrites the stored version that it compares with.
    auto* listener = world.CreateGameObject("listener")->AddComponent<VersionListener>();
    EXPECT_TRUE(Profile::IsVersionChanged());
    EXPECT_EQ(Profile::OldVersion(), "1.0.0");
    auto task = Profile::Init({});
    ASSERT_EQ(listener->got.size(), 1u);
    EXPECT_EQ(listener->got[0], (std::vector<std::string>{"1.0.0", "1.1.0"}));
    EXPECT_EQ(PlayerPrefs::GetString("CurrentVersion"), "1.1.0");
    EXPECT_EQ(Profile::InstallVersion(), "1.0.0");
    Profile::SetPrefix(".B");
    EXPECT_EQ(Profile::InstallPrefix(), ".A") << "the first version's data prefix";
    world.SendApplicationQuit();
  }
  {
    engine::World world(options);
    engine::Application::Settings().version = "1.1.0";
    // The second start stored 1.1.0, so the same update is not reported again.
    EXPECT_FALSE(Profile::IsVersionChanged());
  }
  std::filesystem::remove_all(root);
}

TEST_F(ProfileTest, InstallTimeIsStoredAsUtcInTheInvariantForm) {
  world.clock().SetUtcOffsetMinutes(7 * 60);
  // Under the Thai culture a current-culture writer would store a Buddhist year that the
  // invariant reader cannot read back.
  engine::Application::Settings().cultureName = "th-TH";
  // The first read creates the entry. It returns local time, 23:00 plus seven hours and so 06:00
  // on the 28th, while the stored text stays in UTC.
  const DateTime local = Profile::InstallTime();
  EXPECT_EQ(local, Utc(2026, 12, 28, 6, 0, 0)) << "local time of now";
  // The text is URL-encoded: a plus sign is a space and %3a a colon, so it reads 2026-12-27
  // 23:00:00 GMT.
  EXPECT_EQ(PlayerPrefs::GetString("InstallTime"), "2026-12-27+23%3a00%3a00+GMT");
  EXPECT_EQ(Profile::InstallTimeStr(), "2026-12-27+23%3a00%3a00+GMT");
  EXPECT_TRUE(Logged("Profile.InstallTime is set to "));
}

// The offset is two hours, so 12:34:56 UTC reads as 14:34:56, whether the stored text is encoded
// or plain. The month-first text cannot be parsed, so the present moment takes its place, 01:00 on
// the 28th in local time, and overwrites the entry.
TEST(ProfileInstallTime, StoredTextIsReadBackOrReplaced) {
  struct Case {
    const char* stored;
    DateTime wantLocal;
    bool error;
  } cases[] = {
      {"2025-06-01+12%3a34%3a56+GMT", Utc(2025, 6, 1, 14, 34, 56), false},
      {"2025-06-01 12:34:56 GMT", Utc(2025, 6, 1, 14, 34, 56), false},
      {"06/01/2025 12:34:56", Utc(2026, 12, 28, 1, 0, 0), true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto root = testutil::TempFolder("install_time");
    testutil::LogCapture log;
    engine::World world(testutil::ResourcesAt(root));
    world.clock().SetUtcNow(Utc(2026, 12, 27, 23, 0, 0).ToWallTime());
    world.clock().SetUtcOffsetMinutes(120);
    PlayerPrefs::SetString("InstallTime", c.stored);
    EXPECT_EQ(Profile::InstallTime(), c.wantLocal);
    EXPECT_EQ(!log.From("Profile.InstallTime parse Error : ").empty(), c.error);
    if (c.error) {
      EXPECT_EQ(PlayerPrefs::GetString("InstallTime"), "2026-12-27+23%3a00%3a00+GMT");
    }
    std::filesystem::remove_all(root);
  }
}

TEST_F(ProfileTest, IdsAreMadeOnceAndKept) {
  const std::string uuid = Profile::UUID();
  // The pattern is that of a random UUID, with version digit 4 and a variant digit of 8, 9, a or
  // b, followed by the suffix _GUID.
  EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}_GUID")))
      << uuid;
  EXPECT_EQ(PlayerPrefs::GetString("UUID"), uuid);
  EXPECT_EQ(Profile::UUID(), uuid);
  // Must be stored before the first VID call, because that call settles the value.
  PlayerPrefs::SetString("DeviceUniqueId", "device-7");
  EXPECT_EQ(Profile::VID(), foundation::Md5Hex("device-7"));
  PlayerPrefs::SetString("DeviceUniqueId", "device-8");
  EXPECT_EQ(Profile::VID(), foundation::Md5Hex("device-7")) << "fixed for the process";
}

TEST_F(ProfileTest, AnEmptyVendorIdWarnsOnce) {
  struct Empty : NativeInterfaceBase {
    std::string VendorIdentifier() override { return ""; }
  };
  NativeInterface::SetImpl(std::make_shared<Empty>());
  EXPECT_EQ(Profile::VID(), "");
  EXPECT_EQ(Profile::VID(), "");
  // Both calls return empty text but share one warning, so code that asks repeatedly does not
  // flood the log.
  EXPECT_EQ(Lines("Profile.VID not found").size(), 1u);
}

TEST_F(ProfileTest, DailySessionCountersFollowTheUtcDay) {
  auto t = Profile::Init({});
  // An entry from the day before: its 500 seconds must be dropped and not added to the 10 of this
  // session.
  PlayerPrefs::SetString("DailySessionDate", "2026-12-26");
  PlayerPrefs::SetFloat("DailySessionTime", 500);
  world.Tick(10);
  EXPECT_EQ(Profile::DailySessionTime(), 10.0f) << "a new day starts with this session's time";
  EXPECT_EQ(PlayerPrefs::GetString("DailySessionDate"), "2026-12-27");
  world.Tick(4);
  EXPECT_EQ(Profile::DailySessionTime(), 14.0f) << "the second call adds only the time since the first";

  // The session count has a date entry of its own, separate from the one for session time. It
  // matches today here, so the stored 3 is kept.
  PlayerPrefs::SetString("DailySessionCountDate", "2026-12-27");
  PlayerPrefs::SetInt("DailySessionCount", 3);
  EXPECT_EQ(Profile::DailySessionCount(), 3);
  // One second past midnight UTC. Reading the count is enough to roll it over: it returns 0 and
  // stores the new date.
  world.clock().SetUtcNow(Utc(2026, 12, 28, 0, 0, 1).ToWallTime());
  EXPECT_EQ(Profile::DailySessionCount(), 0);
  EXPECT_EQ(PlayerPrefs::GetString("DailySessionCountDate"), "2026-12-28");
  Profile::SetDailySessionCount(1);
  EXPECT_EQ(Profile::DailySessionCount(), 1);
}

TEST_F(ProfileTest, AttributionStageAndFrameRates) {
  EXPECT_EQ(Profile::LastStageName(), "initial");
  Profile::SetLastStageName("pack1_3");
  EXPECT_EQ(PlayerPrefs::GetString("PROFILE.LastStage"), "pack1_3");
  Profile::SetCampaign("winter");
  Profile::SetMediaSource("organic");
  EXPECT_EQ(Profile::Campaign(), "winter");
  EXPECT_EQ(Profile::MediaSource(), "organic");
  EXPECT_EQ(Profile::AFKeywords(), "");

  // An empty history gives 0 rather than a division by zero.
  EXPECT_EQ(Profile::FPS(), 0.0f);
  // The history holds 120 values, so 131 updates push out the first 11 and leave 12 to 131. Their
  // mean is half the sum of the two ends, 71.5.
  for (int i = 1; i <= 131; ++i) Profile::UpdateFPSHistory(static_cast<float>(i));
  ASSERT_EQ(Profile::fpsHistory().size(), 120u);
  EXPECT_EQ(Profile::fpsHistory().front(), 12.0f);
  EXPECT_EQ(Profile::FPS(), (12.0f + 131.0f) / 2);
}

TEST_F(ProfileTest, TheContextMeasuresFrameRatesEveryTwoSeconds) {
  PlatformContext context;
  context.Initialize();
  // 130 steps of 1/60 s make about 2.17 s, which is past one measuring window and well short of a
  // second. At exactly 120 steps, rounding in the summed floats could decide whether the window
  // had closed.
  for (int i = 0; i < 130; ++i) world.Tick(1.0f / 60);
  ASSERT_EQ(Profile::fpsHistory().size(), 1u);
  EXPECT_EQ(Profile::fpsHistory().front(), 60.0f);
}

// A blank record counts as none. A recorded name is compared with its case, so "Ombrix" does not
// match "ombrix", while the configured publisher that has a state of its own is recognised in
// either case. Consent survives in just two situations: a match, or no record under the ordinary
// publisher.
TEST(PublisherTransferTest, StatesAndWhatInitDoes) {
  struct Case {
    const char* configured;
    const char* recorded;  // nullptr: nothing recorded
    State want;
    bool consentWithdrawn;
  } cases[] = {
      {"ombrix", nullptr, State::NotInitialized, false},
      {"VARNOQ", nullptr, State::NotInitializedVarnoq, true},
      {"varnoq", "  ", State::NotInitializedVarnoq, true},
      {"ombrix", "ombrix", State::PublisherMatched, false},
      {"ombrix", "Ombrix", State::PublisherNotMatched, true},
      {"varnoq", "ombrix", State::PublisherNotMatched, true},
  };
  const auto root = testutil::TempFolder("publisher");
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.configured) + " / " + (c.recorded ? c.recorded : "none"));
    // Written and closed before the World is built, and each case replaces the file of the one
    // before.
    std::ofstream(root / "zarnplatform.configuration") << R"({"pubid": ")" << c.configured << "\"}";
    testutil::LogCapture log;
    engine::World world(testutil::ResourcesAt(root));
    ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
    if (c.recorded) PlayerPrefs::SetString(PublisherTransfer::BEFORE_PUBLISHER_KEY, c.recorded);
    // Consents are granted beforehand, so that a withdrawal, or its absence, shows.
    PlayerPrefs::SetString("TOS_Agreed", "yes");
    PlayerPrefs::SetString("Targeting_Ads_Agreed", "yes");
    PlayerPrefs::SetInt("GDPR_Agreed", 1);
    std::string current;
    EXPECT_EQ(PublisherTransfer::GetTransferState(current), c.want);
    // The out parameter keeps the configured spelling, capitals included.
    EXPECT_EQ(current, c.configured);

    std::vector<std::string> changes;
    Platform::OnChangeConsentAgree().Add(
        {{nullptr, "t"}, "Test.Handler", [&](Platform::CONSENT t, bool a) {
           changes.push_back(std::string(Platform::ToString(t)) + (a ? "=yes" : "=no"));
         }});
    PublisherTransfer::Init();
    EXPECT_FALSE(log.From(std::string("PublisherTransfer. state:") + ZarnPlatform::Core::ToString(c.want)).empty());
    if (c.want != State::PublisherMatched) {
      // Init records the configured publisher in every state but a match, where the record already
      // equals it.
      EXPECT_EQ(PlayerPrefs::GetString(PublisherTransfer::BEFORE_PUBLISHER_KEY), c.configured);
    }
    if (c.consentWithdrawn) {
      EXPECT_EQ(changes, (std::vector<std::string>{"TOS_Agreed=no", "Targeting_Ads_Agreed=no"}));
      // This entry is erased without a change event, which is why the list above holds two changes
      // and not three.
      EXPECT_FALSE(PlayerPrefs::HasKey("GDPR_Agreed"));
      EXPECT_FALSE(Platform::IsTOSAgreed());
      EXPECT_TRUE(PublisherTransfer::GetTransferState(current) == State::PublisherMatched) << "recorded for next time";
    } else {
      EXPECT_TRUE(changes.empty());
      EXPECT_EQ(PlayerPrefs::GetString("TOS_Agreed"), "yes");
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
