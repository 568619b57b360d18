// The season module's asset, its selection by date and by choice, applying and reverting the
// season (its name and the scene objects it re-themes), and the clips it replaces.
#include "live/season/season_event_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "presentation/services/omb_sound.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, world and list of logged errors. Start has to run before At or
// Current, since both need a living world.
class SeasonEventTest : public ::testing::Test {
 protected:
  // The process id and the test name keep parallel runs apart. The SeasonEvent folder is made here
  // because an ofstream does not create folders: without it the asset would silently not be
  // written.
  SeasonEventTest() {
    dir_ = fs::temp_directory_path() / ("season_event_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "SeasonEvent");
    // Warnings and plain messages are dropped, so a test can count errors exactly. The sink holds
    // a pointer to this fixture and has to be cleared before the fixture dies.
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Error) errors.push_back(text);
    });
  }
  ~SeasonEventTest() override {
    // The world goes first because its preferences file lies in the folder removed below. The
    // error_code form of remove_all reports a failure without throwing, which matters inside a
    // destructor.
    world.reset();
    engine::Log::SetSink({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A world on the asset text (none: no asset) at the local time.
  void Start(const std::string& asset, const std::string& now) {
    // The stream is a temporary, so the file is flushed and closed before the world is built. An
    // empty text leaves an asset from an earlier Start in place.
    if (!asset.empty()) std::ofstream(dir_ / "SeasonEvent" / "Manager.json") << asset;
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    // Without this reset the new world would be built while the old one still lives, as
    // make_unique runs before the assignment releases the old pointer. Both would then share
    // prefs.db.
    world.reset();
    world = std::make_unique<engine::World>(o);
    At(now);
  }
  void At(const std::string& now) {
    // The text has to match kDateTimeFormat exactly, as the parse result is dereferenced without a
    // check.
    world->clock().SetUtcNow(
        foundation::ParseExactInvariant(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)->ToWallTime());
  }
  // Init runs before the query, so a test that has just moved the clock gets the answer for the
  // new time. A null current event becomes "none", which lets the tables compare plain text.
  static std::string Current() {
    SeasonEventManager::Init();
    const auto* s = SeasonEventManager::Instance().CurrentEvent();
    return s ? s->name : "none";
  }
  // Dates are month and day without a year. Christmas ends on a smaller date than it starts, so it
  // crosses New Year; March and Spring overlap from 15 to 31 March. March has no IsSelected, and
  // only Christmas has an EventName and a sound pair.
  static constexpr const char* kTwo = R"({"events": [
    {"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105", "IsSelected": true,
     "Info": {"EventName": "Xmas"}, "Sounds": [{"OriginSound": "main_BGM", "NewSound": "xmas_BGM"}]},
    {"name": "March", "GUID": "m", "StartTime": "0301", "EndTime": "0331"},
    {"name": "Spring", "GUID": "s", "StartTime": "0315", "EndTime": "0415", "IsSelected": true}]})";

  fs::path dir_;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> errors;
};

// Both ends of a period count, the last day up to 23:59:59: 5 January 23:59:59 is still Christmas
// and midnight after it is not. On 1 April March has ended, so Spring, hidden behind it until
// then, comes through.
TEST_F(SeasonEventTest, SelectsTheFirstSeasonWhosePeriodHoldsToday) {
  Start(kTwo, "2026-12-28 10:00:00");
  struct Case {
    const char* now;
    const char* season;
  } cases[] = {{"2026-12-28 10:00:00", "Christmas"}, {"2026-12-20 00:00:00", "Christmas"},
               {"2027-01-03 08:00:00", "Christmas"},  // the start moves to the previous December
               {"2027-01-05 23:59:59", "Christmas"}, {"2027-01-06 00:00:00", "none"},
               {"2026-03-31 23:59:58", "March"},     {"2026-04-01 00:00:00", "Spring"},
               {"2026-03-20 12:00:00", "March"},  // both hold: the one listed first
               {"2026-04-16 00:00:00", "none"}};
  for (const auto& c : cases) {
    // The world and the asset stay the same through the table, so the answer has to follow the
    // clock and not stick to the first choice.
    At(c.now);
    EXPECT_EQ(Current(), c.season) << c.now;
  }
  // Dates outside the listed periods are normal and must not be logged as errors.
  EXPECT_TRUE(errors.empty());
}

