/*
 * Shows the editor's state in the scene's texts and sprites and turns taps and form values back
 * into changes. The information panel reads the open level from EditorSceneHandler, the brush from
 * EditorLogic and two display switches from the prefs store, then repaints from these on Refresh.
 * The control panel works as a form: Refresh copies the scene's values into its fields and Apply
 * writes them back, so Refresh has to run first. Colour buttons change the shared EditorLogic
 * brush, and plain buttons hand their object name to the scene handler.
 */
#include "devtools/editor/editor_ui.h"

#include <algorithm>
#include <cstdlib>

#include "devtools/editor/editor_board.h"
#include "devtools/editor/editor_scene_handler.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "puzzle/data/common_data.h"
#include "puzzle/util/access_opt.h"

namespace {

// With no scene handler the lookup starts at the component's own object, so callers still get a
// root to search.
engine::GameObject* SceneRoot(const engine::Component& c) {
  auto* scene = EditorSceneHandler::Instance();
  return scene ? scene->gameObject() : c.gameObject();
}

const engine::Color kOn{1, 1, 1, 1}, kOff{0.5f, 0.5f, 0.5f, 1}, kFrameOn{0.5f, 0.5f, 1, 1},
    kFrameOff{0.25f, 0.25f, 0.8f, 1};

}  // namespace

// --- information panel -------------------------------------------------------

engine::TextMesh* EditorUI::TextOf(const std::string& child) const {
  return AccessOpt::GetChildComponentOrDefault<engine::TextMesh>(SceneRoot(*this), child);
}

engine::SpriteRenderer* EditorUI::SpriteOf(const std::string& child) const {
  return AccessOpt::GetChildComponentOrDefault<engine::SpriteRenderer>(SceneRoot(*this), child);
}

std::string EditorUI::Text(const std::string& child) const {
  auto* t = TextOf(child);
  return t ? t->text : "";
}

std::string EditorUI::GetPackName(int packIndex) {
  auto* scene = EditorSceneHandler::Instance();
  return scene ? scene->GetPackName(packIndex) : "";
}

// Cells count row by row: on a board 5 wide, index 13 is column 3, row 2. The minimum width of 1
// prevents a division by zero while the board has no width.
engine::Vector2 EditorUI::GetCoordiFromIdx(int index) {
  const int w = std::max(1, EditorBoardDrawer::widthNumber());
  return {static_cast<float>(index % w), static_cast<float>(index / w)};
}

// Sum of the column and row distances, the fewest steps between two cells when walls and other
// flows are ignored. On a board 5 wide, cells 0 and 13 give 3 + 2 = 5.
int EditorUI::GetShortLength(int index1, int index2) {
  const auto a = GetCoordiFromIdx(index1), b = GetCoordiFromIdx(index2);
  return static_cast<int>(std::abs(a.x - b.x) + std::abs(a.y - b.y));
}

// "short" is the direct distance between a flow's ends, "now" the steps it takes, one less than
// its cells. Ends 2 apart joined by a path of 7 cells give short 2, now 6, diff 4.
std::string EditorUI::GetLineInfo() {
  auto* scene = EditorSceneHandler::Instance();
  auto level = scene ? scene->CurrentLevel() : nullptr;
  if (!level) return "";
  std::string out;
  for (std::size_t i = 0; i < level->flows.size(); ++i) {
    const auto& flow = level->flows[i];
    // front() and back() need an element. The printed number stays the flow's own index, so
    // skipped flows leave gaps.
    if (flow.empty()) continue;
    const int s = GetShortLength(flow.front(), flow.back());
    const int n = static_cast<int>(EditorBoardDrawer::GetFullFlow(flow).size()) - 1;
    out += "line " + std::to_string(i) + " short : " + std::to_string(s) + ", now : " + std::to_string(n) +
           ", diff : " + std::to_string(n - s) + "\n";
  }
  return out;
}

// Without a scene or level the matching texts keep their former content, and absent child objects
// are passed over.
void EditorUI::Refresh() {
  auto* scene = EditorSceneHandler::Instance();
  auto level = scene ? scene->CurrentLevel() : nullptr;
  auto set = [&](const char* child, const std::string& text) {
    if (auto* t = TextOf(child)) t->text = text;
  };
  if (scene) {
    set("packText", GetPackName(scene->packIdx) + "-pack");
    set("levelText", "level-" + std::to_string(scene->levelIdx + 1));
  }
  if (level) {
    set("sizeText", "Size: " + std::to_string(level->width) + "x" + std::to_string(level->height));
    set("linesText", "Lines: " + std::to_string(level->flows.size()));
  }
  const int line = EditorLogic::lineNumber();
  set("lineNumberText", std::to_string(line));
  // The text shows the raw line number, while the swatch clamps it to stay inside the colour
  // table.
  if (auto* swatch = SpriteOf("lineSwatch"))
    swatch->color = CommonData::tileColor()[static_cast<std::size_t>(std::clamp(line, 0, CommonData::ColorCount - 1))];
  set("lineInfoText", GetLineInfo());
  auto paint = [&](const char* child, bool on, bool frame) {
    if (auto* s = SpriteOf(child)) s->color = frame ? (on ? kFrameOn : kFrameOff) : (on ? kOn : kOff);
  };
  paint("rightWallSwatch", EditorLogic::putRightWall(), false);
  paint("upWallSwatch", EditorLogic::putUpWall(), false);
  paint("blockSwatch", EditorLogic::putBlock(), false);
  paint("rightFrameSwatch", EditorLogic::putRightFrame(), true);
  paint("upFrameSwatch", EditorLogic::putUpFrame(), true);

  auto& prefs = engine::World::Current().prefs();
  // A key not stored yet counts as on. The toggles below use the same default, so a first tap
  // switches off.
  isActiveLineInfo = prefs.GetInt("isActiveLineInfo", 1) == 1;
  if (auto* panel = AccessOpt::GetChildOrNull(SceneRoot(*this), "lineInfoPanel")) panel->SetActive(isActiveLineInfo);
  if (auto* bg = SpriteOf("showInfoBtn")) bg->spriteName = isActiveLineInfo ? "btn_small_blue" : "btn_small_gray";
  // The stored value overwrites the scene's flag on each refresh, so a lasting change has to go
  // through FixIsArtLevel.
  if (scene) scene->isIsArtLevelFixed = prefs.GetInt("isIsArtLevelFixed", 1) == 1;
  if (auto* mark = AccessOpt::GetChildOrNull(SceneRoot(*this), "artLockMark"))
    mark->SetActive(scene && scene->isIsArtLevelFixed);
}

