/*
 * Checks start-up, pause, resume and quit handling of PlatformContext, the event dispatch that
 * feeds it, and the configuration table it reads. Initialize is the turning point: before it the
 * context receives no application events and recover points are ignored, and during it the stored
 * dates are read, migrated or replaced. The tests fix the clock and fill PlayerPrefs first, so the
 * dates written can be compared exactly. Dispatch tests register raw listener pointers, which must
 * be removed before the listeners go out of scope.
 */
#include "foundation/startup/platform_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "device_fixture.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"

namespace {

using engine::PlayerPrefs;
using foundation::DateTime;
using Ombrix::Platform;
using ZarnPlatform::Base::ApplicationEventHelper;
using ZarnPlatform::Base::IApplicationEventListener;

// Dereferences the result directly, so the arguments must form a valid date.
DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, 0, foundation::DateTimeKind::Utc);
}

class PlatformContextTest : public testutil::DeviceTest {
 protected:
  // The fixed clock makes 2026-12-27 09:30:00 the expected text wherever the current time is
  // stored. The context is only constructed here; each test decides when to initialise it, after
  // preparing the preferences.
  PlatformContextTest() {
    world.clock().SetUtcNow(Utc(2026, 12, 27, 9, 30, 0).ToWallTime());
    PlayerPrefs::SetInt("Profile.userLv", 1024);
    Ombrix::Diagnostics::Debugger::SetEnableLocalLog(true);  // the Verbose lines are checked
  }
  PlatformContext context;
};

// With no "installed" entry this counts as the first run: both dates take the current time, and
// the migration neither runs nor sets its flag.
TEST_F(PlatformContextTest, FirstStartStoresInstalledAndLogsTheBanner) {
  context.Initialize();
  EXPECT_EQ(PlatformContext::Instance(), &context);
  EXPECT_TRUE(context.isFirstRun);
  EXPECT_EQ(PlayerPrefs::GetString("installed"), "2026-12-27 09:30:00");
  EXPECT_EQ(context.installed, Utc(2026, 12, 27, 9, 30, 0));
  EXPECT_EQ(context.lastPlayed, Utc(2026, 12, 27, 9, 30, 0));
  EXPECT_FALSE(Logged("MigrationDateTime::"));
  EXPECT_FALSE(PlayerPrefs::HasKey("PC_DATETIME_COMPLETED_MIGRATION"));
  EXPECT_TRUE(Logged("zarnplatform.core :: PlatformContext Awake Start"));
  EXPECT_TRUE(Logged("zarnplatform.core :: PlatformContext Awake End"));
  EXPECT_TRUE(Logged("Debugger.EnableLocalLog:True"));
  const auto banner = Lines("============================================================\n    pipepuzzle (");
  ASSERT_EQ(banner.size(), 1u);
  // The VID is read back from Profile because it isn't a fixed text.
  EXPECT_EQ(banner[0],
            "============================================================\n    pipepuzzle (com.ombrix.pipepuzzle) "
            "Version: 1.0.0[r/]\n\tVID: " +
                Ombrix::Profile::VID() +
                "\n\tScreen - Width: 1080, Height: 1920\n============================================================");
}

