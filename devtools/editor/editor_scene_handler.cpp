/*
 * Keeps the working list of one pack's levels and moves it between text files, the drawn board and
 * the editor's controls. Buttons and keys change the list or an index, and RefreshLevel then
 * brings the index into range, redraws the board, restarts the edit logic and refreshes the UI.
 * Level files are numbered from 1 inside a folder named after the pack's position and name, so any
 * reordering of packs must rename folders too. Saving is refused unless the pack was opened whole,
 * which protects files that could not be read.
 */
#include "devtools/editor/editor_scene_handler.h"

#include <algorithm>
#include <set>

#include "devtools/editor/data_path.h"
#include "devtools/editor/editor_board.h"
#include "devtools/editor/editor_files.h"
#include "devtools/editor/editor_helper.h"
#include "devtools/editor/editor_ui.h"
#include "devtools/editor/package_handler.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "presentation/director/scene.h"
#include "puzzle/util/access_opt.h"

using Json = nlohmann::ordered_json;

// The latest handler to wake becomes the shared instance that the pack helpers work through.
void EditorSceneHandler::Awake() { Instance() = this; }

void EditorSceneHandler::OnDestroy() {
  // If another handler has already taken the slot, the shared board state belongs to that one and
  // is left alone.
  if (Instance() != this) return;
  Instance() = nullptr;
  // The board lies inside this scene: it goes with it.
  EditorBoardDrawer::tileList().clear();
  // The board parent is static and would otherwise outlive its object. FindReferences looks it up
  // again only when it is null.
  EditorBoardDrawer::boardParent() = nullptr;
}

// Null when the index lies outside the list, for example before any level is loaded, so callers
// test the result.
std::shared_ptr<Data::Level> EditorSceneHandler::CurrentLevel() const {
  return levelIdx >= 0 && levelIdx < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(levelIdx)]
                                                                     : nullptr;
}

bool EditorSceneHandler::InEditorScene() {
  auto current = Scene::CurrentScene();
  return engine::Application::isEditor() && current && current->name() == kSceneName;
}

// --- working list ------------------------------------------------------------

void EditorSceneHandler::AddNewLevel() {
  // The index is taken before the push, so it is the new level's own position: with 3 levels it is
  // 3, and the key becomes the pack name followed by ".3".
  levelIdx = static_cast<int>(levels.size());
  auto level = std::make_shared<Data::Level>();
  level->key = GetPackName(packIdx) + "." + std::to_string(levelIdx);
  // Square with the drawn board's width; before any board, the smallest starter size.
  const int w = EditorBoardDrawer::widthNumber() > 0 ? EditorBoardDrawer::widthNumber() : 5;
  level->width = level->height = w;
  level->num = levelIdx;
  // The art flag carries over from the control panel only while it is fixed there, otherwise a new
  // level starts as no art level.
  level->isArtLevel = isIsArtLevelFixed && controlPanel ? controlPanel->isArtLevel : false;
  levels.push_back(level);
  hasMadeChanges = true;
  // The list now reaches past levelIdx, so RefreshLevel draws the level and doesn't call back here
  // for another one.
  RefreshLevel();
}

// Selects the level before the deleted one and renumbers from there: deleting index 2 of 5 selects
// 1 and rewrites keys 1 to 3. When the last level goes, RefreshLevel puts a new empty one in its
// place.
void EditorSceneHandler::DeleteLevel() {
  if (levelIdx >= 0 && levelIdx < static_cast<int>(levels.size())) levels.erase(levels.begin() + levelIdx);
  levelIdx = std::max(0, levelIdx - 1);
  for (int i = levelIdx; i < static_cast<int>(levels.size()); ++i) UpdateLevelKey(i);
  hasMadeChanges = true;
  RefreshLevel();
}

// Keeps a level's key and num equal to its place in the list. Whatever moves a level must call
// this for each position affected.
void EditorSceneHandler::UpdateLevelKey(int i) {
  if (i < 0 || i >= static_cast<int>(levels.size())) return;
  levels[static_cast<std::size_t>(i)]->key = GetPackName(packIdx) + "." + std::to_string(i);
  levels[static_cast<std::size_t>(i)]->num = i;
}

