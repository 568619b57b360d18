// The editor scene's buttons, keys, panels and message line.
#include <gmock/gmock.h>

#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "puzzle/util/access_opt.h"
#include "tests/devtools/editor_fixture.h"

namespace editortest {
namespace {

class EditorSceneTest : public EditorTest {
 protected:
  std::string Text(const char* child) { return Ed().editorUI->Text(child); }
  engine::GameObject* Child(const char* name) { return AccessOpt::GetChildOrNull(Ed().gameObject(), name); }
  // A tap on the scene button of that name, through engine input.
  void Tap(const char* name) {
    // Each half of the tap gets its own tick. The named child has to exist, because its position
    // is read to aim the mouse.
    Mouse(engine::TouchPhase::Began, Child(name));
    Mouse(engine::TouchPhase::Ended, Child(name));
  }
};

TEST_F(EditorSceneTest, ModeSwitchesKeepOneModeOn) {
  Start();
  struct Step {
    engine::KeyCode key;
    bool rightWall, upWall, block, rightFrame, upFrame;
  };
  using K = engine::KeyCode;
  // The steps build on each other: each key is pressed in the state the last one left, so each row
  // also checks that the earlier mode went off. The second B switches its own mode off and leaves
  // none on.
  const Step steps[] = {
      {K::D, false, true, false, false, false}, {K::C, false, false, false, false, true},
      {K::F, true, false, false, false, false}, {K::V, false, false, false, true, false},
      {K::B, false, false, true, false, false}, {K::B, false, false, false, false, false},
  };
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(EditorLogic::putRightWall(), s.rightWall);
    EXPECT_EQ(EditorLogic::putUpWall(), s.upWall);
    EXPECT_EQ(EditorLogic::putBlock(), s.block);
    EXPECT_EQ(EditorLogic::putRightFrame(), s.rightFrame);
    EXPECT_EQ(EditorLogic::putUpFrame(), s.upFrame);
  }
  Tap("upFrame");
  EXPECT_TRUE(EditorLogic::putUpFrame());
  auto* swatch = Child("upFrameSwatch")->GetComponent<engine::SpriteRenderer>();
  // A mode that is on raises blue to 1 in its swatch; one that is off stays at plain grey 0.5.
  EXPECT_EQ(swatch->color, (engine::Color{0.5f, 0.5f, 1, 1}));
  EXPECT_EQ(Child("upWallSwatch")->GetComponent<engine::SpriteRenderer>()->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(EditorSceneTest, KeysAndButtonsNavigate) {
  Start();
  using K = engine::KeyCode;
  Key(K::RightArrow);
  EXPECT_EQ(Ed().levelIdx, 1);
  Key(K::LeftArrow);
  Key(K::LeftArrow);  // stays at 0
  EXPECT_EQ(Ed().levelIdx, 0);
  Key(K::RightBracket);
  EXPECT_EQ(Ed().packIdx, 1);
  Key(K::LeftBracket);
  EXPECT_EQ(Ed().packIdx, 0);
  Key(K::W);
  Key(K::W);
  Key(K::Q);
  EXPECT_EQ(EditorLogic::lineNumber(), 1);
  EXPECT_EQ(Text("lineNumberText"), "1");
  Key(K::Backspace);  // colour 1 goes, colour 2 moves down
  EXPECT_EQ(Level().flows.size(), 2u);
  Key(K::R);
  EXPECT_TRUE(Level().flows.empty());
  // Still level 0 of "alpha", so the three bars written by SetUp return and the edits made since
  // are dropped.
  Key(K::L);  // back from the file
  EXPECT_EQ(Level().flows.size(), 3u);
  Tap("NextLevel");
  Tap("NextLevel");  // past the end: a new level
  EXPECT_EQ(Ed().levels.size(), 3u);
  EXPECT_EQ(Text("levelText"), "level-3");
}

TEST_F(EditorSceneTest, GLogsTheStoredLine) {
  Start();
  log_.clear();
  Key(engine::KeyCode::W);
  Key(engine::KeyCode::G);
  // The line number comes first, then the stored cells, each followed by a space. Only the ends 3
  // and 5 are stored for this bar, so cell 4 is not printed.
  EXPECT_THAT(log_, ::testing::Contains(std::pair{engine::LogType::Log, std::string("1\n3 5 ")}));
}

TEST_F(EditorSceneTest, ThePanelSpellsOutTheLevel) {
  Start();
  Ed().GoToLevel(1);
  EXPECT_EQ(Text("packText"), "alpha-pack");
  EXPECT_EQ(Text("levelText"), "level-2");
  EXPECT_EQ(Text("sizeText"), "Size: 5x5");
  EXPECT_EQ(Text("linesText"), "Lines: 2");
  // From 0 to 4 is four steps right and from 4 to 24 four rows up, 8 in all; the straight distance
  // between 0 and 24 is also 4 + 4. The empty line gets no row in the text, yet the next one keeps
  // its own number 2.
  Level().flows = {{0, 4, 24}, {}, {5, 6}};  // a detour: 8 steps for a distance of 8; a gap line
  Ed().RefreshLevel();
  EXPECT_EQ(Text("lineInfoText"),
            "line 0 short : 8, now : 8, diff : 0\n"
            "line 2 short : 1, now : 1, diff : 0\n");
}

TEST_F(EditorSceneTest, TheLineInfoSwitchIsStored) {
  Start();
  // The prefs file is new, so with nothing stored the panel starts out shown.
  EXPECT_TRUE(Child("lineInfoPanel")->activeSelf());
  Tap("showInfoBtn");
  EXPECT_FALSE(Child("lineInfoPanel")->activeSelf());
  EXPECT_EQ(Child("showInfoBtn")->GetComponent<engine::SpriteRenderer>()->spriteName, "btn_small_gray");
  // The default of -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(world_->prefs().GetInt("isActiveLineInfo", -1), 0);
}

TEST_F(EditorSceneTest, AStoredZeroStartsWithThePanelHidden) {
  Start();
  // Written after the editor has opened, so RefreshUI has to read the stored value again for the
  // panel to hide.
  world_->prefs().SetInt("isActiveLineInfo", 0);
  Ed().RefreshUI();
  EXPECT_FALSE(Child("lineInfoPanel")->activeSelf());
  EXPECT_EQ(Child("showInfoBtn")->GetComponent<engine::SpriteRenderer>()->spriteName, "btn_small_gray");
}

TEST_F(EditorSceneTest, ASecondMessageReplacesTheFirstAndFadesAfterIt) {
  Start();
  Ed().ShowMessageInEditor("one");
  Run(30);
  Ed().ShowMessageInEditor("two");
  EXPECT_EQ(Ed().message->Visible(), "two");
  // 89 frames are 1.48 s after the second message and 1.98 s after the first, so the first one's
  // timer must not clear the second. Two more frames reach 1.52 s, past the 1.5 s a message lasts.
  Run(89);  // 1.5 s after the first: still shown
  EXPECT_EQ(Ed().message->Visible(), "two");
  Run(2);
  EXPECT_EQ(Ed().message->Visible(), "");
}

TEST_F(EditorSceneTest, TheArtLockGivesNewLevelsTheControlPanelsFlag) {
  Start();
  // The lock is on at the start, so a new level copies this flag. Once the lock is off, the same
  // flag has no effect and the new level stays a normal one.
  Ed().controlPanel->isArtLevel = true;
  Ed().AddNewLevel();
  EXPECT_TRUE(Level().isArtLevel);
  Tap("fixIsArtLevel");
  EXPECT_FALSE(Ed().isIsArtLevelFixed);
  EXPECT_FALSE(Child("artLockMark")->activeSelf());
  Ed().controlPanel->isArtLevel = true;
  Ed().AddNewLevel();
  EXPECT_FALSE(Level().isArtLevel);
}

TEST_F(EditorSceneTest, TheControlPanelAppliesSizeAndPosition) {
  Start();
  auto& panel = *Ed().controlPanel;
  // The panel has been filled from the current 3x3 level.
  EXPECT_EQ(panel.width, 3);
  panel.width = 4;
  panel.height = 6;
  panel.levelIdx = 1;
  // The fields only take effect here. The new size goes to the level that was being shown, index
  // 0, and only then does the editor move on to index 1.
  panel.Apply();
  EXPECT_EQ(Ed().levelIdx, 1);
  EXPECT_EQ(Ed().levels[0]->width, 4);
  EXPECT_EQ(Ed().levels[0]->height, 6);
  panel.packIdx = 1;
  panel.levelIdx = 0;
  panel.Apply();
  EXPECT_EQ(Ed().packIdx, 1);
  // Apply also brings the remembered pack up to date, so the next call compares against the new
  // one.
  EXPECT_EQ(panel.prevPackIdx, 1);
}

}  // namespace
}  // namespace editortest
