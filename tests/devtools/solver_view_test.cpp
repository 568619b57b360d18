// The cheat pad's "Solver" and "PlayRecord" tabs over a recording runner adapter: the composed
// sheet name, the job number, the elements saved before a run, what is interactable while idle
// and running; the record tab's default name; and the game adapter's move multiplier and
// cascade counts.
#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "devtools/cheat/solver_view.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "metagame/scene_types.h"
#include "presentation/services/omb_pool.h"

namespace {

namespace fs = std::filesystem;
using ZarnModule::CheatPad::PlayRecordView;
using ZarnModule::CheatPad::SolverView;

// The last level, 20, is also what the view uses to fill an empty level list.
struct Adapter : ZarnModule::CheatPad::ISolverHandler {
  std::vector<int> started;
  int GetLastLevelIndex() override { return 20; }
  void StartLevel(int levelIndex) override { started.push_back(levelIndex); }
  void StartSolver() override {}
  void StopSolver() override {}
  std::string GetGoogleSheetId() override { return ""; }
};

class SolverTab : public ::testing::Test {
 protected:
  std::unique_ptr<engine::World> world;
  Adapter adapter;

  SolverTab() {
    engine::World::Options o;
    o.resourcesRoot = fs::path(PP_SOURCE_DIR) / "assets/Resources";
    world = std::make_unique<engine::World>(o);
    engine::Screen::SetResolution(1080, 1920);
    // The date is part of the sheet names of both tabs, so the clock is set to a fixed day. Noon
    // keeps the few short frames of a test far from midnight.
    world->clock().SetUtcNow(foundation::DateTime::FromParts(2026, 12, 18, 12, 0, 0)->ToWallTime());
    metagame::RegisterSceneTypes();
    world->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    CheatPadManager::CreateCheatPadManager();
    SolverManager::Instance().SetSolverHandler(&adapter);
    Ombrix::Profile::SetUserLv(1 << 27);
    Frame();
    CheatPadManager::Instance().OpenCheatPad();
    Frame();
  }
  void Frame() { world->Tick(1.0f / 60); }
  // Shows the tab of that title.
  engine::GameObject* Show(const std::string& title) {
    // The tab is switched through its toggle, as a tap would do, and two frames pass before the
    // view is read. An unknown title gives null.
    for (auto& info : CheatPadManager::Instance().GetCheatPadObject()->cheatViewInfos)
      if (info.tab->title() == title) {
        info.tab->toggle->SetIsOn(true);
        Frame();
        Frame();
        return info.view.Get();
      }
    return nullptr;
  }
  // Setting the text does not end an edit here, so the event is raised by hand. The tests need
  // both: the field shows the new text, and the listeners that keep a value, such as the job
  // number's, get to run.
  static void Type(engine::InputField* f, const std::string& text) {
    f->SetText(text);
    f->onEndEdit.Invoke(text);
  }
};

TEST_F(SolverTab, TheSheetNameJoinsDateJobLabelAndOperator) {
  auto* view = Show("Solver")->GetComponent<SolverView>();
  ASSERT_TRUE(view && view->sheetNameHandler);
  auto& names = *view->sheetNameHandler;
  // The name is the date, "#" and the job number, "&" and the label, "@" and the operator. The
  // separators stay when a part is empty, so the parts can still be told apart.
  EXPECT_EQ(names.GetSheetName(), "20261218#1&@") << "empty label and operator leave \"&\" and \"@\"";
  EXPECT_EQ(view->levels->Text(), "1-20") << "an empty level list is filled from the adapter";
  Type(view->customLabel->inputField.Get(), "night");
  Type(view->operatorName->inputField.Get(), "kim");
  EXPECT_EQ(names.GetSheetName(), "20261218#1&night@kim");
  // The rejected text leaves the stored number at 1; the next entry shows that a real number is
  // taken and reaches the composed name.
  Type(names.jobNumber.Get(), "x");
  EXPECT_EQ(SolverView::JobNumber(), 1) << "a job number that is no number is not kept";
  Type(names.jobNumber.Get(), "7");
  EXPECT_EQ(SolverView::JobNumber(), 7);
  EXPECT_EQ(names.GetSheetName(), "20261218#7&night@kim");
}

TEST_F(SolverTab, SolveStartsARunFromTheElementsOnlyWhileIdle) {
  auto* view = Show("Solver")->GetComponent<SolverView>();
  ASSERT_TRUE(view);
  // Reads the elements afresh at each call, so the same check serves before and during a run.
  auto interactable = [&] {
    std::vector<bool> out;
    for (auto& e : view->elements) out.push_back(e->Interactable());
    return out;
  };
  EXPECT_EQ(view->elements.size(), 8u);
  EXPECT_EQ(interactable(), std::vector<bool>(8, true));
  EXPECT_TRUE(view->solveButton->interactable());
  EXPECT_FALSE(view->stopButton->interactable());

  Type(view->levels->inputField.Get(), "3-4");
  // Text that is no number must not stop the run from starting; the count falls back to one play.
  Type(view->playCountText->inputField.Get(), "two");
  view->advanceAfterWinning->SetIsOn(true);
  view->OnClickSolve();
  EXPECT_TRUE(SolverManager::Instance().IsActive());
  // Only the first level of "3-4" has started; the next one waits for a report of how this one
  // ended.
  EXPECT_EQ(adapter.started, std::vector<int>{3});
  const auto& s = SolverManager::Instance().GetSolverSetting();
  // The run keeps job number 1 although the stored number is already 2: the name is composed
  // before the number advances, so the next solve gets a new sheet.
  EXPECT_EQ(s.sheetName, "20261218#1&@");
  EXPECT_EQ(s.playCount, 1) << "a play count that is no number is 1";
  EXPECT_TRUE(s.advanceAfterWinning);
  EXPECT_EQ(SolverView::JobNumber(), 2) << "each solve takes the next job number";
  EXPECT_EQ(engine::PlayerPrefs::GetString(view->levels->key, ""), "3-4") << "the elements are saved first";
  EXPECT_EQ(interactable(), std::vector<bool>(8, false));
  EXPECT_FALSE(view->solveButton->interactable());
  EXPECT_TRUE(view->stopButton->interactable());

  // Stopping swaps the two buttons back, so at any time just one of them can be pressed.
  view->OnClickStop();
  EXPECT_FALSE(SolverManager::Instance().IsActive());
  EXPECT_TRUE(view->solveButton->interactable());
  EXPECT_FALSE(view->stopButton->interactable());
}

TEST_F(SolverTab, TheRecordTabNamesItsSheetAndLocksItWhileRecording) {
  engine::Application::Settings().productName = "Demo Game";
  auto* view = Show("PlayRecord")->GetComponent<PlayRecordView>();
  ASSERT_TRUE(view);
  // The space is taken out of the product name, and the date has dashes here, unlike the solver
  // tab's name.
  EXPECT_EQ(PlayRecordView::DefaultSheetName(), "DemoGame:2026-12-18");
  EXPECT_TRUE(view->sheetName->interactable());
  // A typed name replaces the default. The field is locked during the recording, so the name shown
  // stays the one in use.
  Type(view->sheetName.Get(), "mine");
  view->OnClickStartRecord();
  EXPECT_TRUE(PlayRecordManager::Instance().IsActive());
  EXPECT_EQ(PlayRecordManager::Instance().sheetName(), "mine");
  EXPECT_FALSE(view->sheetName->interactable());
  view->OnClickStopRecord();
  EXPECT_FALSE(PlayRecordManager::Instance().IsActive());
  EXPECT_TRUE(view->sheetName->interactable());
}

TEST(SolverAdapter, TheFirstPlayOfALevelGetsTheMultipliedMovesAndCascadesCount) {
  engine::World world;
  struct Idle : Adapter {
  } adapter;
  auto& m = SolverManager::Instance();
  m.SetSolverHandler(&adapter);
  ZarnModule::CheatPad::SolverSetting s;
  s.levels = "1";
  s.playCount = 2;
  // The game's handler is never given this value directly; it has to take it from the running
  // manager. 2.5 x 7 is 17.5, and the fraction is cut off.
  s.allowedMoveMultiplier = 2.5f;
  m.StartSolver(s);
  auto& h = SolverHandler::Instance();
  EXPECT_EQ(h.ApplyMoveMultiplier(7), 17) << "2.5 x 7, truncated";
  // The level was failed, so its second play follows. The multiplier applies to the first play
  // only, and a null row is accepted as a report.
  m.JustFinishLevel(false, nullptr);
  EXPECT_EQ(h.ApplyMoveMultiplier(7), 7) << "later plays keep the level's moves";

  h.OnCascade(3);
  EXPECT_EQ(h.Result, nullptr) << "nothing without a held row";
  // The cascade reported without a row must not be made up for later: the counts begin with this
  // row, so 3 and 2 give a sum of 5 and a largest of 3. Counting the earlier one would give 8.
  h.Result = std::make_shared<CustomSolverResult>();
  h.OnCascade(3);
  h.OnCascade(2);
  h.OnShuffle();
  EXPECT_EQ(h.Result->CascadeCount, 5);
  EXPECT_EQ(h.Result->MaxCascadeCount, 3);
  EXPECT_EQ(h.Result->ShuffleCount, 1);
}

}  // namespace
