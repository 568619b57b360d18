// The store update check: the choice, the remote list, and whole checks on the scripted store and
// cloud stand-ins (time-out, start-up switch, report, the mandatory version kept across runs).
#include "economy/store_update/store_update_checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "economy/store_update/store_getters.h"
#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "sdk/android/app_update_manager.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"
#include "tests/analytics/recording_sender.h"
#include "tests/foundation/device_fixture.h"

namespace {

using namespace ZarnModule::StoreUpdateBase;
using ZarnModule::StoreUpdateFirebase::FirebaseVersionSuggestionsGetter;

// Passes the values in the field order of VersionSuggestion, so the tag lands in message. The
// choice test reads it back from there to tell apart entries that share a version and a priority.
VersionSuggestion S(std::optional<std::string> text, int code, int priority, std::string tag = "") {
  return {std::move(text), code, priority, tag};
}

// The installed code is 120 and the store version is built from code 125 alone, so the targets in
// range run from just above 120 up to and including 125. The cheat flag lifts the upper bound
// only.
TEST(StoreUpdateChoiceTest, PicksByRangeThenPriorityThenTargetThenListOrder) {
  const ZarnVersion local("1.2.0", 120), store(125);
  struct Case {
    const char* name;
    std::vector<VersionSuggestion> list;
    bool cheat;
    std::optional<std::string> chosen;  // tag
  };
  // In the first case 130 lies above 125 and is dropped, which leaves priorities 3 and 1, so "a"
  // wins. With the cheat flag 130 stays and its priority 5 beats 3.
  const Case cases[] = {
      {"above the store dropped, priority 3 beats 1",
       {S("1.2.3", 123, 3, "a"), S("1.2.5", 125, 1, "b"), S("1.3.0", 130, 5, "c")}, false, "a"},
      {"cheat keeps a target above the store", {S("1.2.3", 123, 3, "a"), S("1.3.0", 130, 5, "c")}, true, "c"},
      {"equal priority: the higher target", {S("1.2.3", 123, 2, "a"), S("1.2.4", 124, 2, "b")}, false, "b"},
      {"equal priority and target: the earlier", {S("1.2.4", 124, 2, "a"), S("1.2.4", 124, 2, "b")}, false, "a"},
      {"priority clamped before sorting: 9 ties with 5, -2 ties with 0",
       {S("1.2.1", 121, 5, "a"), S("1.2.2", 122, 9, "b"), S("1.2.4", 124, -2, "c")}, false, "b"},
      {"not above the installed version", {S("1.2.0", 120, 5, "a"), S("1.1.0", 110, 5, "b")}, false, std::nullopt},
      {"empty list", {}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = StoreUpdateChecker::Choose(c.list, local, store, c.cheat);
    // S() always fills message, so an empty optional here can only mean that nothing was chosen.
    EXPECT_EQ(got ? got->message : std::nullopt, c.chosen) << c.name;
  }
  // Priorities outside 0 to 5 are pulled to the nearest end: 9 reads as the top level and -2 as
  // the lowest.
  EXPECT_EQ(S("x", 0, 9).GetUpdatePriority(), UpdatePriority::MustImmediately);
  EXPECT_EQ(S("x", 0, -2).GetUpdatePriority(), UpdatePriority::NearlyNoNeed);
  // An unreadable target text throws instead of being skipped, even with a single entry in the
  // list. In a whole check that exception stops the check, as the failed-check cases below show.
  EXPECT_THROW(StoreUpdateChecker::Choose({S("soon", 1, 0)}, local, store, false), std::invalid_argument)
      << "a target text without x.y.z";
}

// Parse() has two kinds of empty answer, and callers depend on the difference. Broken JSON gives a
// list with no entries, with which a check still completes, while an empty or null text gives no
// list at all and makes the check fail.
TEST(StoreUpdateChoiceTest, RemoteListParsesWithDefaultsOrFallsBack) {
  testutil::LogCapture log;
  engine::World world;
  auto list = FirebaseVersionSuggestionsGetter::Parse(
      R"([{"semanticVersion":"1.2.3","versionCode":123,"updatePriority":3,"message":"hi"},{"updatePriority":1}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].semanticVersion, "1.2.3");
  EXPECT_EQ((*list)[0].message, "hi");
  // The second entry holds only a priority. Its missing text stays unset and its code falls to 0,
  // and a version made from these two prints as "0".
  EXPECT_EQ((*list)[1].semanticVersion, std::nullopt);
  EXPECT_EQ((*list)[1].versionCode, 0);
  EXPECT_EQ((*list)[1].TargetVersion().ToString(), "0");
  // Covers a syntax error, an object in place of the array, an element that is not an object, and
  // a code of the wrong type.
  for (const char* broken : {"{bad", R"({"a":1})", "[1]", R"([{"versionCode":"x"}])"}) {
    auto got = FirebaseVersionSuggestionsGetter::Parse(broken);
    ASSERT_TRUE(got) << broken;
    EXPECT_TRUE(got->empty()) << broken;
  }
  EXPECT_FALSE(log.From("json 파싱에 실패했습니다 : {bad").empty());
  EXPECT_EQ(FirebaseVersionSuggestionsGetter::Parse(""), std::nullopt);
  EXPECT_EQ(FirebaseVersionSuggestionsGetter::Parse("null"), std::nullopt);
}

// Supplies the installed build number. The version text comes from the application settings
// instead, so Start() has to set both for the local version to be consistent.
class LocalCode : public NativeInterfaceBase {
 public:
  explicit LocalCode(int code) : code_(code) {}
  int GetBundleVersionCode() override { return code_; }

 private:
  int code_;
};

// With the store at 125, the first entry wins by priority 3 over 1. Only a cheat run can reach the
// third, whose priority 5 makes it mandatory.
constexpr const char* kThree =
    R"([{"semanticVersion":"1.2.3","versionCode":123,"updatePriority":3},)"
    R"({"semanticVersion":"1.2.5","versionCode":125,"updatePriority":1},)"
    R"({"semanticVersion":"1.3.0","versionCode":130,"updatePriority":5,"message":"big"}])";

// One run: app 1.2.0 (120), store 125 answering at once, the three suggestions above.
struct CheckSetup {
  std::string version = "1.2.0";
  int code = 120;
  // Left unset, it makes the scripted store answer with an error instead of a version.
  std::optional<int> store = 125;
  double storeAfter = 0;
  std::string suggestions = kThree;
  std::string settings = "{}";
  bool cloudOk = true;
  bool cheat = false;
};

// The folder and its preference file live as long as the fixture, while each Start() replaces the
// world. That is how a later run in the same test sees the version kept by an earlier one.
class StoreUpdateCheckTest : public ::testing::Test {
 protected:
  std::filesystem::path root = testutil::TempFolder("storeupdate");
  testutil::LogCapture log;
  std::unique_ptr<engine::World> world;
  std::vector<testutil::SentEvent> events;
  // Game time of the last completion on the current world's clock, unset while no callback has
  // come.
  std::optional<double> completedAt;
  int completions = 0;

  StoreUpdateCheckTest() { std::ofstream(root / "zarnplatform.configuration") << testutil::kGoogleConfig; }
  // The world goes first, because its preference file lies in the folder that is deleted next.
  ~StoreUpdateCheckTest() override {
    world.reset();
    std::filesystem::remove_all(root);
  }

  // A new world on the same preference store, set up and started before frame 1.
  void Start(const CheckSetup& r) {
    // The old world ends before the records are cleared, so nothing it does on its way out is
    // counted for the new run.
    world.reset();
    events.clear();
    completedAt.reset();
    completions = 0;
    engine::World::Options o;
    o.resourcesRoot = root;
    o.prefsPath = root / "prefs.db";
    world = std::make_unique<engine::World>(o);
    engine::Application::Settings().version = r.version;
    NativeInterface::SetImpl(std::make_shared<LocalCode>(r.code));
    ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(r.settings);
    // Sets bit 27 and keeps the other bits of the user level. The check then accepts targets above
    // the store version.
    if (r.cheat) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));
    auto& store = sdk::android::AppUpdateManager::Current();
    store.availableVersionCode = r.store;
    store.answerAfterSeconds = r.storeAfter;
    sdk::cloud::RemoteConfig::Published()["version_suggestions"] = r.suggestions;
    sdk::cloud::CloudSdk::Current().check =
        r.cloudOk ? sdk::cloud::CloudSdk::Check::Available : sdk::cloud::CloudSdk::Check::Unavailable;
    AnalyticsHelper::AddSender(std::make_shared<testutil::RecordingSender>(ANALYTICS_TYPE::FIREBASE, &events));
    // Registered before the check starts, so the count covers its whole life. A failed check
    // leaves it at 0.
    StoreUpdateChecker::AddCallback([this](const auto&) {
      ++completions;
      completedAt = world->clock().timeAsDouble();
    });
    // None of these start-up calls ticks the world. Results arrive only once Seconds() runs
    // frames, which lets a test ask questions while the check is still open.
    ZarnPlatform::FirebaseInitializer::BeforeSceneLoad();
    Ombrix::Platform::InitBAAS().Invoke();
    StoreUpdateChecker::Initialize().Forget();
  }
  // Runs 60 frames per second, rounded to the nearest frame so that a product just under a whole
  // number loses none: 4.9 s is 294 ticks and 0.2 s is 12.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world->Tick(1.0f / 60);
  }
  // The store update events that reached the senders.
  bool Reported() {
    for (auto& e : events)
      if (e.name.rfind("storeupdate_", 0) == 0) return true;
    return false;
  }
  // Returns the parameter values of the first event with this name, in the order they were sent
  // and without their keys, or an empty list if there is none.
  std::vector<std::string> Values(const std::string& event) {
    for (auto& e : events)
      if (e.name == event) {
        std::vector<std::string> out;
        for (auto& [k, v] : e.params) out.push_back(v);
        return out;
      }
    return {};
  }
};