// With ShouldSelectByPeriod at 0 the GUID in CurrentSelection decides. It names March, which lacks
// IsSelected, so the result is no season even though 28 December lies within Christmas.
TEST_F(SeasonEventTest, ByChoiceTakesOnlyASelectedSeasonOfThatGuid) {
  Start(R"({"ShouldSelectByPeriod": 0, "CurrentSelection": "m", "events": [
    {"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105", "IsSelected": true},
    {"name": "March", "GUID": "m", "StartTime": "0301", "EndTime": "0331"}]})",
        "2026-12-28 10:00:00");
  EXPECT_EQ(Current(), "none") << "March is not selectable, and the date does not count";
  // The choice is set on the live instance and has to survive the Init inside Current. The clock
  // then moves to June, outside the Christmas dates, to show that the period plays no part.
  SeasonEventManager::Instance().CurrentSelection = "x";
  At("2026-06-01 10:00:00");
  EXPECT_EQ(Current(), "Christmas");
}

// The empty text makes Start write no file, the other one writes a file that does not parse. Both
// have to end the same way.
TEST_F(SeasonEventTest, AMissingOrUnreadableAssetIsOneErrorAndNoSeason) {
  for (const char* asset : {"", "{not json"}) {
    errors.clear();
    // Start does not delete an old asset, so it is removed here; otherwise a leftover file could
    // stand in the way of the missing-asset case.
    fs::remove(dir_ / "SeasonEvent" / "Manager.json");
    Start(asset, "2026-12-28 10:00:00");
    EXPECT_EQ(Current(), "none") << asset;
    // Asked before the errors are counted, so the single error also shows that a second query does
    // not log the failure again.
    EXPECT_FALSE(SeasonEventManager::IsEventSeason());
    ASSERT_EQ(errors.size(), 1u) << asset;
    EXPECT_NE(errors[0].find("SeasonEvent/Manager"), std::string::npos) << errors[0];
  }
}

// Follows one season from applying to forgetting, with the preferences and the clip names as the
// visible results.
TEST_F(SeasonEventTest, ApplyRecordsTheSeasonAndClipsSwapWhileTheSwitchIsOn) {
  Start(kTwo, "2026-12-28 10:00:00");
  SeasonEventManager::Init();
  ASSERT_TRUE(SeasonEventManager::IsEventSeason());
  SeasonEventManager::ApplyEvent(nullptr, SeasonEventManager::IsToggleOn(), false);
  // The preference holds the EventName from Info, "Xmas", and not the entry's name "Christmas".
  EXPECT_EQ(engine::PlayerPrefs::GetString("Season Event"), "Xmas");
  EXPECT_TRUE(SeasonEventManager::Instance().HasBeenApplying);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "xmas_BGM");
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_bgm"), "main_bgm") << "exact names only";
  // The stored flag is the reverse of the switch: 1 means the season is ignored. Substitute obeys
  // it at once, with no new ApplyEvent in between.
  engine::PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 1);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "main_BGM") << "switch off";
  // Passing true also forgets the season: the preference key goes, and IsEventSeason turns false
  // although the clock still stands on 28 December. The scene test passes false and can apply the
  // same season again.
  SeasonEventManager::RevertEvent(nullptr, true);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Season Event"));
  EXPECT_FALSE(SeasonEventManager::IsEventSeason());
  // The switch is turned on again so that the unchanged clip name can be put down to the lack of a
  // season alone.
  engine::PlayerPrefs::SetInt("SHOULD_IGNORE_EVENT", 0);
  EXPECT_EQ(CustomOmbSoundHelper::Substitute("main_BGM"), "main_BGM") << "no season";
}

TEST_F(SeasonEventTest, MonthDayTextsAreReadWhateverTheCulture) {
  Start(kTwo, "2026-12-28 10:00:00");
  // In this culture 2026 is written 2569, so a date read or built through the current culture
  // would land in the wrong year and miss the period.
  engine::Application::Settings().cultureName = "th-TH";  // a Buddhist-era calendar
  EXPECT_EQ(Current(), "Christmas");
  At("2026-05-10 10:00:00");
  // The year comes from the clock, so "0704" in May 2026 is 4 July 2026 at midnight. The text has
  // to be a real day of that year: 2026 is no leap year, so "0229" gives no value, just like text
  // that is not digits.
  const auto d = SeasonEventManager::ChangeMMdd("0704");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(foundation::FormatInvariant(*d, foundation::kDateTimeFormat), "2026-07-04 00:00:00");
  EXPECT_FALSE(SeasonEventManager::ChangeMMdd("0229").has_value()) << "no such day in 2026";
  EXPECT_FALSE(SeasonEventManager::ChangeMMdd("12ab").has_value());
}

