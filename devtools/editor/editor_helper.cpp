/*
 * Turns the developer's pack edits into text files and then into the level data resource the game
 * loads. The packs file is read afresh for each operation, changed in memory and written back
 * whole, while levels and the current pack position belong to the scene handler. Saving runs in
 * one direction: level files, then the pack's merged package file, then its packs file entry, then
 * the binary build, and a failed step stops the ones after it. Most pack operations act only while
 * the editor scene is current, since they need its working list.
 */
#include "devtools/editor/editor_helper.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "devtools/editor/data_path.h"
#include "devtools/editor/editor_files.h"
#include "devtools/editor/editor_scene_handler.h"
#include "devtools/editor/editor_ui.h"
#include "devtools/editor/level_sources.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "foundation/data/data_container.h"
#include "metagame/director/director.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"

using Json = nlohmann::ordered_json;

namespace {

// Indexed by the PACK_COLOR value, so the order here must match the enum. The bounds in
// PackColorName (0 to 5) and ParsePackColor (6) repeat the length, so a new colour means changing
// all of them.
constexpr const char* kColorNames[] = {"blue", "brown", "yellow", "pink", "purple", "red"};

// A missing key and a value of another type both read as "", so callers can't tell them apart from
// an empty text.
std::string Text(const Json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : "";
}

// The working scene, when the file operations may act.
EditorSceneHandler* WorkingScene() { return EditorSceneHandler::InEditorScene() ? EditorSceneHandler::Instance() : nullptr; }

}  // namespace

// A value outside the enum is clamped to the nearest end instead of reading past the table: 9
// gives "red", -1 gives "blue".
const char* PackColorName(PACK_COLOR c) { return kColorNames[std::clamp(static_cast<int>(c), 0, 5)]; }

// `out` is written only on a match, so a caller's default survives an unknown name.
bool ParsePackColor(const std::string& name, PACK_COLOR& out) {
  for (int i = 0; i < 6; ++i)
    if (name == kColorNames[i]) return out = static_cast<PACK_COLOR>(i), true;
  return false;
}

void EditorHelper::Awake() { Instance() = this; }

// A newer helper may have taken the slot in its Awake, so only the current holder clears it.
void EditorHelper::OnDestroy() {
  if (Instance() == this) Instance() = nullptr;
}

// Entries without a name still add "", which keeps each list index equal to the pack's position in
// the file. When the file can't be read the list stays empty.
void EditorHelper::UpdatePackNameList() {
  packNameList.clear();
  if (auto packs = EditorSceneHandler::ReadPacks())
    for (auto& e : *packs) packNameList.push_back(Text(e, "name"));
}

// Fills the pack fields from the entry at the handler's packIdx. Fields are assigned as they are
// read, so a false return can leave the earlier ones already replaced. CreateNewPack relies on the
// result to decide whether saving may follow.
bool EditorHelper::LoadThisPack() {
  auto* scene = WorkingScene();
  if (!scene) return false;
  auto packs = EditorSceneHandler::ReadPacks();
  if (!packs || scene->packIdx < 0 || scene->packIdx >= static_cast<int>(packs->size())) return false;
  const Json& e = (*packs)[static_cast<std::size_t>(scene->packIdx)];
  // A missing or non-integer "num" becomes -1, which MergePackInPacksFile refuses, so such an
  // entry isn't written back.
  number = e.contains("num") && e["num"].is_number_integer() ? e["num"].get<int>() : -1;
  name = Text(e, "name");
  title = Text(e, "title");
  description = Text(e, "description");
  unlockDescription = Text(e, "unlockDescription");
  releaseVersion = Text(e, "releaseVersion");
  packCategory = Text(e, "packCategory");
  author = Text(e, "author");
  std::string* titles[] = {&levelSceneTitle1, &levelSceneTitle2, &levelSceneTitle3, &levelSceneTitle4, &levelSceneTitle5};
  // Titles beyond the fifth are not loaded, and missing or non-text ones become "", so nothing of
  // the previously shown pack remains.
  for (std::size_t i = 0; i < 5; ++i) {
    const auto it = e.find("levelSceneTitle");
    *titles[i] = it != e.end() && it->is_array() && i < it->size() && (*it)[i].is_string() ? (*it)[i].get<std::string>() : "";
  }
  unlockLevelNumber = e.contains("unlockLevelNumber") && e["unlockLevelNumber"].is_number_integer()
                          ? e["unlockLevelNumber"].get<int>()
                          : 0;
  // The field isPremium is stored under the key "onSale". An absent or null flag means false,
  // while any other non-boolean ends the load with an error.
  for (auto [key, field] : {std::pair{"onSale", &isPremium}, {"onLive", &isLive}}) {
    *field = false;
    if (!e.contains(key) || e[key].is_null()) continue;
    if (!e[key].is_boolean()) {
      engine::Log::Error(std::string("The pack entry's \"") + key + "\" is no boolean: pack fields not loaded");
      return false;
    }
    *field = e[key].get<bool>();
  }
  // Blue is set first because it is the value for an absent or null colour. A colour that isn't
  // text reaches ParsePackColor as "" and is refused like an unknown name.
  color = PACK_COLOR::blue;
  if (e.contains("color") && !e["color"].is_null() && !ParsePackColor(Text(e, "color"), color)) {
    engine::Log::Error("The pack entry's \"color\" is no pack colour: pack fields not loaded");
    return false;
  }
  return true;
}