TEST_F(StoreUpdateCheckTest, ChoosesReportsAndAnswersTheGetters) {
  Start({});
  auto need = StoreUpdateChecker::IsNeedUpdateAsync(5);
  EXPECT_FALSE(StoreUpdateChecker::IsNeedUpdate()) << "nothing ends inside the start";
  Seconds(1);
  ASSERT_TRUE(need.IsDone());
  EXPECT_TRUE(need.Result());
  EXPECT_FALSE(StoreUpdateChecker::IsProgressing());
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(StoreUpdateChecker::GetVersionSuggestion());
  EXPECT_EQ(StoreUpdateChecker::GetVersionSuggestion()->semanticVersion, "1.2.3");
  // The local and suggested versions show text and code, while the store shows its bare code. The
  // message is empty because the chosen entry, 1.2.3, carries none.
  EXPECT_EQ(Values("storeupdate_custom"),
            (std::vector<std::string>{"isNeeded : True", "isTimeOut : False",
                                      "localVer : Version: 1.2.0, BundleVersionCode: 120", "storeVer : 125",
                                      "suggestVer : Version: 1.2.3, BundleVersionCode: 123",
                                      "suggestPriority : Recommended", "suggestMsg : "}));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(StoreUpdateChecker::LastVersionKey)) << "not mandatory";

  int late = 0;
  // Adds 1 for a call with a suggestion and 100 for one without, so a total of 1 proves both a
  // single call and a filled value.
  StoreUpdateChecker::AddCallback([&](const auto& s) { late += s ? 1 : 100; });
  EXPECT_EQ(late, 1) << "after the end: called at once";
  EXPECT_EQ(completions, 1) << "earlier subscribers are not called again";

  // The first true answer uses up the need: the plain and the waiting queries also turn false
  // after it.
  EXPECT_TRUE(StoreUpdateChecker::IsNeedUpdateOnce());
  EXPECT_FALSE(StoreUpdateChecker::IsNeedUpdateOnce());
  EXPECT_FALSE(StoreUpdateChecker::IsNeedUpdate());
  auto again = StoreUpdateChecker::IsNeedUpdateAsync(5);
  ASSERT_TRUE(again.IsDone()) << "no frame waits once the check has ended";
  EXPECT_FALSE(again.Result());
}