void EditorSceneHandler::SwapLevels(int a, int b) {
  // An out-of-range pair is ignored without marking a change, so the move buttons can call this at
  // either end of the list.
  if (a < 0 || b < 0 || a >= static_cast<int>(levels.size()) || b >= static_cast<int>(levels.size())) return;
  std::swap(levels[static_cast<std::size_t>(a)], levels[static_cast<std::size_t>(b)]);
  UpdateLevelKey(a);
  UpdateLevelKey(b);
  hasMadeChanges = true;
}

void EditorSceneHandler::GoToLevel(int i) {
  // Unlike stepping with the buttons, this stays within the existing levels and adds none. The
  // inner max keeps the upper bound at 0 for an empty list, as std::clamp needs low <= high.
  levelIdx = std::clamp(i, 0, std::max(0, static_cast<int>(levels.size()) - 1));
  RefreshLevel();
}

// The common last step after a change to the list or the indices. Callers may pass an index one
// step out: -1 becomes 0, and an index equal to the level count adds a new level.
void EditorSceneHandler::RefreshLevel() {
  if (levelIdx < 0) levelIdx = 0;
  if (packIdx < 0) packIdx = 0;
  levelIdx = std::min(levelIdx, static_cast<int>(levels.size()));
  if (levelIdx == static_cast<int>(levels.size())) return AddNewLevel();
  // The selected line returns to 0 only when another level is shown, so redrawing the same level
  // keeps it. Setting prevLevelIdx to -1 forces the reset.
  if (levelIdx != prevLevelIdx) EditorLogic::lineNumber() = 0;
  prevLevelIdx = levelIdx;
  DrawBoard();
  StartEdit();
  RefreshUI();
}

void EditorSceneHandler::DrawBoard() {
  if (auto level = CurrentLevel()) EditorBoardDrawer::DrawBoard(*level);
}

void EditorSceneHandler::StartEdit() {
  if (auto* logic = EditorLogic::Current()) logic->StartLogic();
}

void EditorSceneHandler::RemoveAllPipes() {
  if (auto level = CurrentLevel()) {
    level->flows.clear();
    level->walls.clear();
    level->blocks.clear();
    hasMadeChanges = true;
  }
  // The tiles hold their own copies of the drawn state, so they are reset as well as the level's
  // lists.
  for (auto* t : EditorBoardDrawer::Tiles()) {
    t->ResetValue();
    t->UpdateUI();
  }
  RefreshLevel();
}

// Groups tile indices by art colour. The first pass finds the highest colour in use and the second
// fills the groups, so colours 0 and 2 alone give three groups with the middle one empty. Values
// from kNoArtColor up mean an unpainted tile.
std::vector<Data::Bytes> EditorSceneHandler::GetArtColors() const {
  int m = -1;
  for (auto* t : EditorBoardDrawer::Tiles())
    if (t->artColorIdx < EditorTileProperty::kNoArtColor) m = std::max(m, t->artColorIdx);
  std::vector<Data::Bytes> out(static_cast<std::size_t>(m + 1));
  for (auto* t : EditorBoardDrawer::Tiles())
    if (t->artColorIdx >= 0 && t->artColorIdx < EditorTileProperty::kNoArtColor)
      out[static_cast<std::size_t>(t->artColorIdx)].push_back(static_cast<std::uint8_t>(t->index));
  return out;
}

// Copies the art state from the tiles into the level. An empty tile or a frame is enough to make
// it an art level.
void EditorSceneHandler::ApplyArtFromTiles() {
  auto level = CurrentLevel();
  if (!level) return;
  bool art = false, painted = false;
  for (auto* t : EditorBoardDrawer::Tiles()) {
    art = art || t->IsEmpty() || t->hasRightFrame || t->hasUpFrame;
    painted = painted || t->artColorIdx < EditorTileProperty::kNoArtColor;
  }
  level->isArtLevel = art;
  // Without a painted tile the level keeps its earlier colours instead of having them replaced by
  // an empty list.
  if (painted) level->artColors = GetArtColors();
}