// The start and end are full dates built around the present time. In December the end belongs to
// the next year, in January the start belongs to the previous one, so both cases give the same
// period.
TEST_F(SeasonEventTest, ThePeriodOfTheCurrentSeasonRunsAcrossNewYear) {
  Start(kTwo, "2026-06-01 10:00:00");
  SeasonEventManager::Init();
  const auto text = [](bool isStart) {
    return foundation::FormatInvariant(SeasonEventManager::Instance().GetEventPeriod(isStart), foundation::kDateTimeFormat);
  };
  // 1 June lies in none of the three periods, and the clock's own time comes back, hour included,
  // in place of an empty date.
  EXPECT_EQ(text(true), "2026-06-01 10:00:00") << "no season: now";
  struct Case {
    const char *now, *start, *end;
  } cases[] = {{"2026-12-28 10:00:00", "2026-12-20 00:00:00", "2027-01-05 23:59:59"},
               {"2027-01-03 10:00:00", "2026-12-20 00:00:00", "2027-01-05 23:59:59"}};
  for (const auto& c : cases) {
    At(c.now);
    // Init is repeated after the clock moves, so that the season is chosen for the new date before
    // its period is read.
    SeasonEventManager::Init();
    EXPECT_EQ(text(true), c.start) << c.now;
    EXPECT_EQ(text(false), c.end) << c.now;
  }
}

// The clips the registry held before a season are remembered by the manager, and ExportAudio
// writes them back.
TEST_F(SeasonEventTest, TheFirstInitKeepsTheRegistrysClipsToPutBack) {
  // Written before Start so that the registry finds exactly one clip when it is first asked for
  // below.
  std::ofstream(dir_ / "OmbSoundSettings.json") << R"({"audioClips": [{"name": "main_BGM", "length": 2}]})";
  Start(kTwo, "2026-12-28 10:00:00");
  auto& registry = ZarnModule::OmbSound::OmbSound::Instance().audioClips;
  ASSERT_EQ(registry.size(), 1u);
  SeasonEventManager::Init();
  auto& m = SeasonEventManager::Instance();
  ASSERT_EQ(m.originAudioList.size(), 1u);
  // The entries are pointers, so this checks that the same clip is kept and not a copy of it.
  EXPECT_EQ(m.originAudioList[0], registry[0]);
  // Emptying the registry makes a second capture visible: if Init took the list again, the kept
  // one would shrink to nothing and the originals would be lost.
  registry.clear();
  SeasonEventManager::Init();
  EXPECT_EQ(m.originAudioList.size(), 1u) << "taken once";
  m.ExportAudio();
  ASSERT_EQ(registry.size(), 1u);
  EXPECT_EQ(registry[0]->name, "main_BGM");
}

// Scene objects of every kind the season changes, each marked by a holder.
constexpr const char* kThemed = R"({"collections": [{"name": "xmas", "sprites": ["red", "green", "blue"]}],
  "events": [{"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105", "Info": {"EventName": "Xmas"},
    "SceneObjects": [
      {"Path": "hub/deco", "Info": {"TypeEnum": 0, "ActiveSelf": true, "Scale": [2, 2, 1]}},
      {"Path": "hub/btn", "Info": {"TypeEnum": 1, "ImageCount": 3, "SpritePath": "xmas/red*xmas/green*xmas/blue",
        "SizeList": [[1, 1, 0], [2, 2, 0], [3, 3, 0]], "OffsetList": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]}},
      {"Path": "hub/label", "ShouldIgnoreToggle": 1,
       "Info": {"TypeEnum": 5, "Content": "Noel", "MaxChars": 4, "FontSize": 1.5}},
      {"Path": "hub/bg", "Info": {"TypeEnum": 4, "ImageTexture": "snow_bg", "Scale": [5, 5, 1]}},
      {"Path": "hub/lost", "Info": {"TypeEnum": 1, "ActiveSelf": false, "Scale": [3, 3, 1], "SpritePath": "nope/x",
        "SizeList": [[1, 1, 0]], "OffsetList": [[0, 0, 0]]}},
      {"Path": "hub/short", "Info": {"TypeEnum": 1, "ActiveSelf": false, "SpritePath": "xmas/red"}},
      {"Path": "hub/nowhere", "Info": {"TypeEnum": 0, "ActiveSelf": false}}
    ]}]})";

