// The season's scene components (template holders, the countdown, the theme switch's look, the
// developer list, the offer-bound object) and the season's offer and pop-up rules.
#include "live/season/season_components.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_kit.h"
#include "presentation/director/scene.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

// Dates are month and day without a year, so "1215" to "0110" runs across New Year. The three
// EvPopup lists are matched by position. The pop-up test shows the call types: 0 once, 1 daily, 2
// monthly, 3 on every check. The second season has an empty EventName and no linear flag, which
// covers those fallbacks.
constexpr const char* kAsset = R"({"events": [
  {"name": "Christmas", "GUID": "x", "StartTime": "1201", "EndTime": "1231", "Info": {"EventName": "Xmas",
    "IsStepIAPLinear": true,
    "StepIAPList": [{"ItemName": "step0"}, {"ItemName": "step1"}],
    "NormalIAPList": [{"ItemName": "plain"}, {"ItemName": "featured", "ShouldShowPopup": true, "HasPeriod": true,
                       "StartDate": "1215", "EndDate": "0110"}],
    "SaleIAPList": [{"BeforeIAPKey": "coins", "AfterIAPKey": "coins_sale", "HasPeriod": true,
                     "StartDate": "1224", "EndDate": "1226"},
                    {"BeforeIAPKey": "hints", "AfterIAPKey": "hints_sale"}],
    "EvPopupNameList": ["Daily", "Once", "Monthly", "Always", "Late", "NewIAPPopup"],
    "EvPopupDateList": ["1201/1231", "1201/1231", "1201/1231", "1201/1231", "1230/1231", "1201/1231"],
    "EvPopupCallTypeList": [1, 0, 2, 3, 3, 3]}},
  {"name": "Plain", "GUID": "p", "StartTime": "0101", "EndTime": "0105", "Info": {"EventName": "",
    "StepIAPList": [{"ItemName": "only"}, {"ItemName": "second"}]}}]})";

// The object at a "/" path below `root`.
engine::GameObject* Below(engine::GameObject* root, const std::string& path) {
  // Takes one name per turn: "frame/icon" looks up "frame", then "icon" below it. A missing name
  // ends the walk with null. The break after the last name is needed because npos + 1 wraps to 0
  // and would start the path again.
  engine::GameObject* go = root;
  size_t from = 0;
  while (go && from <= path.size()) {
    const size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    auto* t = go->transform().Find(name);
    go = t ? t->gameObject() : nullptr;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return go;
}

// Runs each test on its own resource directory, holding a small season asset, and its own
// preference file, so neither the shipped seasons nor stored pop-up times affect the results.
class SeasonComponentsTest : public ::testing::Test {
 protected:
  SeasonComponentsTest() {
    dir_ = fs::temp_directory_path() / ("season_components_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "SeasonEvent");
    // The temporary stream closes at the end of this statement, so the asset is complete on disk
    // before the world that reads it is made.
    std::ofstream(dir_ / "SeasonEvent" / "Manager.json") << kAsset;
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world = std::make_unique<engine::World>(o);
    // Has to run before Build, which creates season components by the type names in the scene
    // text.
    RegisterSeasonTypes();
  }
  ~SeasonComponentsTest() override {
    // The world is released before the directory that holds its preference file is removed.
    world.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void At(const std::string& now) {
    world->clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  // The season of that time, chosen as at start-up.
  SeasonEventManager& Season(const std::string& now) {
    // The clock is set first because Init picks the season from the current date. Later calls
    // reuse the same manager object, so a reference taken earlier then shows the newly chosen
    // season.
    At(now);
    SeasonEventManager::Init();
    return SeasonEventManager::Instance();
  }
  engine::GameObject* Build(const std::string& text) {
    std::string error;
    auto scene = engine::SceneDescription::Parse("test", text, &error);
    // Expected and not asserted, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. Callers get null when the text does not parse.
    EXPECT_TRUE(scene) << error;
    return scene ? scene->Build(*world).back() : nullptr;
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world;
};

// A template with a themed icon: the Christmas entry recolours it, another season's entry would
// hide it.
constexpr const char* kTemplate = R"({"objects": [{"name": "tile", "active": false, "components": [
    {"type": "TemplateHolder", "ActivationTypeList": [0, 0],
     "Hierarchy": [{"EventGUID": "x", "Path": "frame/icon", "Info": {"TypeEnum": 0, "Scale": [2, 2, 1]}},
                   {"EventGUID": "p", "Path": "frame/icon", "Info": {"TypeEnum": 0, "ActiveSelf": false}}]}],
  "children": [{"name": "frame", "children": [{"name": "icon", "components": [{"type": "SpriteRenderer", "sprite": "gem"}]}]}]}]})";