std::vector<std::vector<int>> EditorSceneHandler::ToListList(const std::vector<Data::Bytes>& flows) {
  std::vector<std::vector<int>> out;
  for (const auto& f : flows) out.emplace_back(f.begin(), f.end());
  return out;
}

// Tests whether each value of `a` occurs somewhere in `b`, regardless of order and repetition. An
// empty `a` passes.
bool EditorSceneHandler::IsAllCompare(const std::vector<int>& a, const std::vector<int>& b) {
  return std::all_of(a.begin(), a.end(), [&](int c) { return std::find(b.begin(), b.end(), c) != b.end(); });
}

// Each line of the second level must have all its cells within some single line of the first.
// Lines may come in another order or run the other way: 1,2,3 matches 3,2,1.
bool EditorSceneHandler::IsTwoIdentifical(const std::vector<Data::Bytes>& flows1, const std::vector<Data::Bytes>& flows2) {
  const auto l1 = ToListList(flows1), l2 = ToListList(flows2);
  return std::all_of(l2.begin(), l2.end(), [&](const std::vector<int>& line) {
    return std::any_of(l1.begin(), l1.end(), [&](const std::vector<int>& other) { return IsAllCompare(line, other); });
  });
}

// Compares each pair once. Levels without flows are left out because an empty second level would
// match anything. The logged numbers start at 1, like the level file names.
void EditorSceneHandler::CheckDupp(int, int) {
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t j = i + 1; j < levels.size(); ++j)
      if (!levels[i]->flows.empty() && !levels[j]->flows.empty() && IsTwoIdentifical(levels[i]->flows, levels[j]->flows))
        engine::Log::Error("Level : " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " is identifical");
}

// Goes through the helper when there is one. The helper calls the two-argument overload, which
// ends the chain.
void EditorSceneHandler::CheckDupp() {
  if (auto* helper = EditorHelper::Instance())
    helper->CheckDupp();
  else
    CheckDupp(0, 0);
}

// One text line per flow with a comma after each value, so flows 1,2 and 3 give "1,2," and "3,".
std::string EditorSceneHandler::ShowBytes(const std::vector<Data::Bytes>& flows) {
  std::string out;
  for (const auto& f : flows) {
    for (auto c : f) out += std::to_string(c) + ",";
    out += "\n";
  }
  return out;
}

// --- files -------------------------------------------------------------------