// Holds six of the seven paths in kThemed; hub/nowhere is left out on purpose of the binding
// check. Deco starts inactive so that activation shows, and the sprites named "keep" reveal a swap
// that should not have happened.
constexpr const char* kHub = R"({"objects": [{"name": "hub", "children": [
  {"name": "deco", "active": false, "components": [{"type": "SceneObjectDataHolder"}]},
  {"name": "btn", "position": [1, 2, 3], "components": [{"type": "SpriteRenderer", "sprite": "btn", "size": [4, 1]},
                                                         {"type": "SceneObjectDataHolder"}]},
  {"name": "label", "components": [{"type": "SpriteKitTextMesh", "text": "orig"}, {"type": "SceneObjectDataHolder"}]},
  {"name": "bg", "scale": [2, 2, 1], "components": [{"type": "SpriteRenderer", "sprite": "bg"},
                                                      {"type": "SceneObjectDataHolder"}]},
  {"name": "lost", "components": [{"type": "SpriteRenderer", "sprite": "keep"}, {"type": "SceneObjectDataHolder"}]},
  {"name": "short", "components": [{"type": "SpriteRenderer", "sprite": "keep"}, {"type": "SceneObjectDataHolder"}]}
]}]})";

// A snapshot of what a season can change on an object. The defaulted comparison covers every field
// exactly, so an unwanted change in one of them fails too. Without a sprite renderer or text the
// matching fields stay zero or empty.
struct Seen {
  bool active;
  engine::Vector3 scale, position, size;
  std::string sprite, text;
  bool operator==(const Seen&) const = default;
};

class SeasonSceneTest : public SeasonEventTest {
 protected:
  // Needs a started world. The season types are registered before the scene is built because kHub
  // names SceneObjectDataHolder as a component. The hub is then the newest root object.
  void Build() {
    RegisterSeasonTypes();
    std::string error;
    auto scene = engine::SceneDescription::Parse("hub", kHub, &error);
    ASSERT_TRUE(scene) << error;
    scene->Build(*world);
    hub = world->RootObjects().back();
  }
  // The name has to be a direct child in kHub, as the lookup is dereferenced unchecked. Inactive
  // children are found too, as with deco.
  engine::GameObject& Obj(const std::string& name) { return *hub->transform().Find(name)->gameObject(); }
  Seen Look(const std::string& name) {
    auto& go = Obj(name);
    Seen s{go.activeSelf(), go.transform().localScale, go.transform().localPosition, {}, {}, {}};
    if (auto* r = go.GetComponent<engine::SpriteRenderer>()) s.size = r->size, s.sprite = r->spriteName;
    if (auto* t = go.GetComponent<engine::TextMesh>()) s.text = t->text;
    return s;
  }
  // The names are listed by hand: an object added to kHub stays outside the restore checks until
  // it is added here.
  std::map<std::string, Seen> LookAll() {
    std::map<std::string, Seen> all;
    for (const char* name : {"deco", "btn", "label", "bg", "lost", "short"}) all[name] = Look(name);
    return all;
  }
  engine::GameObject* hub = nullptr;
};