TEST_F(SeasonComponentsTest, TemplateCopiesAreThemedOnlyWhileTheSwitchIsOn) {
  auto& m = Season("2026-12-10 10:00:00");
  // The template is built inactive, so theming waits until a copy is activated.
  engine::GameObject* tmpl = Build(kTemplate);
  ASSERT_TRUE(tmpl);
  // With the switch value at 1 the copy keeps its own scale and no callback runs; with 0 the
  // Christmas entry doubles x and y and the callback runs once.
  struct Case {
    int ignore;
    engine::Vector3 scale;
    int callbacks;
  } cases[] = {{1, {1, 1, 1}, 0}, {0, {2, 2, 1}, 1}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", c.ignore);
    // The saved settings pile up across applications, so they are emptied to count this case
    // alone.
    m.previousSettings.clear();
    int calls = 0;
    // Set on the template but counted through the copy, which shows that cloning carries the
    // callback along.
    tmpl->GetComponent<TemplateHolder>()->ApplyCallback = [&calls] { ++calls; };
    engine::GameObject* copy = engine::Instantiate(tmpl);
    copy->SetActive(true);
    auto* holder = copy->GetComponent<TemplateHolder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Children().size(), 3u) << "the holder and the two below it";
    engine::GameObject* icon = Below(copy, "frame/icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->transform().localScale, c.scale) << "switch off: " << c.ignore;
    // The entry for "p" has the same path and would switch the icon off. An active icon means
    // entries are filtered by the current season's GUID.
    EXPECT_TRUE(icon->activeSelf()) << "the other season's entry stays out";
    EXPECT_EQ(calls, c.callbacks);
    // One earlier state is kept per applied entry, for a later revert to restore.
    EXPECT_EQ(m.previousSettings.size(), static_cast<size_t>(c.callbacks));
    // A holder adds itself at the end of the manager's list when it wakes.
    EXPECT_EQ(m.TemplateHolderList.back().Get(), holder);
    world->DestroyImmediate(copy);
    // The list must not lead to a destroyed holder. DestroyImmediate makes this visible without a
    // frame in between, and the old pointer is just compared, not read through.
    EXPECT_TRUE(std::none_of(m.TemplateHolderList.begin(), m.TemplateHolderList.end(),
                             [&](const auto& h) { return h.Get() == holder; }));
  }
}

TEST_F(SeasonComponentsTest, ApplyingWithTemplatesReachesLiveHoldersAndTheStepParityShowsEntries) {
  auto& m = Season("2026-12-10 10:00:00");
  PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 1);
  // ActivationTypeList is matched with Hierarchy by position: 1 stands for the odd step, 2 for the
  // even one and 0 for no condition.
  engine::GameObject* tile = Build(R"({"objects": [{"name": "tile", "components": [
    {"type": "TemplateHolder", "ActivationTypeList": [1, 2, 0],
     "Hierarchy": [{"EventGUID": "x", "Path": "odd", "ShouldIgnoreToggle": 1, "Info": {"TypeEnum": 0}},
                   {"EventGUID": "x", "Path": "even", "ShouldIgnoreToggle": 1, "Info": {"TypeEnum": 0}},
                   {"EventGUID": "x", "Path": "always", "Info": {"TypeEnum": 0, "Scale": [3, 3, 3]}}]}],
    "children": [{"name": "odd"}, {"name": "even"}, {"name": "always"}]}]})");
  auto* holder = tile->GetComponent<TemplateHolder>();
  auto* always = Below(tile, "always");
  EXPECT_EQ(always->transform().localScale, (engine::Vector3{1, 1, 1})) << "switch off when made";
  PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 0);
  // Changing the preference does not theme anything by itself; this call reaches the holders that
  // are already alive.
  SeasonEventManager::ApplyEvent(nullptr, true, true);
  EXPECT_EQ(always->transform().localScale, (engine::Vector3{3, 3, 3}));
  // The revert puts back the scale recorded when the entry was applied.
  SeasonEventManager::RevertEvent(nullptr, false);
  EXPECT_EQ(always->transform().localScale, (engine::Vector3{1, 1, 1}));

  bool isOn = true;
  // The flag is passed by reference and flipped by the call. True shows type 1 and hides type 2,
  // then comes back false, so a row of holders can share one flag and alternate.
  holder->ApplyActivationType(isOn);
  EXPECT_TRUE(Below(tile, "odd")->activeSelf());
  EXPECT_FALSE(Below(tile, "even")->activeSelf());
  EXPECT_FALSE(isOn);
  holder->ApplyActivationType(isOn);
  EXPECT_FALSE(Below(tile, "odd")->activeSelf());
  EXPECT_TRUE(Below(tile, "even")->activeSelf());
  EXPECT_TRUE(isOn);
  // Without a season the call returns before flipping, so the flag keeps the true left by the call
  // above.
  Season("2026-06-01 10:00:00");
  holder->ApplyActivationType(isOn);
  EXPECT_TRUE(isOn) << "no season: nothing set";
}