// Older dates were stored in the form of the device culture. The migration rewrites them once in
// the fixed form and then sets the flag. In the Thai case the Buddhist year 2569 minus 543 gives
// 2026.
TEST_F(PlatformContextTest, StoredDatesAndTheOneTimeMigration) {
  struct Case {
    const char* name;
    const char* culture;
    const char* lastPlayed;
    bool migrated;
    const char* wantStored;  // nullptr: the key is gone after start-up
    DateTime wantLastPlayed;
  } cases[] = {
      {"fixed form, flag set", "en-US", "2026-12-25 15:04:05", true, "2026-12-25 15:04:05", Utc(2026, 12, 25, 15, 4, 5)},
      {"culture form, no flag", "en-US", "12/25/2026 3:04:05 PM", false, "2026-12-25 15:04:05",
       Utc(2026, 12, 25, 15, 4, 5)},
      {"thai buddhist year", "th-TH", "25/12/2569 15:04:05", false, "2026-12-25 15:04:05", Utc(2026, 12, 25, 15, 4, 5)},
      {"unreadable, no flag", "en-US", "someday", false, nullptr, Utc(2026, 12, 27, 9, 30, 0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so dates, flag and log lines of the case before have to be
    // removed.
    PlayerPrefs::DeleteAll();
    log.Clear();
    engine::Application::Settings().cultureName = c.culture;
    PlayerPrefs::SetString("lastPlayed", c.lastPlayed);
    PlayerPrefs::SetString("installed", "2026-01-01 00:00:00");
    if (c.migrated) PlayerPrefs::SetInt("PC_DATETIME_COMPLETED_MIGRATION", 1);
    // A separate context for each case runs the start-up again; the fixture's own context stays
    // uninitialised.
    PlatformContext ctx;
    ctx.Initialize();
    EXPECT_FALSE(ctx.isFirstRun);
    EXPECT_EQ(PlayerPrefs::GetInt("PC_DATETIME_COMPLETED_MIGRATION"), 1);
    // A text that can't be parsed is deleted by the migration, and lastPlayed then falls back to
    // the clock.
    if (c.wantStored) EXPECT_EQ(PlayerPrefs::GetString("lastPlayed"), c.wantStored);
    else EXPECT_FALSE(PlayerPrefs::HasKey("lastPlayed"));
    EXPECT_EQ(ctx.lastPlayed, c.wantLastPlayed);
    EXPECT_EQ(ctx.installed, Utc(2026, 1, 1, 0, 0, 0));
    // The failure line starts with the same text, so this holds for every case that migrates,
    // readable or not.
    EXPECT_EQ(Logged("MigrationDateTime::lastPlayed"), !c.migrated);
    EXPECT_EQ(Logged("MigrationDateTime::lastPlayed migration parse fail"), c.wantStored == nullptr);
  }
}

// The flag is already set, so no migration cleans up these texts and they reach the normal date
// reading. Each is logged, replaced by the current time and stored in the fixed form.
TEST_F(PlatformContextTest, AnUnreadableDateAfterTheMigrationDoesNotStopStartUp) {
  PlayerPrefs::SetString("lastPlayed", "25.12.2026");
  PlayerPrefs::SetString("installed", "not a date");
  PlayerPrefs::SetInt("PC_DATETIME_COMPLETED_MIGRATION", 1);
  context.Initialize();
  EXPECT_EQ(context.lastPlayed, Utc(2026, 12, 27, 9, 30, 0));
  EXPECT_EQ(context.installed, Utc(2026, 12, 27, 9, 30, 0));
  EXPECT_EQ(PlayerPrefs::GetString("lastPlayed"), "2026-12-27 09:30:00");
  EXPECT_EQ(PlayerPrefs::GetString("installed"), "2026-12-27 09:30:00");
  EXPECT_TRUE(Logged("PlatformContext: stored lastPlayed \"25.12.2026\" is not a date; using the current time"));
  EXPECT_TRUE(Logged("PlatformContext: stored installed \"not a date\" is not a date; using the current time"));
  EXPECT_TRUE(Logged("Awake End"));
}

// A recover point marks an expected trip out of the app. The next resume uses it up without
// raising the event, and the one after that raises it again. Pausing doesn't use it up.
TEST_F(PlatformContextTest, RecoverPointSwallowsExactlyOneResume) {
  int raised = 0;
  Platform::OnEnterFromApplicationPause().Add({nullptr, "count"}, [&] { ++raised; });
  Platform::SetRecoverPoint("support");
  EXPECT_FALSE(context.recoverPoint) << "ignored before the context is initialised";
  context.Initialize();

  Platform::SetRecoverPoint("support");
  context.OnApplicationPause(false);
  EXPECT_EQ(raised, 0);
  context.OnApplicationPause(false);
  EXPECT_EQ(raised, 1);

  Platform::SetRecoverPoint("alert");
  // Moves the clock so that the date saved by the pause differs from the one written at start-up.
  world.clock().SetUtcNow(Utc(2026, 12, 27, 10, 0, 0).ToWallTime());
  context.OnApplicationPause(true);
  EXPECT_EQ(context.recoverPoint, "alert") << "a pause keeps the recover point";
  EXPECT_EQ(PlayerPrefs::GetString("lastPlayed"), "2026-12-27 10:00:00");
  EXPECT_TRUE(Logged("OnApplicationPause: True recoverPoint: alert"));
  // Lets five seconds of session time pass, so the zero below can only come from the reset on
  // resume.
  world.Tick(5);
  context.OnApplicationPause(false);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(context.recoverPoint);
  EXPECT_EQ(Ombrix::Profile::ElapseTime(), 0.0f) << "a resume restarts the session clock";

  world.clock().SetUtcNow(Utc(2026, 12, 27, 11, 0, 0).ToWallTime());
  context.OnApplicationQuit();
  EXPECT_EQ(PlayerPrefs::GetString("lastPlayed"), "2026-12-27 11:00:00");
  EXPECT_TRUE(context.isFirstRun) << "stays true for the whole process";
}

// Writes each event with its own order number, such as "focus0", into a shared trace. It records
// before throwing, so a failing listener still shows that it was called.
struct Recorder : IApplicationEventListener {
  Recorder(int order, std::vector<std::string>* trace, bool throws = false)
      : order(order), trace(trace), throws(throws) {}
  int callbackOrder() const override { return order; }
  void Note(const std::string& e) {
    trace->push_back(e + std::to_string(order));
    if (throws) throw std::runtime_error("listener broke");
  }
  void OnApplicationFocus(bool) override { Note("focus"); }
  void OnApplicationPause(bool) override { Note("pause"); }
  void OnApplicationQuit() override { Note("quit"); }
  int order;
  std::vector<std::string>* trace;
  bool throws;
};

// The listener with order 32 is added first, yet the one with order 0 hears each event first.
// Adding it twice must not make it hear an event twice.
TEST_F(PlatformContextTest, ListenersHearEventsInCallbackOrder) {
  ApplicationEventHelper::Initialize();
  ASSERT_TRUE(world.Find(ApplicationEventHelper::ObjectName));
  std::vector<std::string> trace;
  Recorder late(32, &trace), early(0, &trace);
  ApplicationEventHelper::AddListener(&late);
  ApplicationEventHelper::AddListener(&early);
  ApplicationEventHelper::AddListener(&early);  // held once
  world.SendApplicationFocus(true);
  world.SendApplicationPause(true);
  world.SendApplicationQuit();
  EXPECT_EQ(trace, (std::vector<std::string>{"focus0", "focus32", "pause0", "pause32", "quit0", "quit32"}));
  EXPECT_TRUE(Logged("-------- ApplicationEventComponent :: OnApplicationPause :: Start"));
  EXPECT_TRUE(Logged("-------- ApplicationEventComponent :: OnApplicationPause :: End"));
  // The recorders are locals held by pointer, so they must be taken off the list before the test
  // returns.
  ApplicationEventHelper::RemoveListener(&late);
  ApplicationEventHelper::RemoveListener(&early);
}

TEST_F(PlatformContextTest, AThrowingListenerIsLoggedAndTheDispatchGoesOn) {
  ApplicationEventHelper::Initialize();
  std::vector<std::string> trace;
  // The throwing listener has the lower order and runs first, so every entry of the second one
  // proves that the dispatch went on.
  Recorder broken(0, &trace, true), wallet(5, &trace);
  ApplicationEventHelper::AddListener(&broken);
  ApplicationEventHelper::AddListener(&wallet);
  world.SendApplicationFocus(false);
  world.SendApplicationPause(true);
  world.SendApplicationQuit();
  EXPECT_EQ(trace, (std::vector<std::string>{"focus0", "focus5", "pause0", "pause5", "quit0", "quit5"}));
  EXPECT_EQ(Lines("-------- ApplicationEventComponent :: OnApplicationFocus :: listener ").size(), 1u);
  const auto errors = Lines("-------- ApplicationEventComponent :: OnApplicationPause :: listener ");
  ASSERT_EQ(errors.size(), 1u);
  // Looks for the end of the message only, so text in front of the type name doesn't matter.
  EXPECT_NE(errors[0].find("Recorder failed: listener broke"), std::string::npos) << errors[0];
  EXPECT_TRUE(Logged("-------- ApplicationEventComponent :: OnApplicationQuit :: End"));
  ApplicationEventHelper::RemoveListener(&broken);
  ApplicationEventHelper::RemoveListener(&wallet);
}

// The inner block ends the context's life while the world goes on, which tests both joining in
// Initialize and leaving in the destructor.
TEST_F(PlatformContextTest, ContextListensFromInitializeOnAndLeavesWhenGone) {
  ApplicationEventHelper::Initialize();
  {
    PlatformContext ctx;
    world.SendApplicationPause(true);
    EXPECT_FALSE(PlayerPrefs::HasKey("lastPlayed")) << "not listening before Initialize";
    ctx.Initialize();
    world.SendApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetString("lastPlayed"), "2026-12-27 09:30:00");
  }
  EXPECT_EQ(PlatformContext::Instance(), nullptr);
  // The fixture's context was never initialised, so it isn't in the list either.
  EXPECT_TRUE(ApplicationEventHelper::listeners().empty());
  world.SendApplicationPause(true);  // no dangling listener
}

TEST_F(PlatformContextTest, ConfigurationTableAndStorePredicates) {
  using ZarnPlatform::Core::ApplicationUtil;
  using ZarnPlatform::Core::StoreTypeExtensions;
  EXPECT_EQ(PlatformContext::storeType(), PlatformContext::StoreType::GoogleStore);
  EXPECT_EQ(PlatformContext::ConfigurationTable().pubid, "ombrix");
  EXPECT_FALSE(PlatformContext::ConfigurationTable().helpshift_apikey) << "a missing key stays absent";
  EXPECT_TRUE(ApplicationUtil::IsRuntimeGoogleStore());
  EXPECT_FALSE(ApplicationUtil::IsAmazonStore());
  EXPECT_EQ(context.appID(), "pipepuzzle");
  EXPECT_EQ(context.appDisplayName(), "pipepuzzle");
  EXPECT_EQ(StoreTypeExtensions::ToLabel(PlatformContext::storeType()), "android");
  WriteConfig(R"({"storeType": 1})");
  // The file has changed, but the table is cached, so the store stays the same until a new world
  // is made.
  EXPECT_EQ(PlatformContext::storeType(), PlatformContext::StoreType::GoogleStore) << "read once per world";

  engine::Application::Settings().platform = engine::RuntimePlatform::IPhonePlayer;
  // The runtime predicates need both a matching store and a matching platform. GoogleStore on an
  // iPhone therefore satisfies neither the Google nor the Apple check.
  EXPECT_FALSE(ApplicationUtil::IsRuntimeGoogleStore());
  EXPECT_FALSE(ApplicationUtil::IsRuntimeAppleStore());
  // A constant rather than a call, so changing the platform setting doesn't affect it.
  EXPECT_FALSE(ApplicationUtil::IsIOS);

  struct Case {
    std::string json;
    PlatformContext::StoreType store;
    std::string appID;
  } cases[] = {
      {R"({"storeType": 3, "bundle": "a.b.c"})", PlatformContext::StoreType::AmazonStore, "c"},
      {R"({"storeType": "WindowsStore", "bundle": "nodot"})", PlatformContext::StoreType::WindowsStore, "nodot"},
      {R"({"storeType": null})", PlatformContext::StoreType::None, ""},
  };
  for (auto& c : cases) {
    // The store type may be a number or a name, and null means None.
    auto t = ZarnPlatform::Core::ConfigurationTable::FromJson(c.json);
    EXPECT_EQ(t.storeType, c.store) << c.json;
  }
  // An unknown name raises. So does 4294967297, which is 2^32 + 1 and would turn into 1 if it were
  // cut to 32 bits.
  for (const char* bad : {R"({"storeType": "Nowhere"})", R"({"storeType": 4294967297})"})
    EXPECT_THROW(ZarnPlatform::Core::ConfigurationTable::FromJson(bad), std::exception) << bad;
}

TEST(PlatformContextConfiguration, MissingOrBrokenResourceGivesTheEmptyTable) {
  // Covers a missing file, broken JSON and a number too large for a double. The cast gives the
  // list one element type, because a bare nullptr next to string literals can't be deduced.
  for (const char* content : {static_cast<const char*>(nullptr), "{ not json", R"({"storeType": 1e400})"}) {
    const auto root = testutil::TempFolder("config_missing");
    if (content) std::ofstream(root / "zarnplatform.configuration") << content;
    testutil::LogCapture log;
    engine::World world(testutil::ResourcesAt(root));
    EXPECT_EQ(PlatformContext::storeType(), PlatformContext::StoreType::None);
    EXPECT_TRUE(ZarnPlatform::Core::ApplicationUtil::HasNotStore());
    PlatformContext ctx;
    EXPECT_EQ(ctx.appID(), "");
    // Several calls above need the table, yet the error appears once, so the empty table is cached
    // after the first failure.
    EXPECT_EQ(log.From("PlatformContext.ConfigurationTable::exception: ").size(), 1u) << "logged once";
    std::filesystem::remove_all(root);
  }
}

}  // namespace

namespace {

TEST_F(PlatformContextTest, TesterEchoLogsTheFirstTouchEachFrame) {
  // Adds bit 23 to the fixture's level before Initialize, which logs "IsEchoInput" for this level.
  Ombrix::Profile::SetUserLv((1 << 23) | 1024);
  Ombrix::Diagnostics::Debugger::SetEnableLocalLog(true);
  context.Initialize();
  EXPECT_TRUE(Logged("IsEchoInput"));
  // The touch is only queued here; the tick below delivers it, and one frame must give exactly one
  // echo line.
  engine::Input::QueueTouch({0, engine::TouchPhase::Began, {10, 20}});
  world.Tick(1.0f / 60);
  EXPECT_EQ(Lines("EI] "), (std::vector<std::string>{"EI] Began (10,20)"}));
}

}  // namespace