// Writes the fields into the entry at position `number`, which LoadThisPack took from the entry's
// own "num". Empty texts are skipped, so clearing a field leaves the old value in the file,
// whereas flags, colour and unlock level are written each time.
bool EditorHelper::MergePackInPacksFile() {
  auto packs = EditorSceneHandler::ReadPacks();
  if (!packs || number < 0 || number >= static_cast<int>(packs->size())) return false;
  // The name also becomes part of a folder and a file name, so it is checked before the entry is
  // touched.
  if (!name.empty()) {
    if (const auto why = DataPath::NameProblem(name); !why.empty()) {
      engine::Log::Error("The pack name \"" + name + "\" " + why + ": not written");
      return false;
    }
  }
  Json& e = (*packs)[static_cast<std::size_t>(number)];
  auto put = [&](const char* key, const Json& v) { e[key] = v; };  // an existing key keeps its place
  if (!name.empty()) put("name", name);
  if (!title.empty()) put("title", title);
  // Empty titles are dropped and the rest close up: with only titles 1 and 3 filled, the array has
  // two items, and the next load puts them in fields 1 and 2.
  Json titles = Json::array();
  for (auto* t : {&levelSceneTitle1, &levelSceneTitle2, &levelSceneTitle3, &levelSceneTitle4, &levelSceneTitle5})
    if (!t->empty()) titles.push_back(*t);
  if (!titles.empty()) put("levelSceneTitle", titles);
  for (auto [key, v] : {std::pair{"description", &description}, {"unlockDescription", &unlockDescription},
                        {"releaseVersion", &releaseVersion}, {"packCategory", &packCategory}})
    if (!v->empty()) put(key, *v);
  put("onSale", isPremium);
  put("onLive", isLive);
  put("color", PackColorName(color));
  // Derived, not edited: a pack is open from the start only if it is not premium and needs no
  // unlock level. A free pack with unlock level 20 gets false.
  put("isOpen", !isPremium && unlockLevelNumber == 0);
  put("unlockLevelNumber", unlockLevelNumber);
  // The package's file name without ".txt", formed the same way as in the handler's MergePack.
  if (!name.empty()) put("levels", name + "_package");
  if (!author.empty()) put("author", author);
  return EditorSceneHandler::WritePacks(*packs);
}

// The order matters: MergePack reads the level files back from disk, so SaveAllLevel must have
// written them, and the build comes last because it reads the finished text files.
bool EditorHelper::SaveThisPack() {
  auto* scene = WorkingScene();
  if (!scene) return false;
  if (!scene->SaveAllLevel() || !scene->MergePack(scene->packIdx) || !MergePackInPacksFile() || !Json2Binary())
    return false;
  scene->ShowMessageInEditor("Saved this pack!");
  return true;
}