// The key holds the version installed when a mandatory update was chosen, not the target. The next
// run is 1.2.1 and finds "1.2.0" stored, so it reports a completed update and removes the key.
TEST_F(StoreUpdateCheckTest, MandatoryVersionIsKeptAndReportedByTheNextGoodCheck) {
  Start({.cheat = true});
  Seconds(1);
  ASSERT_TRUE(StoreUpdateChecker::GetVersionSuggestion());
  EXPECT_EQ(StoreUpdateChecker::GetVersionSuggestion()->GetUpdatePriority(), UpdatePriority::MustImmediately);
  EXPECT_EQ(engine::PlayerPrefs::GetString(StoreUpdateChecker::LastVersionKey), "1.2.0");
  // Writes the preferences out before the next Start() destroys this world and opens the same file
  // again.
  engine::PlayerPrefs::Save();

  Start({.version = "1.2.1", .code = 121, .suggestions = "{broken"});  // still a good check
  Seconds(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(StoreUpdateChecker::GetVersionSuggestion(), std::nullopt);
  EXPECT_EQ(Values("storeupdate_didupdated"), (std::vector<std::string>{"True", "1.2.1"}));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(StoreUpdateChecker::LastVersionKey));
}

TEST_F(StoreUpdateCheckTest, FailedChecksStayProgressingWithoutReportOrCallback) {
  struct Case {
    const char* name;
    CheckSetup run;
    const char* logged;
  };
  const Case cases[] = {
      {"empty remote text", {.suggestions = ""}, "StoreUpdateChecker Exception: "},
      {"null remote text", {.suggestions = "null"}, "StoreUpdateChecker Exception: "},
      {"a target without x.y.z", {.suggestions = R"([{"semanticVersion":"next","versionCode":130}])"},
       "StoreUpdateChecker Exception: "},
      {"store answers after the 5 s default", {.storeAfter = 5.5}, "StoreUpdateChecker Exception: The operation was canceled."},
      {"a time-out setting of 0 is the default", {.storeAfter = 5.5, .settings = R"({"StoreupdateTimeoutSeconds":0})"},
       "StoreUpdateChecker Exception: The operation was canceled."},
  };
  for (const auto& c : cases) {
    Start(c.run);
    auto need = StoreUpdateChecker::IsNeedUpdateAsync(5);
    // Outlasts both the store answer at 5.5 s and the waiter's own 5 s, so a late answer that
    // still completed the check would show up here.
    Seconds(8);
    EXPECT_TRUE(StoreUpdateChecker::IsProgressing()) << c.name;
    EXPECT_EQ(completions, 0) << c.name;
    EXPECT_FALSE(Reported()) << c.name;
    ASSERT_TRUE(need.IsDone()) << c.name;
    // The check never ends in these cases, so the waiter is released by its own time-out and
    // answers false.
    EXPECT_FALSE(need.Result()) << c.name;
    EXPECT_FALSE(log.From(c.logged).empty()) << c.name;
  }
}