namespace {

// With postfix "X" and data set "A" the path is X/A/packs.txt. With both empty it is plain
// packs.txt.
std::string PacksFile(const std::string& postfix, const std::string& dataSet) {
  return EditorFiles::InSet(postfix, (dataSet.empty() ? "" : dataSet + "/") + "packs.txt");
}

// Pads to three digits: 7 gives "007", and 1234 stays as it is. The size test keeps the unsigned
// subtraction from wrapping for longer numbers.
std::string Three(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

std::string EntryName(const Json& entry) {
  auto it = entry.find("name");
  return it != entry.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

// None means the file could not be used, which differs from an empty list of packs.
std::optional<std::vector<Json>> EditorSceneHandler::ReadPacks(const std::string& dataSet) {
  const auto postfix = EditorFiles::Postfix();
  if (!postfix) return std::nullopt;
  const std::string file = PacksFile(*postfix, dataSet);
  auto j = EditorFiles::Read(file);
  if (!j) return std::nullopt;
  // A single entry that is no object rejects the whole file, so callers can look up keys in any
  // entry they receive.
  if (!j->is_array() || !std::all_of(j->begin(), j->end(), [](const Json& e) { return e.is_object(); })) {
    engine::Log::Error(EditorFiles::Shown(file) + ": expected an array of pack entries");
    return std::nullopt;
  }
  return std::vector<Json>(j->begin(), j->end());
}

bool EditorSceneHandler::WritePacks(const std::vector<Json>& packs, const std::string& dataSet) {
  const auto postfix = EditorFiles::Postfix();
  return postfix && EditorFiles::Write(PacksFile(*postfix, dataSet), Json(packs));
}

// Builds the path only and touches nothing on disk. Position 5 gives 000_NORMAL/005_ followed by
// the name.
std::string EditorSceneHandler::PackFolder(int position, const std::string& name) {
  return EditorFiles::InSet(EditorFiles::Postfix().value_or(""), "000_NORMAL/" + Three(position) + "_" + name);
}

// Renames pack folders whose position changed, matching packs by name. If a pack is inserted at 1,
// the one formerly at 1 moves from 001_ to 002_, and the inserted name is skipped because it has
// no old position. Both callers stop on false before writing the packs file.
bool EditorSceneHandler::FollowPackPositions(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Two steps, so that a folder never lands on one that has not moved away yet.
  std::vector<std::pair<std::string, std::string>> moves;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto old = std::find(before.begin(), before.end(), after[i]);
    if (old == before.end() || static_cast<std::size_t>(old - before.begin()) == i || !DataPath::IsPlainName(after[i]))
      continue;
    const std::string from = PackFolder(static_cast<int>(old - before.begin()), after[i]);
    // A pack may have no folder yet, since folders are made on first use, so only existing ones
    // are moved.
    if (EditorFiles::IsFolder(from)) moves.emplace_back(from, PackFolder(static_cast<int>(i), after[i]));
  }
  for (auto& [from, to] : moves)
    if (!EditorFiles::Rename(from, from + ".moving")) return false;
  for (auto& [from, to] : moves)
    if (!EditorFiles::Rename(from + ".moving", to)) return false;
  return true;
}

int EditorSceneHandler::GetPackCount() {
  auto packs = ReadPacks();
  return packs ? static_cast<int>(packs->size()) : 0;
}

// Reads the packs file on each call, so it reflects entries just written. "" stands for an
// unreadable file, a bad position or a missing name.
std::string EditorSceneHandler::GetPackName(int p) {
  auto packs = ReadPacks();
  if (!packs || p < 0 || p >= static_cast<int>(packs->size())) return "";
  return EntryName((*packs)[static_cast<std::size_t>(p)]);
}

// Creates the folder when it is absent, so even a load can make one. "" means no usable folder,
// and callers must stop there instead of building a path from it.
std::string EditorSceneHandler::GetPackFolderPath(int p) {
  const std::string name = GetPackName(p);
  if (const auto why = DataPath::NameProblem(name); !why.empty()) {
    engine::Log::Error("The pack name \"" + name + "\" " + why + ": no pack folder used");
    return "";
  }
  const std::string folder = PackFolder(p, name);
  if (!EditorFiles::IsFolder(folder) && !EditorFiles::MakeFolder(folder)) return "";
  return folder;
}

// Index 0 is read from 1.txt. The file must hold an array, and its first element is the level.
std::shared_ptr<Data::Level> EditorSceneHandler::LoadLevelFromFile(int p, int i) {
  const std::string folder = GetPackFolderPath(p);
  if (folder.empty()) return nullptr;
  const std::string file = folder + "/" + std::to_string(i + 1) + ".txt";
  auto j = EditorFiles::Read(file);
  if (!j) return nullptr;
  std::string why;
  auto level = j->is_array() && !j->empty() ? EditorFiles::LevelFromJson((*j)[0], why) : nullptr;
  if (!level) engine::Log::Error(EditorFiles::Shown(file) + ": " + (why.empty() ? "expected an array holding one level" : why));
  return level;
}

// Replaces the working list with the levels of pack `p`. Positions outside the range wrap, so
// stepping back from the first pack opens the last and stepping on from the last opens the first.
// False means a level or the folder failed, and the levels read until then remain visible but
// can't be saved.
bool EditorSceneHandler::LoadPackFromFile(int p) {
  levels.clear();
  levelIdx = 0;
  packOpenedWhole = false;
  const int n = GetPackCount();
  if (n == 0) {
    engine::Log::Error("No pack to open in " + EditorFiles::Shown(PacksFile(EditorFiles::Postfix().value_or(""), "")));
    return false;
  }
  if (p < 0) p = n - 1;
  if (p >= n) p = 0;
  packIdx = p;
  const std::string folder = GetPackFolderPath(p);
  bool whole = !folder.empty();
  // The number of .txt files is taken as the number of levels, so they must run from 1.txt without
  // a gap: with 1, 2 and 4 present, the load stops at the missing 3.txt.
  const int count = whole ? EditorFiles::CountTxt(folder) : 0;
  for (int i = 0; i < count; ++i) {
    auto level = LoadLevelFromFile(p, i);
    if (!level) {
      whole = false;
      break;
    }
    levels.push_back(level);
  }
  // Set before RefreshLevel, which may add a level to an empty list. Saving tests this flag.
  packOpenedWhole = whole;
  prevLevelIdx = -1;
  RefreshLevel();
  // The helper reads its fields from the entry at packIdx, so it is called once packIdx is
  // settled.
  if (auto* helper = EditorHelper::Instance()) helper->LoadThisPack();
  return whole;
}

// Replaces the level in memory with its file, dropping unsaved edits to it. If the file can't be
// read, the edited level stays.
void EditorSceneHandler::ReLoadLevel() {
  if (auto level = LoadLevelFromFile(packIdx, levelIdx); level && levelIdx < static_cast<int>(levels.size()))
    levels[static_cast<std::size_t>(levelIdx)] = level;
  RefreshLevel();
}

// Expects the new entry to be the last one in the packs file already, and starts it with one level
// saved at once.
void EditorSceneHandler::InitNewPack() {
  levels.clear();
  levelIdx = 0;
  packIdx = GetPackCount() - 1;
  // SaveOneLevel refuses to write while this is false, so it must be set before the first level is
  // saved.
  packOpenedWhole = !GetPackFolderPath(packIdx).empty();
  prevLevelIdx = -1;
  AddNewLevel();
  SaveOneLevel(0);
}

bool EditorSceneHandler::SaveOneLevelQuiet(int i) {
  if (!InEditorScene() || i < 0 || i >= static_cast<int>(levels.size())) return false;
  // Writing a partly read pack would overwrite files by list position, and the later cleanup could
  // delete levels that were never loaded.
  if (!packOpenedWhole) {
    engine::Log::Error("The pack " + GetPackName(packIdx) + " did not open whole: not saved");
    return false;
  }
  const std::string folder = GetPackFolderPath(packIdx);
  if (folder.empty()) return false;
  // Brings key and num up to date just before writing, whatever moved the level earlier.
  UpdateLevelKey(i);
  auto& level = *levels[static_cast<std::size_t>(i)];
  // The saved flag follows the art colours alone and replaces whatever the level held before.
  level.isArtLevel = !level.artColors.empty();
  return EditorFiles::Write(folder + "/" + std::to_string(i + 1) + ".txt", Json::array({EditorFiles::LevelToJson(level)}));
}

bool EditorSceneHandler::SaveOneLevel(int i) {
  if (!SaveOneLevelQuiet(i)) return false;
  ShowMessageInEditor("Saved this level!");
  return true;
}

// Any failed level ends the save before the cleanup and leaves hasMadeChanges as it was, so the
// edits still count as unsaved.
bool EditorSceneHandler::SaveAllLevel() {
  if (!InEditorScene()) return false;
  if (GetPackFolderPath(packIdx).empty()) return false;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (!SaveOneLevelQuiet(i)) return false;
  CleanLevelFilesLeftOver(static_cast<int>(levels.size()));
  hasMadeChanges = false;
  ShowMessageInEditor("Saved all levels!");
  return true;
}

// Removes files left from when the pack was longer: going from 5 levels to 3 removes 4.txt and
// 5.txt and stops at the missing 6.txt. Without this, the next load would count them as levels
// again.
void EditorSceneHandler::CleanLevelFilesLeftOver(int n) {
  const std::string folder = GetPackFolderPath(packIdx);
  if (folder.empty()) return;
  for (int k = n + 1;; ++k) {
    const std::string file = folder + "/" + std::to_string(k) + ".txt";
    if (!EditorFiles::Exists(file) || !EditorFiles::Remove(file)) break;
  }
}

// Joins the pack's level files into one package file. It reads from disk and not from the working
// list, so unsaved edits are not included. One unreadable level leaves the old package in place.
bool EditorSceneHandler::MergePack(int p) {
  const std::string folder = GetPackFolderPath(p);
  const auto postfix = EditorFiles::Postfix();
  if (folder.empty() || !postfix) return false;
  Json all = Json::array();
  const int count = EditorFiles::CountTxt(folder);
  for (int i = 0; i < count; ++i) {
    auto level = LoadLevelFromFile(p, i);
    if (!level) return false;
    all.push_back(EditorFiles::LevelToJson(*level));
  }
  return EditorFiles::Write(EditorFiles::InSet(*postfix, GetPackName(p) + "_package.txt"), all);
}

bool EditorSceneHandler::DeletePack() {
  if (!InEditorScene()) return false;
  auto packs = ReadPacks();
  const auto postfix = EditorFiles::Postfix();
  if (!packs || !postfix || packIdx < 0 || packIdx >= static_cast<int>(packs->size())) return false;
  const std::string name = EntryName((*packs)[static_cast<std::size_t>(packIdx)]);
  if (const auto why = DataPath::NameProblem(name); !why.empty()) {
    engine::Log::Error("The pack name \"" + name + "\" " + why + ": not deleted");
    return false;
  }
  std::vector<std::string> before;
  for (auto& e : *packs) before.push_back(EntryName(e));
  // PackFolder is used here because GetPackFolderPath would create a missing folder just to delete
  // it.
  const std::string folder = PackFolder(packIdx, name), package = EditorFiles::InSet(*postfix, name + "_package.txt");
  // Present, not Exists: a link that leads outside is refused by the removal, not skipped.
  if (EditorFiles::Present(folder) && !EditorFiles::RemoveAll(folder)) return false;
  if (EditorFiles::Present(package) && !EditorFiles::Remove(package)) return false;
  packs->erase(packs->begin() + packIdx);
  // Later packs move up one place: their folders and "num" follow, "key" stays with the record.
  std::vector<std::string> after;
  for (std::size_t i = 0; i < packs->size(); ++i) {
    (*packs)[i]["num"] = static_cast<int>(i);
    after.push_back(EntryName((*packs)[i]));
  }
  if (!FollowPackPositions(before, after) || !WritePacks(*packs)) return false;
  hasMadeChanges = false;
  // Opens the pack before the deleted one. After deleting position 0 this asks for -1, which wraps
  // to the last pack.
  if (!packs->empty()) LoadPackFromFile(packIdx - 1);
  return true;
}

// --- scene -------------------------------------------------------------------

void EditorSceneHandler::FindReferences() {
  // Fills only references that are still empty, so it can run on each entry to the scene and keeps
  // those already set.
  engine::GameObject* root = gameObject();
  if (!controlPanel) controlPanel = root->GetComponentInChildren<EditorControlPanel>(true);
  if (!editorUI) editorUI = root->GetComponentInChildren<EditorUI>(true);
  if (!message) message = root->GetComponentInChildren<EditorMessage>(true);
  if (!colorBtnParent) colorBtnParent = AccessOpt::GetChildOrNull(root, "colorBtns");
  if (!EditorBoardDrawer::boardParent()) EditorBoardDrawer::boardParent() = AccessOpt::GetChildOrNull(root, "board");
  // The generator and its helper share an object: wired to each other and to this list.
  if (!generator) generator = root->GetComponentInChildren<LevelGenerator>(true);
  if (generator) {
    generator->handler = this;
    if (!generator->util) generator->util = generator->gameObject()->GetComponent<LevelGeneratorUtil>();
    if (generator->util) generator->util->gen = generator;
  }
}

void EditorSceneHandler::OnEnterScene(std::any) {
  FindReferences();
  // The buttons are made once, and later entries to the scene reuse them.
  if (colorBtnList.empty() && colorBtnParent) {
    for (int i = 0; i < 16; ++i) {
      auto* btn = OmbPool::GetItem<EditorColorBtn>(EditorColorBtn::kTemplate, colorBtnParent);
      if (!btn) {
        engine::Log::Error(std::string("EditorScene: no pooled \"") + EditorColorBtn::kTemplate +
                           "\" template");
        break;
      }
      btn->index = i;
      btn->Refresh();
      colorBtnList.push_back(btn);
    }
  }
  // A list already in memory is drawn again and not reloaded, so unsaved edits survive re-entering
  // the scene.
  if (!levels.empty())
    RefreshLevel();
  else
    LoadPackFromFile(packIdx);
  if (controlPanel) controlPanel->Refresh();
  if (message) message->Reset();
}

void EditorSceneHandler::RefreshUI() {
  if (editorUI) editorUI->Refresh();
  if (controlPanel) controlPanel->Refresh();
  RefreshColorBtns();
}

void EditorSceneHandler::RefreshColorBtns() {
  for (auto* b : colorBtnList) b->Refresh();
}

// Makes the put modes exclusive: switching one on switches the others off, and switching the
// active one off leaves none.
void EditorSceneHandler::ToggleMode(bool& mode) {
  // `mode` refers to one of the flags cleared below, so its new value must be worked out before
  // the clearing.
  const bool on = !mode;
  EditorLogic::putRightWall() = EditorLogic::putUpWall() = EditorLogic::putBlock() = EditorLogic::putRightFrame() =
      EditorLogic::putUpFrame() = false;
  mode = on;
}

// Dispatches on the button's name, and most keys come through here too, so both share one path.
// Known items end with a UI refresh, while unknown names do nothing.
void EditorSceneHandler::OnClick(const std::string& item) {
  if (item == "showInfoBtn") {
    if (editorUI) editorUI->ActivateLineInfo();
  } else if (item == "PrevPack" || item == "NextPack") {
    GoToPack(packIdx + (item == "NextPack" ? 1 : -1));
  } else if (item == "PrevLevel" || item == "NextLevel") {
    // The index may leave the range here because RefreshLevel corrects it: before the first level
    // it stays at 0, and after the last one a new level is added.
    levelIdx += item == "NextLevel" ? 1 : -1;
    RefreshLevel();
  } else if (item == "deleteLevelBtn") {
    DeleteLevel();
  } else if (item == "deleteLine") {
    EditorLogic::RemoveOneLine(EditorLogic::lineNumber());
    RefreshLevel();
  } else if (item == "ElapseToPrev") {
    SwapLevels(levelIdx - 1, levelIdx);
    levelIdx -= 1;
    RefreshLevel();
  } else if (item == "ElapseToNext") {
    SwapLevels(levelIdx, levelIdx + 1);
    levelIdx += 1;
    RefreshLevel();
  } else if (item == "RemoveAll") {
    RemoveAllPipes();
  } else if (item == "rightWall") {
    ToggleMode(EditorLogic::putRightWall());
  } else if (item == "upWall") {
    ToggleMode(EditorLogic::putUpWall());
  } else if (item == "block") {
    ToggleMode(EditorLogic::putBlock());
  } else if (item == "rightFrame") {
    ToggleMode(EditorLogic::putRightFrame());
  } else if (item == "upFrame") {
    ToggleMode(EditorLogic::putUpFrame());
  } else if (item == "NextLine" || item == "PrevLine") {
    EditorLogic::StepLine(item == "NextLine" ? 1 : -1);
    StartEdit();
  } else if (item == "SavePack") {
    if (auto* helper = EditorHelper::Instance()) helper->SaveThisPack();
  } else if (item == "PlayLevel") {
    PlayLevel();
    // The scene is being changed, so the UI refresh at the end is skipped.
    return;
  } else if (item == "LoadLevel") {
    ReLoadLevel();
  } else if (item == "fixIsArtLevel") {
    if (editorUI) editorUI->FixIsArtLevel();
  } else {
    return;
  }
  RefreshUI();
}

void EditorSceneHandler::Update() { HandleKeys(); }

void EditorSceneHandler::HandleKeys() {
  using engine::Input;
  using K = engine::KeyCode;
  if (Input::GetKeyDown(K::RightBracket)) OnClick("NextPack");
  if (Input::GetKeyDown(K::LeftBracket)) OnClick("PrevPack");
  if (Input::GetKeyDown(K::RightArrow)) OnClick("NextLevel");
  if (Input::GetKeyDown(K::LeftArrow)) OnClick("PrevLevel");
  if (Input::GetKeyDown(K::L)) ReLoadLevel();
  // Writes only this level's file. The package file and the binary stay as they are until the
  // whole pack is saved.
  if (Input::GetKeyDown(K::S)) SaveOneLevel(levelIdx);
  if (Input::GetKeyDown(K::W) || Input::GetKeyDown(K::Q)) {
    // If both keys go down in the same frame, W wins and the step is forward.
    EditorLogic::StepLine(Input::GetKeyDown(K::W) ? 1 : -1);
    StartEdit();
    RefreshUI();
  }
  if (Input::GetKeyDown(K::R)) OnClick("RemoveAll");
  if (Input::GetKeyDown(K::Backspace)) OnClick("deleteLine");
  if (Input::GetKeyDown(K::P)) PlayLevel();
  if (Input::GetKeyDown(K::G)) {
    const auto level = CurrentLevel();
    const auto n = static_cast<std::size_t>(EditorLogic::lineNumber());
    std::string text = std::to_string(n) + "\n";
    // The bound check covers a selected line that has no flow yet, in which case only its number
    // is logged.
    if (level && n < level->flows.size())
      for (auto c : level->flows[n]) text += std::to_string(c) + " ";
    engine::Log::Info(text);
  }
  // Each function returns a reference to its static flag, so one loop can toggle whichever mode
  // the key stands for.
  const std::pair<K, bool& (*)()> modes[] = {{K::D, &EditorLogic::putUpWall},
                                             {K::F, &EditorLogic::putRightWall},
                                             {K::C, &EditorLogic::putUpFrame},
                                             {K::V, &EditorLogic::putRightFrame},
                                             {K::B, &EditorLogic::putBlock}};
  for (auto& [key, mode] : modes)
    if (Input::GetKeyDown(key)) {
      ToggleMode(mode());
      if (editorUI) editorUI->Refresh();
    }
}

void EditorSceneHandler::PlayLevel() {
  // Must come before the scene change, as it takes the art state from the tiles of the board still
  // drawn here.
  ApplyArtFromTiles();
  Scene::ChangeTo("PlayScene", std::vector<std::any>{packIdx, levelIdx, std::string(kSceneName)});
}

// Drops unsaved edits without asking: the change flag is cleared and loading empties the working
// list.
void EditorSceneHandler::GoToPack(int p) {
  hasMadeChanges = false;
  LoadPackFromFile(p);
}

void EditorSceneHandler::ShowMessageInEditor(const std::string& text) {
  if (message) message->Show(text);
}

// Ties each component type to its text name. A new editor component needs its own line here before
// it can be found by name.
void EditorSceneHandler::RegisterComponentTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<EditorSceneHandler>("EditorSceneHandler");
  ComponentTypes::Register<EditorLogic>("EditorLogic");
  ComponentTypes::Register<EditorUI>("EditorUI");
  ComponentTypes::Register<EditorControlPanel>("EditorControlPanel");
  ComponentTypes::Register<EditorMessage>("EditorMessage");
  ComponentTypes::Register<EditorColorBtn>("EditorColorBtn");
  ComponentTypes::Register<EditorButton>("EditorButton");
  ComponentTypes::Register<EditorHelper>("EditorHelper");
  ComponentTypes::Register<PackSaveHelper>("PackSaveHelper");
  ComponentTypes::Register<EditorWallGarage>("EditorWallGarage");
  ComponentTypes::Register<PackageHandler>("PackageHandler");
  ComponentTypes::Register<LevelGenerator>("LevelGenerator");
  ComponentTypes::Register<LevelGeneratorUtil>("LevelGeneratorUtil");
}