// Builds viewers for the countdown tests. The label is computed as the viewer is made, so the
// season and the clock have to be set beforehand.
class CountdownTest : public SeasonComponentsTest {
 protected:
  CustomDDayViewer* Viewer() {
    engine::GameObject* go = Build(R"({"objects": [{"name": "dday", "components": [
      {"type": "TextMesh", "text": ""}, {"type": "CustomDDayViewer"}]}]})");
    return go->GetComponent<CustomDDayViewer>();
  }
  std::string Label(CustomDDayViewer* v) { return v->gameObject()->GetComponent<engine::TextMesh>()->text; }
};

TEST_F(CountdownTest, ShowsDaysOrTimeLeftToTheLastSecondOfTheSeason) {
  // The season ends on 31 December at 23:59:59. Three full days or more are shown as whole days,
  // rounded down: 27 December at noon leaves 4 days and 12 hours less a second, so "4 Days".
  // Exactly three days still reads "3 Days"; one second less switches to hours, "71:59:59".
  struct Case {
    const char* now;
    const char* label;
  } cases[] = {{"2026-12-30 12:00:00", "35:59:59"}, {"2026-12-27 12:00:00", "4 Days"},
               {"2026-12-26 21:59:59", "5 Days"},   {"2026-12-29 00:00:00", "71:59:59"},
               {"2026-12-28 23:59:59", "3 Days"},   {"2026-12-31 23:59:59", "00:00:00"}};
  for (const auto& c : cases) {
    Season(c.now);
    auto* v = Viewer();
    EXPECT_EQ(Label(v), c.label) << c.now;
    world->DestroyImmediate(v->gameObject());
  }
  Season("2026-06-01 12:00:00");
  EXPECT_EQ(Label(Viewer()), "ERR:NULL") << "no season";
}

TEST_F(CountdownTest, RefreshesEverySecondInTimeModeAndDailyInDayMode) {
  Season("2026-12-30 12:00:00");
  auto* v = Viewer();
  // Half a second is below the refresh interval, so the label stands still; the second half
  // completes it. Tick also moves the world's clock, which is why the label drops by one.
  world->Tick(0.5f);
  EXPECT_EQ(Label(v), "35:59:59");
  world->Tick(0.5f);
  EXPECT_EQ(Label(v), "35:59:58");

  // Five days less a second are left here, which puts the new viewer in day mode.
  Season("2026-12-27 00:00:00");
  auto* days = Viewer();
  const double left = days->LeftSeconds;
  At("2026-12-27 23:59:59");
  // A zero tick runs the update without moving the clock, so the time is exactly the one set
  // above: 86399 seconds after the last refresh.
  world->Tick(0);
  EXPECT_EQ(days->LeftSeconds, left) << "less than a day since the last refresh";
  At("2026-12-28 00:00:00");
  world->Tick(0);
  // One more second makes a full day, and the refresh takes off exactly 86400. Four days less a
  // second remain, shown as "3 Days".
  EXPECT_EQ(days->LeftSeconds, left - 86400);
  EXPECT_EQ(Label(days), "3 Days");
}