void EditorHelper::AddNewPackInPacksFile() {
  auto packs = EditorSceneHandler::ReadPacks();
  if (!packs) return;
  const int count = static_cast<int>(packs->size());
  // The entry goes at the end with num equal to the old count, so with 4 packs it gets num 4 and
  // key "packs.packs.4". InitNewPack depends on this, as it takes the last entry for the new pack.
  packs->push_back(Json{{"key", "packs.packs." + std::to_string(count)}, {"num", count}, {"name", newPackName}});
  EditorSceneHandler::WritePacks(*packs);
}

void EditorHelper::CreateNewPack() {
  auto* scene = WorkingScene();
  if (!scene || newPackName.empty()) return;
  // Checked before anything is written, so a refused name leaves the packs file as it was and
  // stays in the field to be corrected.
  if (const auto why = DataPath::NameProblem(newPackName); !why.empty()) {
    engine::Log::Error("The new pack name \"" + newPackName + "\" " + why + ": no pack made");
    scene->ShowMessageInEditor("Bad pack name!");
    return;
  }
  AddNewPackInPacksFile();
  scene->InitNewPack();
  // The fields still hold the previously shown pack here. Loading the new entry first keeps
  // SaveThisPack from writing those old values and the old number.
  if (LoadThisPack()) SaveThisPack();
  newPackName.clear();
  UpdatePackNameList();
}

void EditorHelper::DeleteThisPack() {
  auto* scene = WorkingScene();
  if (!scene || !scene->DeletePack()) return;
  Json2Binary();
  UpdatePackNameList();
}

bool EditorHelper::Json2Binary() {
  const auto postfix = EditorFiles::Postfix();
  if (!postfix) return false;
  // An empty postfix selects the set named by kMaster and the output Data.Root.bin, while a
  // postfix "A" gives Data.Root.A.bin.
  const std::string set = postfix->empty() ? LevelSources::kMaster : *postfix;
  const auto out = EditorFiles::LevelDataFolder() / (postfix->empty() ? "Data.Root.bin" : "Data.Root." + *postfix + ".bin");
  std::vector<std::string> errors;
  if (!LevelSources::Build(EditorFiles::DataFolder(), set, "assets/levels", out, errors)) {
    for (const auto& e : errors) engine::Log::Error(e);
    engine::Log::Error("The level sources were refused: the level data resource is unchanged");
    return false;
  }
  // Reached only after a successful build, so a refused one leaves the data in memory as well as
  // the file unchanged.
  DataContainer<Data::Root>::Reload();
  return true;
}

// Rewrites each listed pack's package file with fresh level keys, pairing LEVEL_KEYS with the
// packs by position. It changes text files only and doesn't build the binary. A read or parse
// failure ends the run, and packages handled before it stay rewritten.
void EditorHelper::KeyFromOrigin() {
  const std::string postfix = DataContainer<Data::Root>::GetPostfix().value_or(LevelSources::kMaster);
  if (!DataPath::IsPlainName(postfix)) return;
  engine::Log::Error(EditorFiles::Shown(postfix + "/packs.txt"));
  auto packs = EditorSceneHandler::ReadPacks();
  if (!packs) return;
  for (std::size_t i = 0; i < Director::LEVEL_KEYS.size(); ++i) {
    const std::string key(Director::LEVEL_KEYS[i]);
    if (i >= packs->size()) {
      engine::Log::Error("not include " + key + "at packs.txt");
      return;
    }
    const std::string packName = Text((*packs)[i], "name");
    engine::Log::Error(packName);
    std::string file = packName + "_package";
    // Here the suffix goes before "_time" instead of at the end: "abc_time" gives
    // "abc_package_time", while plain "abc" gives "abc_package".
    if (const auto at = packName.find("_time"); at != std::string::npos)
      file = std::string(packName).replace(at, 5, "_package_time");
    if (!DataPath::IsPlainName(file)) continue;
    const std::string path = postfix + "/" + file + ".txt";
    auto list = EditorFiles::Read(path);
    if (!list || !list->is_array()) return;
    // Levels are collected in a separate array and written after the loop, so one bad level leaves
    // this package file untouched.
    Json out = Json::array();
    for (std::size_t n = 0; n < list->size(); ++n) {
      std::string why;
      auto level = EditorFiles::LevelFromJson((*list)[n], why);
      if (!level) {
        engine::Log::Error(EditorFiles::Shown(path) + ": " + why);
        return;
      }
      // Number and key both follow the place in the array: the third level gets num 2 and the pack
      // key followed by ".2".
      level->num = static_cast<int>(n);
      if (level->author.value_or("").empty()) level->author = "unknown";
      level->key = key + "." + std::to_string(n);
      out.push_back(EditorFiles::LevelToJson(*level));
    }
    engine::Log::Info("Data will saved in " + EditorFiles::Shown(path));
    engine::Log::Error("on reserve key : " + EditorFiles::Shown(path) + "->" + key);
    EditorFiles::Write(path, out);
  }
}