TEST_F(StoreUpdateCheckTest, TimeOutSettingAndStartUpSwitch) {
  Start({.storeAfter = 5.5, .settings = R"({"StoreupdateTimeoutSeconds":6})"});
  Seconds(8);
  EXPECT_EQ(completions, 1) << "a setting above 0 replaces the 5 s";
  ASSERT_TRUE(completedAt);
  // The tolerance of 0.05 s equals three frames at 60 per second.
  EXPECT_NEAR(*completedAt, 5.5, 0.05);

  // With automatic start off the check counts as in progress although it was never begun, so a
  // waiter cannot return early. The two steps reach 294 and then 306 frames, on either side of 5
  // s.
  Start({.settings = R"({"storeupdatechecker_autoinit":false})"});
  auto need = StoreUpdateChecker::IsNeedUpdateAsync(5);
  Seconds(4.9);
  EXPECT_FALSE(need.IsDone());
  Seconds(0.2);
  ASSERT_TRUE(need.IsDone()) << "waits out its time-out in game time";
  EXPECT_FALSE(need.Result());
  EXPECT_TRUE(StoreUpdateChecker::IsProgressing());
  EXPECT_EQ(sdk::android::AppUpdateManager::Current().requests, 0) << "nothing runs";
}

// When the store fails, the app's own 1.2.0 becomes the upper bound. A target must also lie above
// 1.2.0, so no entry can qualify, yet the check completes and reports.
TEST_F(StoreUpdateCheckTest, StoreErrorStandsInWithTheAppVersionAndCloudFailureGivesNoList) {
  Start({.store = std::nullopt});
  Seconds(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Values("storeupdate_custom").at(3), "storeVer : 1.2.0");
  EXPECT_EQ(StoreUpdateChecker::GetVersionSuggestion(), std::nullopt) << "no target is at most 1.2.0";

  // An unavailable cloud counts as an empty list, unlike an empty remote text, which fails the
  // check.
  Start({.cloudOk = false});
  Seconds(1);
  EXPECT_EQ(completions, 1) << "an empty list ends well";
  EXPECT_EQ(StoreUpdateChecker::GetVersionSuggestion(), std::nullopt);
}

// Automatic start is off so that the getter list can be changed before the check is begun by hand.
TEST_F(StoreUpdateCheckTest, MissingGetterEndsTheCheckWithWarnings) {
  Start({.settings = R"({"storeupdatechecker_autoinit":false})"});
  StoreUpdateChecker::StoreGetterTypes().clear();
  StoreUpdateChecker::InitializeAsync().Forget();
  // No frame has run yet: without a getter the check gives up inside the call, and it leaves the
  // way open for another attempt.
  EXPECT_FALSE(StoreUpdateChecker::IsProgressing());
  EXPECT_FALSE(log.From("StoreVersionGetter is null! Please check!").empty());
  EXPECT_EQ(completions, 0);
  Seconds(0.5);
  EXPECT_FALSE(Reported());

  // Two getters of the same kind draw a warning about the second, but the check still completes
  // once.
  StoreUpdateChecker::StoreGetterTypes() = {
      [] { return std::make_shared<ZarnModule::StoreUpdateGoogleStore::GooglePlayStoreVersionGetter>(); },
      [] { return std::make_shared<ZarnModule::StoreUpdateGoogleStore::GooglePlayStoreVersionGetter>(); }};
  StoreUpdateChecker::InitializeAsync().Forget();
  EXPECT_FALSE(log.From("StoreVersionGetter already set: previous: GooglePlayStoreVersionGetter, new: "
                        "GooglePlayStoreVersionGetter").empty());
  Seconds(1);
  EXPECT_EQ(completions, 1);
}

}  // namespace