TEST_F(CountdownTest, TheEndCallbackRunsOnceUntilTimeIsLeftAgain) {
  Season("2026-12-31 23:59:58");
  auto* v = Viewer();
  int ends = 0;
  v->TimerEndCallback = [&ends] { ++ends; };
  // Three seconds of frames from one second before the end: refreshes go on after zero is reached,
  // yet the callback must not repeat.
  for (int frame = 0; frame < 3 * 60; ++frame) world->Tick(1.0f / 60);
  EXPECT_EQ(Label(v), "00:00:00");
  EXPECT_EQ(ends, 1);
  // An hour more: time is left at the next refresh, and the end runs the callback again.
  v->DueDate = v->DueDate.AddSeconds(3600);
  world->Tick(1);
  // The clock stands at 00:00:02 on 1 January and the new due time is 00:59:59, which leaves 59
  // minutes 57 seconds.
  EXPECT_EQ(Label(v), "00:59:57");
  EXPECT_EQ(ends, 1);
  // One second past the new due time. Having seen time left in between, the viewer may call back
  // again.
  At("2027-01-01 01:00:00");
  world->Tick(0);
  EXPECT_EQ(Label(v), "00:00:00");
  EXPECT_EQ(ends, 2);
}

TEST_F(SeasonComponentsTest, OffersHoldInTheirPeriodAcrossNewYear) {
  // Both end dates belong to the period in full: it opens at the start of 15 December and holds
  // until the last second of 10 January.
  struct Case {
    const char* now;
    bool usable;
  } cases[] = {{"2026-12-20 10:00:00", true}, {"2026-12-14 23:59:59", false}, {"2027-01-02 10:00:00", true},
               {"2027-01-10 23:59:59", true}, {"2027-01-11 00:00:00", false}};
  // The season is chosen here once. Moving the clock into January later does not choose again, so
  // the Christmas offers can still be asked about after the season's own end.
  auto& m = Season("2026-12-10 10:00:00");
  // Picked by its ShouldShowPopup flag without regard to its period, which has not begun on 10
  // December. Callers must still ask CanUseIAP.
  const StepIAPSetting* featured = m.GetPopupShowIAP();
  ASSERT_TRUE(featured);
  EXPECT_EQ(featured->ItemName, "featured");
  EXPECT_FALSE(m.CanUseIAP(nullptr));
  EXPECT_TRUE(m.CanUseIAP(&m.CurrentEvent()->Info.NormalIAPList[0])) << "no period";
  for (const auto& c : cases) {
    At(c.now);
    EXPECT_EQ(m.CanUseIAP(featured), c.usable) << c.now;
  }
  // "coins" is on sale from 24 to 26 December. "hints" has no period and so holds all season, and
  // a key without a sale gives an empty string.
  At("2026-12-25 10:00:00");
  EXPECT_EQ(m.HasSale("coins"), "coins_sale");
  EXPECT_EQ(m.HasSale("hints"), "hints_sale");
  EXPECT_EQ(m.HasSale("gems"), "");
  // The first moment after the sale's last day, which itself counts in full.
  At("2026-12-27 00:00:00");
  EXPECT_EQ(m.HasSale("coins"), "") << "the sale is over";
}

TEST_F(SeasonComponentsTest, StepOffersAreLinearByIndexOrTheFirst) {
  auto& m = Season("2026-12-10 10:00:00");
  // In a linear season the target is the index into the step list; -1 and 2 lie outside the two
  // entries and give an empty key.
  const std::pair<int, const char*> linear[] = {{-1, ""}, {0, "step0"}, {1, "step1"}, {2, ""}};
  for (auto [target, key] : linear) EXPECT_EQ(m.GetCurrentStepIAPKey(target), key) << target;
  EXPECT_FALSE(m.IsStepIAPLeft());
  Season("2026-01-03 10:00:00");
  // This season is not linear, so the target is ignored and the first entry is returned, even for
  // -1 or 5.
  for (int target : {-1, 0, 5}) EXPECT_EQ(m.GetCurrentStepIAPKey(target), "only") << target;
  EXPECT_TRUE(m.IsStepIAPLeft());
  Season("2026-06-01 10:00:00");
  EXPECT_EQ(m.GetCurrentStepIAP(0), nullptr);
  EXPECT_EQ(m.GetPopupShowIAP(), nullptr);
  // This offer has no period and would be usable in its season, so the refusal comes from the
  // missing season alone.
  EXPECT_FALSE(m.CanUseIAP(&m.events[0].Info.NormalIAPList[0])) << "no season";
  EXPECT_EQ(m.HasSale("hints"), "");
}