// Entries name their kind by TypeEnum, and each kind uses different fields. Repeating the cycle
// shows that nothing drifts: the button's offset is added to its position, so an incomplete revert
// would pile up from round to round.
TEST_F(SeasonSceneTest, ApplyingChangesEachKindAndRevertRestoresAll) {
  Start(kThemed, "2026-12-28 10:00:00");
  Build();
  const auto before = LookAll();
  SeasonEventManager::Init();
  std::set<std::string> picked;
  // With three equally likely sprites, twelve rounds would all draw the same one about once in
  // 177,000 runs, so the check for two different picks after the loop is steady.
  for (int round = 0; round < 12; ++round) {
    errors.clear();
    SeasonEventManager::ApplyEvent(nullptr, true, false);
    // One saved state is kept for each bound object: seven entries less hub/nowhere, which has no
    // object.
    EXPECT_EQ(SeasonEventManager::Instance().previousSettings.size(), 6u) << "the unbound entry is skipped";
    EXPECT_EQ(Look("deco"), (Seen{true, {2, 2, 1}, {}, {}, "", ""}));
    const Seen btn = Look("btn");
    // The index ties the sprite to the size and offset in the same place of their lists. Green is
    // 1, so the size is 2 by 2 and the position (1, 2, 3) plus (0, 1, 0), which is (1, 3, 3). A
    // result of -1 means that the sprite was not replaced.
    const int k = btn.sprite == "red" ? 0 : btn.sprite == "green" ? 1 : btn.sprite == "blue" ? 2 : -1;
    ASSERT_NE(k, -1) << btn.sprite;
    picked.insert(btn.sprite);
    const engine::Vector3 offsets[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float side = static_cast<float>(k + 1);
    EXPECT_EQ(btn, (Seen{true, {1, 1, 1}, engine::Vector3{1, 2, 3} + offsets[k], {side, side, 0}, btn.sprite, ""}));
    // FontSize 1.5 shows up as a uniform scale of 1.5, not as a field of the text.
    EXPECT_EQ(Look("label"), (Seen{true, {1.5f, 1.5f, 1.5f}, {}, {}, "", "Noel"}));
    EXPECT_EQ(Look("bg"), (Seen{true, {2, 2, 1}, {}, {1, 1, 0}, "snow_bg", ""})) << "a texture swap keeps the scale";
    // A missing collection or sprite entry changes no sprite, the rest still happens.
    EXPECT_EQ(Look("lost"), (Seen{false, {3, 3, 1}, {}, {1, 1, 0}, "keep", ""}));
    // This entry has a valid sprite path but no size or offset list, so no sprite is set. Its
    // ActiveSelf still takes effect.
    EXPECT_EQ(Look("short"), (Seen{false, {1, 1, 1}, {}, {1, 1, 0}, "keep", ""}));
    // The errors come in the order of the entries, and the unbound hub/nowhere adds none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "No Collections - nope");
    EXPECT_NE(errors[1].find("hub/short"), std::string::npos) << errors[1];
    // Passing false keeps the season current, which lets the next round apply it again. The saved
    // states are used up, so that round records fresh ones.
    SeasonEventManager::RevertEvent(nullptr, false);
    EXPECT_EQ(LookAll(), before) << "round " << round;
    EXPECT_TRUE(SeasonEventManager::Instance().previousSettings.empty());
  }
  EXPECT_GE(picked.size(), 2u) << "alternatives are drawn at random";
}

// The label is the one entry with ShouldIgnoreToggle, so it keeps its seasonal look while the
// switch is off.
TEST_F(SeasonSceneTest, SwitchOffChangesOnlyMandatoryEntriesAndToggleReapplies) {
  Start(kThemed, "2026-12-28 10:00:00");
  Build();
  auto before = LookAll();
  SeasonEventManager::Init();
  SeasonEventManager::ApplyEvent(nullptr, false, false);
  // The expectation starts from the full snapshot, so a change to one of the other five objects
  // fails as well.
  auto expected = before;
  expected["label"] = Seen{true, {1.5f, 1.5f, 1.5f}, {}, {}, "", "Noel"};
  EXPECT_EQ(LookAll(), expected);
  SeasonEventManager::ToggleEvent(true, false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SHOULD_IGNORE_EVENT", -1), 0);
  EXPECT_TRUE(Look("deco").active);
  // Turning the switch off stores 1 and takes back the optional changes, while the label has to
  // look as it did after the first apply.
  SeasonEventManager::ToggleEvent(false, false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SHOULD_IGNORE_EVENT", -1), 1);
  EXPECT_EQ(LookAll(), expected);
  // The label has been themed more than once by now. It still has to return to "orig" at its first
  // scale, so a saved state must not be taken from an object that is already themed.
  SeasonEventManager::RevertEvent(nullptr, true);
  EXPECT_EQ(LookAll(), before);
  EXPECT_FALSE(SeasonEventManager::IsEventSeason());
}

// Binding fills Info.Self from the path. A path without a match leaves it null and does not
// disturb the other entries.
TEST_F(SeasonSceneTest, EntriesBindToTheFirstHolderOnTheirPath) {
  Start(kThemed, "2026-12-28 10:00:00");
  Build();
  std::vector<ResourcesHierarchy> list(2);
  list[0].Path = "hub/deco";
  list[1].Path = "hub/absent";
  SeasonEventManager::HandleObjectNoneError(list);
  EXPECT_EQ(list[0].Info.Self.Get(), &Obj("deco"));
  EXPECT_EQ(list[1].Info.Self.Get(), nullptr);
  EXPECT_EQ(SeasonEventManager::GetFullNameOfObject(&Obj("deco")), "hub/deco");
  EXPECT_EQ(SeasonEventManager::GetFullNameOfObject(nullptr), "");
  Obj("deco").GetComponent<SceneObjectDataHolder>()->DestroySelf();
  // Cleared by hand so that the second call has to search again. The object itself still exists at
  // hub/deco, which shows that the search goes by holders and not by objects.
  list[0].Info.Self = nullptr;
  SeasonEventManager::HandleObjectNoneError(list);
  EXPECT_EQ(list[0].Info.Self.Get(), nullptr) << "no holder there any more";
}

}  // namespace