void EditorHelper::GoToEditor() {
  auto current = Scene::CurrentScene();
  if (!current || current->name() != EditorSceneHandler::kSceneName) Scene::ChangeTo(EditorSceneHandler::kSceneName);
}

void EditorHelper::GoToMainScene() {
  auto current = Scene::CurrentScene();
  if (!current || current->name() != "MainScene") Scene::ChangeTo("MainScene");
}

void EditorHelper::GoToLevel() {
  auto* scene = WorkingScene();
  if (!scene) return;
  // The pack must be opened first, because the handler's GoToLevel clamps the index to the levels
  // loaded at that moment.
  scene->GoToPack(packNameIndex);
  scene->GoToLevel(levelIdx);
}

void EditorHelper::CheckDupp() {
  engine::Log::Error("on lclick check dupp");
  // The two-argument overload does the comparison. The one without arguments calls this method, so
  // using it here would recurse without end.
  if (auto* scene = EditorSceneHandler::Instance()) scene->CheckDupp(0, 0);
}

void EditorHelper::ApplyBoardSize() {
  auto* scene = WorkingScene();
  if (!scene || !scene->controlPanel) return;
  scene->controlPanel->width = width;
  scene->controlPanel->height = height;
  scene->controlPanel->Apply();
}

void EditorHelper::CreateNewLevel() {
  if (auto* scene = WorkingScene()) scene->AddNewLevel();
}

void EditorHelper::DeleteThisLevel() {
  if (auto* scene = WorkingScene()) scene->DeleteLevel();
}

// --- new pack entry at a position --------------------------------------------

bool PackSaveHelper::Save() {
  // NONE leaves the text empty, which means the packs file of the editor's own data set. A and B
  // select a packs file in a subfolder of that name.
  const std::string dataSet = dataset == PACK_SAVE_DATASET::A ? "A" : dataset == PACK_SAVE_DATASET::B ? "B" : "";
  auto packs = EditorSceneHandler::ReadPacks(dataSet);
  if (!packs) return false;
  if (const auto why = DataPath::NameProblem(name); !why.empty()) {
    engine::Log::Error("The pack name \"" + name + "\" " + why + ": packs.txt not saved");
    return false;
  }
  // The names in their old order, kept for FollowPackPositions to find where each folder came
  // from.
  std::vector<std::string> before;
  for (auto& e : *packs) before.push_back(Text(e, "name"));
  const int count = static_cast<int>(packs->size());
  // The position is limited to existing places, so with 4 packs a num of 9 becomes 3 and the old
  // entry 3 moves to 4. In an empty file it is 0.
  const int at = count == 0 ? 0 : std::clamp(num, 0, count - 1);
  Json e = Json::object();
  // A placeholder that puts "key" first in the ordered object. The loop below fills in the real
  // value, because the insertion shifts all later entries.
  e["key"] = "";
  e["num"] = at;
  e["name"] = name;
  e["title"] = title;
  e["levelSceneTitle"] = levelSceneTitle;
  e["description"] = description;
  e["unlockDescription"] = unlockDescription;
  e["releaseVersion"] = releaseVersion;
  e["packCategory"] = packCategory;
  e["onSale"] = onSale;
  e["onLive"] = onLive;
  e["color"] = PackColorName(color);
  e["isOpen"] = isOpen;
  e["unlockLevelNumber"] = unlockLevelNumber;
  e["levels"] = name + "_package";
  e["author"] = author;
  packs->insert(packs->begin() + at, e);
  std::vector<std::string> after;
  for (std::size_t i = 0; i < packs->size(); ++i) {
    (*packs)[i]["num"] = static_cast<int>(i);
    (*packs)[i]["key"] = "packs.packs." + std::to_string(i);
    after.push_back(Text((*packs)[i], "name"));
  }
  // The moved packs' folders follow their new positions (only for the editor's own data set).
  if (dataSet.empty() && !EditorSceneHandler::FollowPackPositions(before, after)) return false;
  if (!EditorSceneHandler::WritePacks(*packs, dataSet)) return false;
  const auto postfix = EditorFiles::Postfix().value_or("");
  engine::Log::Info("packs.txt saved in " +
                    EditorFiles::Shown(EditorFiles::InSet(postfix, (dataSet.empty() ? "" : dataSet + "/") + "packs.txt")));
  if (auto* scene = EditorSceneHandler::Instance()) scene->SavePack();
  return true;
}

