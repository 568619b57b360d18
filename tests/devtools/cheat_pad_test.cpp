// The tester overlay: its creation from the user level, the hold gestures, tabs and views from
// the pool, the elements' stored values, cheat buttons, and the game's adapters.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_manager.h"
#include "devtools/cheat/cheat_pad_elements.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "foundation/data/data_container.h"
#include "foundation/startup/profile.h"
#include "metagame/scene_types.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/fixtures/temp_files.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::InputEvent;
using engine::TouchPhase;
using Ombrix::Profile;
using ZarnModule::CheatPad::CheatPadObject;
using ZarnModule::CheatPad::NamedViewCreator;

// The level is tested for this one bit, not compared as a whole number: kCheat | 1 counts as
// flagged below, and 0 does not.
constexpr int kCheat = 1 << 27;
constexpr float kFrame = 0.125f;  // exact in binary: four frames are 0.5 s

// The resources folder is a parameter so that a test can start from an empty one. The world must
// exist before the pool object is put into it, and the pad manager comes last, once scene types
// and pool are in place. The overlay itself is not made here but on a later user level change.
std::unique_ptr<engine::World> MakeWorld(const fs::path& resources) {
  engine::World::Options o;
  o.resourcesRoot = resources;
  auto world = std::make_unique<engine::World>(o);
  engine::Screen::SetResolution(1080, 1920);
  metagame::RegisterSceneTypes();
  world->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  CheatPadManager::CreateCheatPadManager();
  return world;
}

class CheatPad : public ::testing::Test {
 protected:
  // Members are built in this order, so the log capture starts after the world and the pad manager
  // exist. Lines logged while they are set up are therefore not counted, and the creation line
  // that the first test counts comes from the user level change. On the way out the capture ends
  // before the world does.
  std::unique_ptr<engine::World> world = MakeWorld(fs::path(PP_SOURCE_DIR) / "assets/Resources");
  testutil::LogCapture log;