TEST_F(SeasonComponentsTest, PopupsAreQueuedWhenDueByTheirRepeatKind) {
  auto& m = Season("2026-12-10 10:00:00");
  // The pop-ups queued at that time, seen by their stored times (each call is at a new time).
  auto queuedAt = [&](const char* now) {
    At(now);
    const char* names[] = {"Daily", "Once", "Monthly", "Always", "Late", "NewIAPPopup"};
    std::vector<std::string> stored;
    // The times are read before InitPopup so that a changed value marks a queued pop-up. The key
    // joins the event name, the pop-up name and a suffix, as in "Xmas_Daily_SHOWN_TIME".
    for (const char* name : names) stored.push_back(PlayerPrefs::GetString(SeasonEventManager::PopupShownKey("Xmas", name), ""));
    m.InitPopup();
    std::string due;
    for (size_t i = 0; i < stored.size(); ++i)
      if (PlayerPrefs::GetString(SeasonEventManager::PopupShownKey("Xmas", names[i]), "") != stored[i])
        due += std::string(due.empty() ? "" : ",") + names[i];
    return due;
  };
  // The featured offer is out of its period before 15 December: its pop-up waits.
  EXPECT_EQ(queuedAt("2026-12-10 10:00:00"), "Daily,Once,Monthly,Always");
  // Ten hours later on the same day "Daily" is spent for today, "Monthly" for December and "Once"
  // for good. "Late" has not reached its start on the 30th.
  EXPECT_EQ(queuedAt("2026-12-10 20:00:00"), "Always");
  EXPECT_EQ(queuedAt("2026-12-11 10:00:00"), "Daily,Always");
  // From 15 December the featured offer is usable, so its pop-up joins, although its own date
  // range has been open since the 1st.
  EXPECT_EQ(queuedAt("2026-12-16 10:00:00"), "Daily,Always,NewIAPPopup");
  EXPECT_EQ(queuedAt("2026-12-30 10:00:00"), "Daily,Always,Late,NewIAPPopup");
  EXPECT_EQ(PlayerPrefs::GetString("Xmas_Daily_SHOWN_TIME", ""), foundation::DateTime::Now().ToString());
}

TEST_F(SeasonComponentsTest, CheatRowsApplyAnySeasonByHand) {
  Season("2026-06-01 10:00:00");
  engine::GameObject* list = Build(R"({"objects": [{"name": "cheat", "components": [
      {"type": "CustomCheatCtrl", "nameText": "current", "rowParent": "rows", "rowTemplate": "row"}],
    "children": [{"name": "current", "components": [{"type": "TextMesh"}]}, {"name": "rows"},
                 {"name": "row", "active": false, "components": [{"type": "SpriteKitUIItem"}],
                  "children": [{"name": "label", "components": [{"type": "TextMesh"}]}]}]}]})");
  // The rows are made in the component's first frame, so nothing can be read before this tick.
  world->Tick(1.0f / 60);
  auto* cheat = list->GetComponent<CustomCheatCtrl>();
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // The "none" row comes first, then one row per season named by its index. A season with an empty
  // name is listed as "No Named".
  EXPECT_EQ(cheat->Report(), (Rows{{"none", "No Event"}, {"0", "Xmas"}, {"1", "No Named"}}));
  ASSERT_EQ(cheat->Rows().size(), 3u);
  // Rows are placed one unit apart going down, so the third sits at y = -2.
  EXPECT_EQ(cheat->Rows()[2].Get()->transform().localPosition, (engine::Vector3{0, -2, -1}));
  auto* current = Below(list, "current")->GetComponent<engine::TextMesh>();
  EXPECT_EQ(current->text, "No Event");
  // Row "1" applies the season with the empty name, so the label goes blank and does not read "No
  // Named" as the list does. "x" names no season, and the label is still blank after it. The June
  // date plays no part in a choice by hand.
  struct Step {
    const char* row;
    const char* season;
  } steps[] = {{"1", ""}, {"x", ""}, {"0", "Xmas"}, {"none", "No Event"}};
  auto& m = SeasonEventManager::Instance();
  for (const auto& s : steps) {
    // The click handler goes by the object's name, so a bare object with the right name can stand
    // for a row.
    engine::GameObject* row = world->CreateGameObject(s.row);
    cheat->OnClickTheme(row);
    world->Tick(1.0f / 60);
    EXPECT_EQ(current->text, s.season) << s.row;
    if (std::string(s.row) != "x") EXPECT_EQ(m.HasBeenApplying, std::string(s.row) != "none") << s.row;
  }
}