// --- wall sets -----------------------------------------------------------------

namespace {

std::optional<std::string> WallFile() {
  const auto postfix = EditorFiles::Postfix();
  return postfix ? std::optional(*postfix + "walls.txt") : std::nullopt;
}

}  // namespace

// Stores the current level's size, walls and blocks as wall set `index`, with -1 standing for
// saveNumber. Saving past the end pads the list with entries that hold only key and num: index 2
// in an empty list first adds 0 and 1.
bool EditorWallGarage::Save(int index) {
  if (index == -1) index = saveNumber;
  auto* scene = EditorSceneHandler::Instance();
  auto level = scene ? scene->CurrentLevel() : nullptr;
  const auto file = WallFile();
  if (!level || !file || index < 0) return false;
  auto list = EditorFiles::Read(*file);
  if (!list || !(list->is_array() || list->is_null())) return false;
  if (list->is_null()) *list = Json::array();
  while (static_cast<int>(list->size()) <= index) list->push_back(Json{{"key", nullptr}, {"num", static_cast<int>(list->size())}});
  Json& w = (*list)[static_cast<std::size_t>(index)];
  // Taking walls and blocks from the converted level gives them the same JSON form as in level
  // files, which Load needs because it parses a set with LevelFromJson.
  const Json l = EditorFiles::LevelToJson(*level);
  w["num"] = index;
  w["width"] = level->width;
  w["height"] = level->height;
  w["walls"] = l["walls"];
  w["blocks"] = l["blocks"];
  if (!EditorFiles::Write(*file, *list)) return false;
  scene->ShowMessageInEditor("Plz do\nJson->Binary");
  return true;
}

bool EditorWallGarage::Load(int index) {
  if (index == -1) index = saveNumber;
  auto* scene = EditorSceneHandler::Instance();
  auto level = scene ? scene->CurrentLevel() : nullptr;
  const auto file = WallFile();
  if (!level || !file) return false;
  auto list = EditorFiles::Read(*file);
  if (!list || !list->is_array() || index < 0 || index >= static_cast<int>(list->size())) {
    engine::Log::Error("No wall set " + std::to_string(index) + " in " + EditorFiles::Shown(*file));
    return false;
  }
  // The set is parsed completely before the level is touched, so a malformed one changes nothing.
  // Only size, walls and blocks are copied, so the level's flows and other fields stay.
  Json w = (*list)[static_cast<std::size_t>(index)];
  std::string why;
  auto set = EditorFiles::LevelFromJson(w, why);
  if (!set) {
    engine::Log::Error(EditorFiles::Shown(*file) + ": " + why);
    return false;
  }
  level->width = set->width;
  level->height = set->height;
  level->walls = set->walls;
  level->blocks = set->blocks;
  scene->hasMadeChanges = true;
  scene->RefreshLevel();
  return true;
}