// Flips the stored value, not the member; Refresh then reads it back into isActiveLineInfo and the
// panel.
void EditorUI::ActivateLineInfo() {
  auto& prefs = engine::World::Current().prefs();
  prefs.SetInt("isActiveLineInfo", prefs.GetInt("isActiveLineInfo", 1) == 1 ? 0 : 1);
  prefs.Save();
  Refresh();
}

void EditorUI::FixIsArtLevel() {
  auto& prefs = engine::World::Current().prefs();
  prefs.SetInt("isIsArtLevelFixed", prefs.GetInt("isIsArtLevelFixed", 1) == 1 ? 0 : 1);
  prefs.Save();
  Refresh();
}

// --- control panel -----------------------------------------------------------

void EditorControlPanel::Refresh() {
  auto* scene = EditorSceneHandler::Instance();
  if (!scene) return;
  prevPackIdx = packIdx = scene->packIdx;
  prevLevelIdx = levelIdx = scene->levelIdx;
  if (auto level = scene->CurrentLevel()) {
    width = level->width;
    height = level->height;
    isArtLevel = level->isArtLevel;
    author = level->author.value_or("");
  }
}

void EditorControlPanel::Apply() {
  auto* scene = EditorSceneHandler::Instance();
  if (!scene) return;
  // Size and author go to the level still open, before the indexes below move to another one.
  if (auto level = scene->CurrentLevel()) {
    level->width = width;
    level->height = height;
    level->author = author;
    scene->hasMadeChanges = true;
  }
  scene->packIdx = packIdx;
  scene->levelIdx = levelIdx;
  if (packIdx != prevPackIdx) {
    scene->GoToPack(packIdx);
    // Set again because GoToPack may move the level index; the level chosen in the form has to
    // win.
    scene->levelIdx = levelIdx;
  }
  scene->GoToLevel(scene->levelIdx);
  prevPackIdx = scene->packIdx;
  prevLevelIdx = scene->levelIdx;
}

// --- colour buttons ----------------------------------------------------------

void EditorColorBtn::Awake() {
  OnMessage("OnTouchEnded", [this](const std::any&) { OnClick(); });
}

void EditorColorBtn::Refresh() {
  // Buttons stand in one row, 0.61 apart: index 0 at x = -4, index 10 at x = 2.1.
  transform().localPosition = {static_cast<float>(index) * 0.61f - 4, 0.5f, 0};
  if (auto* s = gameObject()->GetComponent<engine::SpriteRenderer>())
    s->color = CommonData::tileColor()[static_cast<std::size_t>(std::clamp(index, 0, CommonData::ColorCount - 1))];
  if (auto* mark = transform().Find("selected"))
    mark->gameObject()->SetActive(EditorLogic::isOnArtColor() && index == EditorLogic::artColorNumber());
}

// A tap on the selected colour turns art colouring off; a tap on another keeps or turns it on.
// With 3 selected, tapping 3 switches off, tapping 5 selects 5. All buttons refresh, since the
// former one must lose its mark.
void EditorColorBtn::OnClick() {
  auto& on = EditorLogic::isOnArtColor();
  if (on && index == EditorLogic::artColorNumber())
    on = false;
  else
    on = true;
  EditorLogic::artColorNumber() = index;
  for (auto* t : EditorBoardDrawer::Tiles()) t->UpdateUI();
  if (auto* scene = EditorSceneHandler::Instance()) scene->RefreshColorBtns();
}

// --- message line ------------------------------------------------------------

engine::TextMesh* EditorMessage::Line() const { return gameObject()->GetComponent<engine::TextMesh>(); }

void EditorMessage::Show(const std::string& text) {
  // A later message replaces a running one and restarts its time.
  if (auto* t = Line()) {
    t->text = text;
    t->color = {1, 1, 1, 1};
  }
  // An absolute clock time: a message shown at 10 s hides at 11.5 s.
  hideAt_ = world().clock().time() + kShowSeconds;
}

// Only the alpha is cleared and the text stays, which is why Visible tests the alpha. A negative
// hideAt_ means no message is running.
void EditorMessage::Reset() {
  if (auto* t = Line()) t->color = {1, 1, 1, 0};
  hideAt_ = -1;
}

std::string EditorMessage::Visible() const {
  auto* t = Line();
  return t && t->color.a > 0 ? t->text : "";
}

void EditorMessage::Update() {
  // The small tolerance lets a frame that rounding puts just short of the deadline still count.
  if (hideAt_ >= 0 && world().clock().time() >= hideAt_ - 1e-4f) Reset();
}

// --- buttons -----------------------------------------------------------------

void EditorButton::Awake() {
  OnMessage("OnTouchEnded", [this](const std::any&) {
    if (auto* scene = EditorSceneHandler::Instance()) scene->OnClick(name());
  });
}