TEST_F(SeasonComponentsTest, TheOfferObjectHidesWithoutItsOfferAndStaysHidden) {
  Season("2026-12-20 10:00:00");
  engine::GameObject* badge = Build(R"({"objects": [{"name": "badge", "components": [{"type": "IAPConditionObjectCtrl"}]}]})");
  world->Tick(1.0f / 60);
  EXPECT_TRUE(badge->activeSelf()) << "the featured offer is on sale";
  At("2027-01-11 10:00:00");
  // 11 January is the first day outside the offer's period, and the check made in this frame
  // switches the object off.
  world->Tick(1.0f / 60);
  EXPECT_FALSE(badge->activeSelf());
  At("2026-12-20 10:00:00");
  // An inactive object gets no updates, so it cannot notice that the offer is back; something else
  // would have to activate it.
  world->Tick(1.0f / 60);
  EXPECT_FALSE(badge->activeSelf()) << "never shown again";

  Season("2026-01-03 10:00:00");  // a season without a featured offer
  engine::GameObject* other = Build(R"({"objects": [{"name": "badge", "components": [{"type": "IAPConditionObjectCtrl"}]}]})");
  world->Tick(1.0f / 60);
  // Having no featured offer at all hides the object just as an expired one does.
  EXPECT_FALSE(other->activeSelf());
}

TEST_F(SeasonComponentsTest, ThemeSwitchDrawsItsState) {
  engine::GameObject* sw = Build(R"({"objects": [{"name": "switch", "components": [
      {"type": "ThemeToggleButtonCtrl", "bgSprite": "bg", "onOffSprite": "mark", "onObject": "on", "offObject": "off"}],
    "children": [{"name": "bg", "components": [{"type": "SpriteRenderer"}]},
                 {"name": "mark", "components": [{"type": "SpriteRenderer"}]}, {"name": "on"}, {"name": "off"}]}]})");
  auto* ctrl = sw->GetComponent<ThemeToggleButtonCtrl>();
  auto obj = [&](const char* n) { return Below(sw, n); };
  // Off uses the grey background at 0.9 of its size, on the purple one at full size. The scale is
  // set in both states, so switching back on restores it.
  struct Case {
    bool on;
    const char *bg, *mark;
    float scale;
  } cases[] = {{false, "btn_grey_l", "icn_off", 0.9f}, {true, "btn_purple", "on", 1}};
  for (const auto& c : cases) {
    ctrl->Toggle(c.on);
    EXPECT_EQ(obj("bg")->GetComponent<engine::SpriteRenderer>()->spriteName, c.bg);
    EXPECT_EQ(obj("bg")->transform().localScale, (engine::Vector3{c.scale, c.scale, c.scale}));
    EXPECT_EQ(obj("mark")->GetComponent<engine::SpriteRenderer>()->spriteName, c.mark);
    // Exactly one of the two objects is active in either state.
    EXPECT_EQ(obj("on")->activeSelf(), c.on);
    EXPECT_EQ(obj("off")->activeSelf(), !c.on);
  }
}

}  // namespace

namespace {

TEST_F(SeasonComponentsTest, AuthoringListsNameTheirEntriesInOrderAndTheSettingsAssetMayBeMissing) {
  // The second entry has no target and is kept, as a name is enough to be listed; the bare number
  // is not an object.
  engine::GameObject* root = Build(R"({"objects": [{"name": "lists", "components": [
      {"type": "SEMSubData", "ResourceList": [{"target": "logo", "name": "Logo", "description": "title art"},
                                              {"name": "Play"}, 7]}],
      "children": [{"name": "logo"}]}]})");
  ASSERT_TRUE(root);
  const auto* lists = root->GetComponent<SEMSubData>();
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->GetResourcePopup(), (std::vector<std::string>{"Logo", "Play"})) << "a non-object entry is skipped";
  // The target is written as a child's name and resolved to the object itself when the scene is
  // built.
  EXPECT_EQ(lists->ResourceList->front().target.Get(), Below(root, "logo"));
  EXPECT_TRUE(lists->GetTemplatePopup().empty()) << "a missing list names nothing";

  // The fixture writes no settings asset for this module. Instance still returns one lasting
  // object with found unset, and CurrentData gives an entry with an empty name, so callers test
  // the flag or the name and not a pointer.
  EXPECT_FALSE(SeasonEventModule::Instance().found);
  EXPECT_EQ(&SeasonEventModule::Instance(), &SeasonEventModule::Instance());
  EXPECT_TRUE(SeasonEventModule::CurrentData().name.empty());
}

}  // namespace