  CheatPadManager& Pad() { return CheatPadManager::Instance(); }
  // Null until a user level with the flag has made the overlay, so tests that use the result
  // directly must raise the level first.
  CheatPadObject* Object() { return Pad().GetCheatPadObject(); }
  // The events go in before the tick, so that this same tick sees them. Called without events it
  // is an idle frame, in which fingers or buttons already down stay down.
  void Frame(std::vector<InputEvent> events = {}) {
    engine::Input::Feed({events});
    world->Tick(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Spreads the fingers by id, 100 apart at the same height: id 0 lies at x 100, id 2 at x 300. A
  // press and its release must use the same id.
  static InputEvent Finger(int id, TouchPhase phase) { return InputEvent::TouchAt(id, phase, {100.0f * (id + 1), 300}); }
  // Titles in the order of the overlay's list, which is also the order of the tabs' indices in the
  // tests. Needs an existing overlay.
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (auto& info : Object()->cheatViewInfos) out.push_back(info.tab->title());
    return out;
  }
  // Counts the captured lines that hold the text. Each line adds 0 or 1, however often the text
  // occurs in it.
  int WarningsOf(const std::string& text) {
    int n = 0;
    for (auto& l : log.lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

// Goes through the overlay's life in order: absent without the flag, made once with it, and kept
// when the flag is gone. Each part relies on the state the one before has left.
TEST_F(CheatPad, FlagOnAUserLevelChangeMakesOneHiddenOverlayThatStays) {
  Profile::SetUserLv(0);
  EXPECT_FALSE(Object());
  // Without an overlay each of the three calls must end in a warning and not in a crash, hence the
  // count of 3.
  Pad().AddCheatPadView(std::make_shared<NamedViewCreator>("X", "CheatView"), "x", false);
  Pad().RemoveCheatPadView("x");
  Pad().CloseCheatPad();
  EXPECT_EQ(WarningsOf("CheatPadObject is null"), 3);

  Profile::SetUserLv(kCheat);
  // The second change still carries the flag but differs in value. It must find the overlay of the
  // first change and not make another.
  Profile::SetUserLv(kCheat | 1);
  ASSERT_TRUE(Object());
  EXPECT_EQ(Pad().createdCount(), 1);
  EXPECT_EQ(WarningsOf("<color=cyan>CreateCheatPadManager</color>"), 1);
  EXPECT_FALSE(Pad().IsActive()) << "made hidden";
  EXPECT_TRUE(world->IsDontDestroyOnLoad(Object()->gameObject()));

  CheatPadObject* seen = nullptr;
  // The callback runs inside the registration itself, so no further level change is needed to
  // learn of the overlay. In the next test the registration comes first and the callback waits for
  // the creation.
  Pad().RegisterOnCreateCheatPadObject([&](CheatPadObject* p) { seen = p; });
  EXPECT_EQ(seen, Object()) << "an existing overlay is handed over at once";

  Profile::SetUserLv(0);
  // Opening checks the user level again and not just whether there is an overlay.
  Pad().OpenCheatPad();
  EXPECT_TRUE(Object()) << "the overlay stays when the flag goes";
  EXPECT_FALSE(Pad().IsActive()) << "but no longer opens";
}

// Stands outside the fixture because it needs a world whose resources folder starts out empty.
TEST(CheatPadResource, MissingOverlayTemplateStoresNothingAndTheNextChangeRetries) {
  const fs::path dir = fixtures::FreshTestDir("cheat-pad-res");
  auto world = MakeWorld(dir);
  int raised = 0;
  // Registered before any overlay exists, so the count tells the failed attempt (still 0) from the
  // later success (1).
  CheatPadManager::Instance().RegisterOnCreateCheatPadObject([&](CheatPadObject*) { ++raised; });
  Profile::SetUserLv(kCheat);
  EXPECT_FALSE(CheatPadManager::Instance().GetCheatPadObject());
  EXPECT_EQ(raised, 0);
  // Supplies the overlay's template together with those for the tabs, the views and the cheat
  // button, so that the next attempt finds them.
  for (const char* name : {"CheatPadObject", "CheatPadTabView", "CheatView", "SolverView", "PlayRecordView", "CheatPadButton"})
    fs::copy_file(fs::path(PP_SOURCE_DIR) / "assets/Resources" / (std::string(name) + ".json"),
                  dir / (std::string(name) + ".json"));
  // Sets the same value as before. The setter must report this as a change too, or the failed
  // creation would not be tried again.
  Profile::SetUserLv(kCheat);
  EXPECT_TRUE(CheatPadManager::Instance().GetCheatPadObject());
  EXPECT_EQ(raised, 1);
  // The world goes first, since its resources root is the folder removed on the next line.
  world.reset();
  fs::remove_all(dir);
}

class CheatPadOpen : public CheatPad {
 protected:
  // The fixture's base has built the world by now, so the flag can create the overlay at once. One
  // idle frame follows, so that each test starts with an overlay that has been through a tick and
  // is still closed.
  CheatPadOpen() {
    Profile::SetUserLv(kCheat);
    Frame();
  }
};

// Each hold: the frames it lasts (of 0.125 s), and whether the pad is open after them.
TEST_F(CheatPadOpen, HoldsOpenThePadOnlyWithThreeFingersOrTheRightButtonOverHalfASecond) {
  // Press and release are kept apart so that the loop can hold in between for the wanted number of
  // frames. The first two cases differ in nothing but that number and pin the limit: 4 x 0.125 =
  // 0.5 s does not open the pad, 5 x 0.125 = 0.625 s does. The two-finger and left-button cases
  // last 1.5 s, to show that no length of theirs in this range helps.
  const struct {
    const char* what;
    std::vector<InputEvent> press, release;
    int frames;
    bool opens;
  } cases[] = {
      {"three fingers, exactly 0.5 s",
       {Finger(0, TouchPhase::Began), Finger(1, TouchPhase::Began), Finger(2, TouchPhase::Began)},
       {Finger(0, TouchPhase::Ended), Finger(1, TouchPhase::Ended), Finger(2, TouchPhase::Ended)}, 4, false},
      {"three fingers, longer",
       {Finger(0, TouchPhase::Began), Finger(1, TouchPhase::Began), Finger(2, TouchPhase::Began)},
       {Finger(0, TouchPhase::Ended), Finger(1, TouchPhase::Ended), Finger(2, TouchPhase::Ended)}, 5, true},
      {"two fingers", {Finger(0, TouchPhase::Began), Finger(1, TouchPhase::Began)},
       {Finger(0, TouchPhase::Ended), Finger(1, TouchPhase::Ended)}, 12, false},
      {"right button", {InputEvent::RightButtonAt(true, {500, 500})}, {InputEvent::RightButtonAt(false, {500, 500})}, 5, true},
      {"left button", {InputEvent::MouseAt(TouchPhase::Began, {500, 500})},
       {InputEvent::MouseAt(TouchPhase::Ended, {500, 500})}, 12, false},
  };
  // At scale 0 the game's time stands still, yet the results must be the same, so the hold has to
  // be measured in unscaled time.
  for (float scale : {1.0f, 0.0f}) {
    world->clock().SetTimeScale(scale);
    for (const auto& c : cases) {
      Frame(c.press);
      // The frame with the press is the first of the hold, hence one less here.
      Frames(c.frames - 1);
      EXPECT_EQ(Pad().IsActive(), c.opens) << c.what << " at time scale " << scale;
      // The release and two idle frames end the hold before the next case, and closing the pad
      // gives that case a closed start. Otherwise a case could pass on what the one before it left
      // behind.
      Frame(c.release);
      Frames(2);
      Pad().CloseCheatPad();
    }
  }
}

TEST_F(CheatPadOpen, OneHoldFiresOnceAndANewHoldOpensAgain) {
  Frame({InputEvent::RightButtonAt(true, {10, 10})});
  // With the press frame this makes five frames, 0.625 s, just over the limit.
  Frames(4);
  ASSERT_TRUE(Pad().IsActive());
  Pad().CloseCheatPad();
  // The button stays down for another 2.5 s, five times the limit. A detector that started over
  // after firing would open the pad again here.
  Frames(20);
  EXPECT_FALSE(Pad().IsActive()) << "held on after closing";
  Frame({InputEvent::RightButtonAt(false, {10, 10})});
  // The release one frame earlier is what arms the detector again. The new press then needs its
  // own full hold.
  Frame({InputEvent::RightButtonAt(true, {10, 10})});
  Frames(4);
  EXPECT_TRUE(Pad().IsActive());
  // Switched off while the button is still down. The release and a fresh hold of nine frames,
  // 1.125 s, must then have no effect.
  Pad().ActivateGestureDetector(false);
  Pad().CloseCheatPad();
  Frame({InputEvent::RightButtonAt(false, {10, 10})});
  Frame({InputEvent::RightButtonAt(true, {10, 10})});
  Frames(8);
  EXPECT_FALSE(Pad().IsActive()) << "detectors switched off";
}

TEST_F(CheatPadOpen, FirstOpeningAppendsTheBuiltInTabsAfterEarlierOnesAndShowsTheFirst) {
  // One creator is added twice under one key. Neither the creator nor the key has to be unique:
  // each call makes its own tab and view.
  auto mine = std::make_shared<NamedViewCreator>("Mine", "CheatView");
  Pad().AddCheatPadView(mine, "mine", false);
  Pad().AddCheatPadView(mine, "mine", false);
  Pad().OpenCheatPad();
  Frame();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Mine", "Mine", "Cheat", "Solver", "PlayRecord"}));
  // A reference to the overlay's own list, so the later size checks see each addition and removal
  // without fetching it again.
  auto& infos = Object()->cheatViewInfos;
  for (size_t i = 0; i < infos.size(); ++i) {
    EXPECT_EQ(infos[i].tab->toggle->isOn(), i == 0) << i;
    EXPECT_EQ(infos[i].view->activeSelf(), i == 0) << "only the first view is shown: " << i;
  }
  // Index 3 is the Solver tab. Nothing switches tab 0 off here, so turning one toggle on has to
  // turn off the one shown before and hide its view.
  infos[3].tab->toggle->SetIsOn(true);
  EXPECT_FALSE(infos[0].view->activeSelf());
  EXPECT_TRUE(infos[3].view->activeSelf());
  Pad().CloseCheatPad();
  Pad().OpenCheatPad();
  EXPECT_EQ(infos.size(), 5u) << "later openings add nothing";

  Pad().RemoveCheatPadView("unknown");
  EXPECT_EQ(infos.size(), 5u);
  // The built-in tabs were added without a key, and an absent key is a value to match like any
  // other. It takes those three and leaves both tabs keyed "mine".
  Pad().RemoveCheatPadView(std::nullopt);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Mine", "Mine"})) << "the absent key matches the built-in tabs";
  // One call removes every entry with the key, here both.
  Pad().RemoveCheatPadView("mine");
  EXPECT_TRUE(infos.empty());
}

TEST_F(CheatPadOpen, TabsSurviveASceneSwitchOfThePool) {
  Pad().OpenCheatPad();
  Frame();
  // The pool is cleared while the overlay still uses tabs and views from it. The entries must keep
  // live objects, and removing them afterwards must still work.
  Pool::Clear();
  Frame();
  ASSERT_EQ(Titles().size(), 3u);
  for (auto& info : Object()->cheatViewInfos) EXPECT_TRUE(info.view && info.tab);
  Pad().RemoveCheatPadView(std::nullopt);
  Frame();
  EXPECT_TRUE(Object()->cheatViewInfos.empty());
}

TEST_F(CheatPadOpen, AViewTheClosedPoolCannotGiveAddsNothingAndReturnsTheTab) {
  Pad().OpenCheatPad();
  Frame();
  // Taken before the failing call, so that a tab fetched for the new entry and not given back
  // would show as one more in use.
  const size_t tabsInUse = Pool::GetUsingItems("CheatPadTabView").size();
  // Drops earlier lines, so that the warning counted below comes from the failed addition.
  log.Clear();
  Pad().AddCheatPadView(std::make_shared<NamedViewCreator>("Ghost", "NoSuchView"), "ghost", false);
  Frame();
  EXPECT_EQ(Titles().size(), 3u);
  EXPECT_EQ(Pool::GetUsingItems("CheatPadTabView").size(), tabsInUse);
  EXPECT_GE(WarningsOf("\"NoSuchView\""), 1);
}

// A caller with two marked operations and one unmarked one.
struct Caller : ZarnModule::CheatPad::ICheatCaller {
  // Records which operation ran and in what order, so a button wired to the wrong operation shows
  // up.
  std::vector<std::string> calls;
  // The attribute is what marks an operation for a button; B has none and must not appear. The
  // functions capture this object by address, so it has to outlive its registration.
  std::vector<ZarnModule::CheatPad::CheatOperation> CheatOperations() override {
    return {{"A", ZarnModule::CheatPad::CheatAttribute{"Alpha"}, [this] { calls.push_back("A"); }},
            {"B", std::nullopt, [this] { calls.push_back("B"); }},
            {"C", ZarnModule::CheatPad::CheatAttribute{"Gamma"}, [this] { calls.push_back("C"); }}};
  }
};

TEST_F(CheatPadOpen, CheatViewShowsMarkedOperationsAsButtonsWhileShown) {
  using ZarnModule::CheatPad::CheatManager;
  using ZarnModule::CheatPad::CheatView;
  Caller caller;
  CheatManager::Instance().AddCheatButtons(&caller);
  CheatManager::Instance().AddCheatButtons(&caller);
  EXPECT_EQ(CheatManager::Instance().GetCheatInfos().size(), 2u) << "registered twice, one set";
  // One line for each marked operation, and still just two after the second registration, which
  // therefore does not go through the operations as new ones.
  EXPECT_EQ(log.From("attribute: "), (std::vector<std::string>{"attribute: Alpha", "attribute: Gamma"}));
  Pad().OpenCheatPad();
  Frame();
  // No tab was added before the first opening, so index 0 is the built-in Cheat tab.
  auto* view = Object()->cheatViewInfos[0].view->GetComponent<CheatView>();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->buttons.size(), 2u);
  EXPECT_EQ(view->buttons[1]->label(), "Gamma");
  // Runs the click handlers directly in place of a touch. Button 1 belongs to C and not to B,
  // because the unmarked operation takes no place in the list.
  for (auto& h : view->buttons[1]->button->onClick) h();
  EXPECT_EQ(caller.calls, (std::vector<std::string>{"C"}));
  // Selecting the Solver tab hides the cheat view, which must then return its buttons to the pool.
  // The pool is asked as well, since an empty list alone would not show that they went back.
  Object()->cheatViewInfos[1].tab->toggle->SetIsOn(true);
  Frame();
  EXPECT_TRUE(view->buttons.empty()) << "hidden: the buttons went back";
  EXPECT_TRUE(Pool::GetUsingItems("CheatPadButton").empty());
  // The caller is a local of this test, so it is taken out again before it goes.
  CheatManager::Instance().RemoveCheatButtons(&caller);
  EXPECT_TRUE(CheatManager::Instance().GetCheatInfos().empty());
}

// An element made inactive, set up, then woken (its creation step).
template <class E>
E* MakeElement(engine::World& world, const std::string& key, std::function<void(engine::GameObject*)> controls) {
  auto* go = world.CreateGameObject("element");
  // Inactive before the element is added, so that its creation step waits until the key and the
  // other fields are set. The test activates the object when they are.
  go->SetActive(false);
  go->AddComponent<engine::RectTransform>();
  // The controls come first, so that the element finds them when it wakes.
  controls(go);
  auto* e = go->AddComponent<E>();
  e->key = key;
  return e;
}

TEST_F(CheatPad, ElementsLoadStoredValuesAtCreationAndSaveOnlyWhenAsked) {
  using namespace ZarnModule::CheatPad;
  // Stored before the elements wake, because they read their values at creation. The value 2 shows
  // that a toggle takes more than just 1 as on.
  engine::PlayerPrefs::SetInt("t.on", 2);
  engine::PlayerPrefs::SetFloat("s.value", 2.5f);
  engine::PlayerPrefs::SetString("f.text", "17");
  auto* toggle = MakeElement<CheatPadToggle>(*world, "t.on", [](auto* go) { go->template AddComponent<engine::Toggle>(); });
  auto* slider = MakeElement<CheatPadSliderField>(*world, "s.value", [](auto* go) {
    // Both slider values of the test, 2.5 and 4, must lie within the range, so that they are not
    // cut off.
    go->template AddComponent<engine::Slider>()->maxValue = 5;
  });
  auto* field = MakeElement<CheatPadInputField>(*world, "f.text", [](auto* go) { go->template AddComponent<engine::InputField>(); });
  auto* unkeyed = MakeElement<CheatPadToggle>(*world, "", [](auto* go) { go->template AddComponent<engine::Toggle>(); });
  auto* label = MakeElement<CheatPadLabel>(*world, "", [](auto*) {});
  for (CheatPadElement* e : std::initializer_list<CheatPadElement*>{toggle, slider, field, unkeyed, label})
    e->gameObject()->SetActive(true);
  EXPECT_TRUE(toggle->IsOn()) << "an int not 0 is on";
  EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
  EXPECT_EQ(field->Text(), "17");
  toggle->SetIsOn(false);
  slider->SetValue(4);
  field->SetText("3");
  unkeyed->SetIsOn(true);
  // The controls have changed by now, but the store must still hold the old number.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("t.on"), 2) << "nothing saved before Save";
  for (CheatPadElement* e : std::initializer_list<CheatPadElement*>{toggle, slider, field, unkeyed}) e->Save();
  // The default of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("t.on", -1), 0);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("s.value"), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetString("f.text"), "3");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("")) << "an element without a key stores nothing";
  // A label has no control to switch, so the request has no effect and it stays not interactable.
  label->SetInteractable(true);
  EXPECT_FALSE(label->Interactable());
  toggle->SetInteractable(false);
  EXPECT_FALSE(toggle->Interactable());
}

TEST_F(CheatPad, SliderFieldRoundsToOneDecimalHalvesToEven) {
  using ZarnModule::CheatPad::CheatPadSliderField;
  // 1.25 and 2.25 are exact in binary and so true halves: 12.5 tenths go to the even 12 and 22.5
  // to 22, giving 1.2 and 2.2, while 1.26 is past the half and gives 1.3. With whole numbers 4.6
  // becomes 5 and the text has no decimal, whereas otherwise a zero shows as x0.0.
  const struct {
    float moved;
    bool integer;
    float value;
    const char* text;
  } cases[] = {
      {1.25f, false, 1.2f, "x1.2"}, {1.26f, false, 1.3f, "x1.3"}, {2.25f, false, 2.2f, "x2.2"},
      {3, true, 3, "x3"},           {4.6f, true, 5, "x5"},        {0, false, 0, "x0.0"},
  };
  for (const auto& c : cases) {
    auto* field = MakeElement<CheatPadSliderField>(*world, "", [&](engine::GameObject* go) {
      auto* s = go->AddComponent<engine::Slider>();
      s->maxValue = 10;
      // Starts at 1, a value no case moves to, so that each move, the one to 0 included, is a real
      // change. Without the notification nothing reacts to this setup.
      s->SetValueWithoutNotify(1);
      auto* text = world->CreateGameObject("sliderText", go);
      text->AddComponent<engine::RectTransform>();
      text->AddComponent<engine::UIText>();
    });
    // Set before the element wakes, so that it is in force from its creation step on.
    field->isInteger = c.integer;
    field->gameObject()->SetActive(true);
    field->slider->SetValue(c.moved);
    EXPECT_FLOAT_EQ(field->Value(), c.value) << c.moved;
    EXPECT_EQ(field->text(), c.text) << c.moved;
  }
}

TEST_F(CheatPad, StartHandsTheGameAdaptersOverWhateverTheFlag) {
  // The handlers must be handed over even for a user without the flag, so the level is set to 0
  // first.
  Profile::SetUserLv(0);
  CheatPadHandler::Init();
  EXPECT_EQ(SolverManager::Instance().solverHandler(), &SolverHandler::Instance());
  EXPECT_EQ(PlayRecordManager::Instance().playRecordHandler(), &PlayRecordHandler::Instance());
  ASSERT_TRUE(SolverManager::Instance().SheetHeader());
  // The two headers have different lengths, 12 and 7 columns. A changed number here means that the
  // columns of the recorded sheets have changed.
  EXPECT_EQ(SolverManager::Instance().SheetHeader()->GetValue().size(), 12u);
  EXPECT_EQ(SolverManager::Instance().SheetHeader()->GetValue()[2], "TryNumber");
  EXPECT_EQ(PlayRecordManager::Instance().SheetHeader()->GetValue().size(), 7u);
}

TEST_F(CheatPad, PanelFollowsTheDeveloperConditionAndComputesTheLevelToGo) {
  // Without the flag the panel switches itself off when added, with it the panel stays. The
  // flagged round comes last, so the rest of the test runs under the developer condition.
  for (int lv : {0, kCheat}) {
    Profile::SetUserLv(lv);
    auto* go = world->CreateGameObject("panel");
    // The input field is a child made before the panel, which has to find it even in the round
    // where the panel ends up inactive.
    auto* field = world->CreateGameObject("field", go)->AddComponent<engine::InputField>();
    go->AddComponent<CheatPadHandler>();
    EXPECT_EQ(go->activeSelf(), lv != 0);
    auto* panel = go->GetComponent<CheatPadHandler>();
    EXPECT_EQ(panel->levelInputField.Get(), field);
  }
  auto* panel = CheatPadHandler::Current();
  // Postfix and pack index decide which pack is current, so both are set before it is read.
  DataContainer<Data::Root>::SetPostfix("MASTER");
  PlaySceneHandler::packIdx() = 0;
  const auto pack = PlaySceneHandler::CurrentPack();
  ASSERT_TRUE(pack);
  const int count = static_cast<int>(pack->levels.size());
  // With fewer than two levels the entry "2" could not be told from one beyond the end.
  ASSERT_GE(count, 2);
  // The player types numbers from 1 and the result counts from 0, so "2" gives 1. "0" is held at
  // 0, and a number beyond the pack gives the level count. Text that is not wholly a number, such
  // as "3x", gives nothing and not its leading digit.
  const struct {
    std::string text;
    std::optional<int> go;
  } cases[] = {{"x", std::nullopt}, {"", std::nullopt}, {"3x", std::nullopt}, {"0", 0}, {"1", 0},
               {"2", 1},            {"100000", count}};
  for (const auto& c : cases) {
    panel->levelInputField->SetText(c.text);
    EXPECT_EQ(panel->OnClickLevelGo(), c.go) << c.text;
  }
}

TEST_F(CheatPad, PanelOpensAndClosesThePad) {
  Profile::SetUserLv(kCheat);
  auto* go = world->CreateGameObject("panel");
  auto* panel = go->AddComponent<CheatPadHandler>();
  panel->OnCheatPanelActive(true);
  EXPECT_TRUE(Pad().IsActive());
  panel->OnCheatPanelActive(false);
  EXPECT_FALSE(Pad().IsActive());
}

TEST_F(CheatPad, FormAnimatorFiresOpenWhenShownAndCloseWhenHidden) {
  auto* go = world->CreateGameObject("form");
  // Hidden while it is put together, so that showing it below is the first activation the form
  // sees.
  go->SetActive(false);
  auto* animator = go->AddComponent<engine::Animator>();
  for (const char* state : {"closed", "opened"}) {
    engine::AnimatorState s;
    s.name = s.clip.name = state;
    s.clip.length = 1;
    animator->states.push_back(s);
  }
  animator->transitions = {{"Open", "", "opened"}, {"Close", "", "closed"}};
  auto* form = go->AddComponent<CheatFormAnimator>();
  go->SetActive(true);
  EXPECT_TRUE(form->isOpened);
  EXPECT_EQ(form->lastTrigger(), "Open");
  // The trigger is set at once, but the animator changes state in its tick, so one is needed
  // before the state is read.
  world->Tick(kFrame);
  EXPECT_EQ(animator->currentState(), "opened");
  // The first click closes the form and the second opens it again. No tick comes between them, so
  // the flag follows the clicks and does not wait for the animation.
  form->OnClickShowHide();
  EXPECT_FALSE(form->isOpened);
  form->OnClickShowHide();
  EXPECT_TRUE(form->isOpened);
  EXPECT_EQ(form->lastTrigger(), "Open") << "two clicks: back to the start, its trigger last";
  // Hiding the object from outside must end in the same state as a closing click, with its
  // trigger.
  go->SetActive(false);
  EXPECT_FALSE(form->isOpened);
  EXPECT_EQ(form->lastTrigger(), "Close");
}

TEST_F(CheatPad, LanguageSwitchGoesFromEnglishToJapaneseAndAnyOtherToEnglish) {
  using engine::SystemLanguage;
  LocalizationHelper::Initialize();
  auto* lang = world->CreateGameObject("lang")->AddComponent<LanguageCheat>();
  // English is the one language that leads to Japanese. Korean stands for the others, so repeated
  // clicks settle into switching between English and Japanese.
  const struct {
    SystemLanguage from, to;
  } cases[] = {{SystemLanguage::English, SystemLanguage::Japanese},
               {SystemLanguage::Japanese, SystemLanguage::English},
               {SystemLanguage::Korean, SystemLanguage::English}};
  for (const auto& c : cases) {
    LocalizationHelper::ChangeLanguage(c.from);
    lang->OnClickLanguage({});
    EXPECT_EQ(LocalizationHelper::GetLanguage(), c.to);
  }
}

}  // namespace
