// pipepuzzle-tools editor --project DIR --script "TOKENS" [--store PREFS.db] [--json]
//
// Runs the level editor on a project folder: the editor flag on, data set "MASTER", the level
// data from DIR/assets/Resources and the level sources in DIR/assets/levels, every other
// resource from the game's resources (nothing outside DIR is written; the store is a fresh
// temporary one unless given). Enters "EditorScene", then
// plays each token followed by one 1/60 s frame:
//   d<cell> m<cell> u   the mouse down on, onto, up over that cell's tile (in "PlayScene" the
//                       play tool's touches)
//   k<key>              a key pressed, released next frame: ] [ Right Left Backspace L S W Q R
//                       P G D F C V B
//   b<name>  a tap on that scene button      c<i>  a tap on colour button i
//   w<seconds>          frames for that time
//   set:<Object>.<field>=<value>   a field shown to the developer (ints, true/false, enum
//                       names, text without blanks, comma lists)
//   pref:<key>=<value>  a preference (an int when it parses)
//   run:<Object>.<Operation>[(<int>,...)]   an operation (LevelValidator, PackValidator and
//                       SortLevel take a pack's position in the loaded level data)
// With --json a line of the editor's state follows each token. A malformed token, unknown name,
// bad value or missing DIR: exit 2 naming it, before anything runs. The generator's runs stop
// after 100000 trials per level.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/tools/scene_stage.h"
#include "app/tools/cli.h"
#include "app/tools/game_resources.h"
#include "app/tools/tools.h"
#include "devtools/editor/editor_board.h"
#include "devtools/editor/editor_files.h"
#include "devtools/editor/editor_helper.h"
#include "devtools/editor/editor_scene_handler.h"
#include "devtools/editor/editor_ui.h"
#include "devtools/editor/package_handler.h"
#include "devtools/generator/level_generator.h"
#include "devtools/validators/level_validator.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "presentation/component_types.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/util/access_opt.h"

namespace tools {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using K = engine::KeyCode;

// Accepts a decimal number that fills the whole text. "12x" returns false although `out` is
// already 12, and an overflow returns false with `out` unchanged, so the result must be checked
// before `out` is used.
bool ParseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Built on the first call and kept. Names are matched whole and by case, so "kLeft" is the arrow
// and "kL" the letter.
const std::map<std::string, K>& Keys() {
  static const std::map<std::string, K> keys = {
      {"]", K::RightBracket}, {"[", K::LeftBracket}, {"Right", K::RightArrow}, {"Left", K::LeftArrow},
      {"Backspace", K::Backspace}, {"L", K::L}, {"S", K::S}, {"W", K::W}, {"Q", K::Q}, {"R", K::R},
      {"P", K::P}, {"G", K::G}, {"D", K::D}, {"F", K::F}, {"C", K::C}, {"V", K::V}, {"B", K::B}};
  return keys;
}

// ParseToken accepts just these names, and Play looks up the editor scene's child by the same
// text, so an entry has to equal the object's name exactly, including its mixed capitals.
const char* const kButtons[] = {"showInfoBtn", "PrevPack",  "NextPack",   "PrevLevel", "NextLevel",  "deleteLevelBtn",
                                "deleteLine",  "ElapseToPrev", "ElapseToNext", "RemoveAll", "rightWall", "upWall",
                                "block",       "rightFrame", "upFrame",   "NextLine",  "PrevLine",   "SavePack",
                                "PlayLevel",   "LoadLevel",  "fixIsArtLevel"};

// --- fields shown to the developer -------------------------------------------------

EditorControlPanel* Panel() {
  // Null while there is no editor scene handler, for example before the scene has started. The
  // setters below turn that into a false result.
  auto* s = EditorSceneHandler::Instance();
  return s ? s->controlPanel : nullptr;
}
template <class T>
T* InScene() {
  // Searches on every call instead of keeping a pointer, because the scene and its components can
  // be replaced between two tokens.
  auto* s = EditorSceneHandler::Instance();
  return s ? s->gameObject()->GetComponentInChildren<T>(true) : nullptr;
}

// A field: how to check a value and how to set it on the running scene (false when the
// object is not there).
struct Field {
  // `check` is called by ParseToken before a world exists, so it must judge the text alone. `set`
  // is called later by Play.
  std::function<bool(const std::string&)> check;
  std::function<bool(const std::string&)> set;
};

template <class O>
Field IntField(O* (*obj)(), int O::*member) {
  // The static table keeps the getter `obj`, not an object, so the entry stays valid when scenes
  // change. The text is parsed twice, since the token carries it as text from the check to the
  // set.
  return {[](const std::string& v) { int n; return ParseInt(v, n); },
          [obj, member](const std::string& v) {
            O* o = obj();
            int n = 0;
            if (!o || !ParseInt(v, n)) return false;
            o->*member = n;
            return true;
          }};
}
template <class O>
Field BoolField(O* (*obj)(), bool O::*member) {
  // The setter treats whatever is not "true" as false; it relies on the check having refused words
  // such as "yes".
  return {[](const std::string& v) { return v == "true" || v == "false"; },
          [obj, member](const std::string& v) {
            O* o = obj();
            if (!o) return false;
            o->*member = v == "true";
            return true;
          }};
}
template <class O>
Field TextField(O* (*obj)(), std::string O::*member) {
  // The check passes any text, the empty one included, so `set:<Object>.<field>=` clears the
  // field.
  return {[](const std::string&) { return true; },
          [obj, member](const std::string& v) {
            O* o = obj();
            if (!o) return false;
            o->*member = v;
            return true;
          }};
}
// Empty items between commas are kept, but a comma at the end adds none: "a,,b" gives three items,
// "a," gives one, and empty text gives none. Run arguments are split here too, so "(1,,2)" later
// fails on its empty middle argument.
std::vector<std::string> CommaList(const std::string& v) {
  std::vector<std::string> out;
  if (v.empty()) return out;
  std::stringstream s(v);
  for (std::string item; std::getline(s, item, ',');) out.push_back(item);
  return out;
}
template <class O>
Field ListField(O* (*obj)(), std::vector<std::string> O::*member) {
  // The new items replace the whole list instead of adding to it, so an empty value empties the
  // list.
  return {[](const std::string&) { return true; },
          [obj, member](const std::string& v) {
            O* o = obj();
            if (!o) return false;
            o->*member = CommaList(v);
            return true;
          }};
}
template <class O>
Field ColorField(O* (*obj)(), PACK_COLOR O::*member) {
  // The check parses into a throwaway colour; the setter parses straight into the member, and does
  // so only after the object is known to exist.
  return {[](const std::string& v) { PACK_COLOR c; return ParsePackColor(v, c); },
          [obj, member](const std::string& v) {
            O* o = obj();
            return o && ParsePackColor(v, o->*member);
          }};
}

const std::map<std::string, Field>& Fields() {
  // The table is built once, on the first call, by a lambda invoked on the spot. Nothing here
  // touches the scene, so ParseToken can look names up before the world is created.
  static const std::map<std::string, Field> fields = [] {
    std::map<std::string, Field> f;
    using P = EditorControlPanel;
    auto* panel = &Panel;
    // The first pair fixes the type for the whole braced list, so the members named in one loop
    // must share a type. A field of another type needs its own line or loop.
    for (auto [n, m] : {std::pair{"packIdx", &P::packIdx}, {"levelIdx", &P::levelIdx}, {"width", &P::width},
                        {"height", &P::height}, {"prevPackIdx", &P::prevPackIdx}, {"prevLevelIdx", &P::prevLevelIdx}})
      f[std::string("EditorControlPanel.") + n] = IntField(panel, m);
    f["EditorControlPanel.isArtLevel"] = BoolField(panel, &P::isArtLevel);
    f["EditorControlPanel.author"] = TextField(panel, &P::author);

    using H = EditorHelper;
    // The unary plus turns the lambda into a plain function pointer. The field templates deduce
    // their object type from such a pointer and cannot do so from a lambda.
    auto* helper = +[]() { return EditorHelper::Instance(); };
    for (auto [n, m] : {std::pair{"number", &H::number}, {"unlockLevelNumber", &H::unlockLevelNumber},
                        {"packNameIndex", &H::packNameIndex}, {"levelIdx", &H::levelIdx}, {"width", &H::width},
                        {"height", &H::height}})
      f[std::string("EditorHelper.") + n] = IntField(helper, m);
    for (auto [n, m] : {std::pair{"name", &H::name}, {"title", &H::title}, {"levelSceneTitle1", &H::levelSceneTitle1},
                        {"levelSceneTitle2", &H::levelSceneTitle2}, {"levelSceneTitle3", &H::levelSceneTitle3},
                        {"levelSceneTitle4", &H::levelSceneTitle4}, {"levelSceneTitle5", &H::levelSceneTitle5},
                        {"description", &H::description}, {"unlockDescription", &H::unlockDescription},
                        {"releaseVersion", &H::releaseVersion}, {"packCategory", &H::packCategory},
                        {"author", &H::author}, {"newPackName", &H::newPackName}})
      f[std::string("EditorHelper.") + n] = TextField(helper, m);
    f["EditorHelper.isPremium"] = BoolField(helper, &H::isPremium);
    f["EditorHelper.isLive"] = BoolField(helper, &H::isLive);
    f["EditorHelper.color"] = ColorField(helper, &H::color);
    f["EditorHelper.packNameList"] = ListField(helper, &H::packNameList);

    using S = PackSaveHelper;
    // Unlike the helper above, this object is found among the editor scene's children, so setting
    // its fields fails when that scene is gone.
    auto* save = +[]() { return InScene<PackSaveHelper>(); };
    f["PackSaveHelper.num"] = IntField(save, &S::num);
    f["PackSaveHelper.unlockLevelNumber"] = IntField(save, &S::unlockLevelNumber);
    for (auto [n, m] : {std::pair{"name", &S::name}, {"title", &S::title}, {"description", &S::description},
                        {"unlockDescription", &S::unlockDescription}, {"releaseVersion", &S::releaseVersion},
                        {"packCategory", &S::packCategory}, {"author", &S::author}})
      f[std::string("PackSaveHelper.") + n] = TextField(save, m);
    for (auto [n, m] : {std::pair{"onSale", &S::onSale}, {"onLive", &S::onLive}, {"isOpen", &S::isOpen},
                        {"enabledHelper", &S::enabledHelper}})
      f[std::string("PackSaveHelper.") + n] = BoolField(save, m);
    f["PackSaveHelper.levelSceneTitle"] = ListField(save, &S::levelSceneTitle);
    f["PackSaveHelper.color"] = ColorField(save, &S::color);
    // Written out by hand because none of the templates above handles this enum. The check admits
    // three words, so the setter's last branch is reached just for "NONE".
    f["PackSaveHelper.dataset"] = {[](const std::string& v) { return v == "NONE" || v == "A" || v == "B"; },
                                   [save](const std::string& v) {
                                     auto* o = save();
                                     if (!o) return false;
                                     o->dataset = v == "A" ? PACK_SAVE_DATASET::A
                                                  : v == "B" ? PACK_SAVE_DATASET::B
                                                             : PACK_SAVE_DATASET::NONE;
                                     return true;
                                   }};

    using G = EditorWallGarage;
    using L = LevelGenerator;
    auto* gen = +[]() { return InScene<LevelGenerator>(); };
    for (auto [n, m] : {std::pair{"width", &L::width}, {"height", &L::height}, {"minFlowCount", &L::minFlowCount},
                        {"maxFlowCount", &L::maxFlowCount}, {"levelCount", &L::levelCount}})
      f[std::string("LevelGenerator.") + n] = IntField(gen, m);
    for (auto [n, m] : {std::pair{"enableCombineLog", &L::enableCombineLog}, {"enablePiecesLog", &L::enablePiecesLog},
                        {"enableDetailPieceLog", &L::enableDetailPieceLog},
                        {"enableShowFailedBoard", &L::enableShowFailedBoard}, {"enableConcatLog", &L::enableConcatLog}})
      f[std::string("LevelGenerator.") + n] = BoolField(gen, m);

    auto* garage = +[]() { return InScene<EditorWallGarage>(); };
    f["EditorWallGarage.saveNumber"] = IntField(garage, &G::saveNumber);
    f["EditorWallGarage.saveCount"] = IntField(garage, &G::saveCount);
    return f;
  }();
  return fields;
}

// --- operations ----------------------------------------------------------------------

struct Operation {
  // ParseToken compares the number of arguments with these bounds before anything runs. The
  // functions in `run` therefore index their arguments without checking the size.
  int minArgs, maxArgs;
  std::function<std::string(const std::vector<int>&)> run;  // why it could not run; empty when it ran
};

template <class O, class F>
Operation Op(O* (*obj)(), int minArgs, int maxArgs, F f) {
  // The object is looked up when the operation runs, not when the table is built. A missing one is
  // reported as text, which Play puts after the operation's name.
  return {minArgs, maxArgs, [obj, f](const std::vector<int>& a) -> std::string {
            O* o = obj();
            if (!o) return "the object is not in the scene";
            f(*o, a);
            return {};
          }};
}

// An operation on the pack at the position given in the loaded level data.
Operation PackOp(void (*f)(Data::Package&)) {
  return {1, 1, [f](const std::vector<int>& a) -> std::string {
            // The data is fetched at run time, so the position refers to the packs as earlier
            // tokens left them. With three packs, 0 to 2 are accepted; an empty slot inside that
            // range is reported like a position outside it.
            auto root = DataContainer<Data::Root>::Data();
            const int p = a[0];
            if (!root || p < 0 || p >= static_cast<int>(root->packs.size()) || !root->packs[static_cast<std::size_t>(p)])
              return "no pack " + std::to_string(p) + " in the level data";
            f(*root->packs[static_cast<std::size_t>(p)]);
            return {};
          }};
}
// For functions that need no scene object; such a run reports no error of its own.
Operation StaticOp(void (*f)()) {
  return {0, 0, [f](const std::vector<int>&) -> std::string {
            f();
            return {};
          }};
}

// Trials per level of the generator's runs here: its own default has no limit.
constexpr int kMaxTrials = 100000;

const std::map<std::string, Operation>& Operations() {
  static const std::map<std::string, Operation> ops = [] {
    std::map<std::string, Operation> m;
    using E = EditorSceneHandler;
    auto* scene = +[]() { return EditorSceneHandler::Instance(); };
    // The inner lambda must copy `f`: the table outlives this builder and its parameters, so a
    // captured reference would dangle. The lambdas passed in capture nothing, which lets them
    // convert to the plain pointer type.
    auto add0 = [&](const std::string& name, void (*f)(E&)) {
      m["EditorSceneHandler." + name] = Op(scene, 0, 0, [f](E& e, const std::vector<int>&) { f(e); });
    };
    auto add1 = [&](const std::string& name, void (*f)(E&, int)) {
      m["EditorSceneHandler." + name] = Op(scene, 1, 1, [f](E& e, const std::vector<int>& a) { f(e, a[0]); });
    };
    add0("AddNewLevel", [](E& e) { e.AddNewLevel(); });
    add0("DeleteLevel", [](E& e) { e.DeleteLevel(); });
    add0("RefreshLevel", [](E& e) { e.RefreshLevel(); });
    add0("DrawBoard", [](E& e) { e.DrawBoard(); });
    add0("StartEdit", [](E& e) { e.StartEdit(); });
    add0("RemoveAllPipes", [](E& e) { e.RemoveAllPipes(); });
    add0("ReLoadLevel", [](E& e) { e.ReLoadLevel(); });
    add0("InitNewPack", [](E& e) { e.InitNewPack(); });
    add0("SaveAllLevel", [](E& e) { e.SaveAllLevel(); });
    add0("DeletePack", [](E& e) { e.DeletePack(); });
    add0("SavePack", [](E& e) { e.SavePack(); });
    add0("PlayLevel", [](E& e) { e.PlayLevel(); });
    add0("RefreshUI", [](E& e) { e.RefreshUI(); });
    add0("RefreshColorBtns", [](E& e) { e.RefreshColorBtns(); });
    add1("UpdateLevelKey", [](E& e, int i) { e.UpdateLevelKey(i); });
    add1("GoToLevel", [](E& e, int i) { e.GoToLevel(i); });
    add1("LoadPackFromFile", [](E& e, int i) { e.LoadPackFromFile(i); });
    add1("SaveOneLevel", [](E& e, int i) { e.SaveOneLevel(i); });
    add1("CleanLevelFilesLeftOver", [](E& e, int i) { e.CleanLevelFilesLeftOver(i); });
    add1("MergePack", [](E& e, int i) { e.MergePack(i); });
    add1("GoToPack", [](E& e, int i) { e.GoToPack(i); });
    // Two-argument operations are entered directly, since the helpers above cover none and one.
    // "run:EditorSceneHandler.SwapLevels(1,2)" arrives here with a[0] = 1 and a[1] = 2.
    m["EditorSceneHandler.SwapLevels"] = Op(scene, 2, 2, [](E& e, const std::vector<int>& a) { e.SwapLevels(a[0], a[1]); });
    m["EditorSceneHandler.CheckDupp"] = Op(scene, 2, 2, [](E& e, const std::vector<int>& a) { e.CheckDupp(a[0], a[1]); });

    auto* panel = &Panel;
    m["EditorControlPanel.Refresh"] = Op(panel, 0, 0, [](EditorControlPanel& p, const std::vector<int>&) { p.Refresh(); });
    m["EditorControlPanel.Apply"] = Op(panel, 0, 0, [](EditorControlPanel& p, const std::vector<int>&) { p.Apply(); });

    using H = EditorHelper;
    auto* helper = +[]() { return EditorHelper::Instance(); };
    // The entries that ignore their argument call static functions. They still go through Op, so
    // they too are refused when there is no EditorHelper instance.
    const std::pair<const char*, void (*)(H&)> helperOps[] = {
        {"UpdatePackNameList", [](H& h) { h.UpdatePackNameList(); }},
        {"CreateNewPack", [](H& h) { h.CreateNewPack(); }},
        {"AddNewPackInPacksFile", [](H& h) { h.AddNewPackInPacksFile(); }},
        {"LoadThisPack", [](H& h) { h.LoadThisPack(); }},
        {"SaveThisPack", [](H& h) { h.SaveThisPack(); }},
        {"MergePackInPacksFile", [](H& h) { h.MergePackInPacksFile(); }},
        {"DeleteThisPack", [](H& h) { h.DeleteThisPack(); }},
        {"Json2Binary", [](H&) { H::Json2Binary(); }},
        {"KeyFromOrigin", [](H& h) { h.KeyFromOrigin(); }},
        {"GoToEditor", [](H&) { H::GoToEditor(); }},
        {"GoToMainScene", [](H&) { H::GoToMainScene(); }},
        {"GoToLevel", [](H& h) { h.GoToLevel(); }},
        {"CheckDupp", [](H& h) { h.CheckDupp(); }},
        {"ApplyBoardSize", [](H& h) { h.ApplyBoardSize(); }},
        {"CreateNewLevel", [](H& h) { h.CreateNewLevel(); }},
        {"DeleteThisLevel", [](H& h) { h.DeleteThisLevel(); }},
    };
    // The function pointer is copied into the lambda because this array is gone once the table is
    // built.
    for (auto [name, f] : helperOps)
      m[std::string("EditorHelper.") + name] = Op(helper, 0, 0, [f](H& h, const std::vector<int>&) { f(h); });

    auto* save = +[]() { return InScene<PackSaveHelper>(); };
    m["PackSaveHelper.Save"] = Op(save, 0, 0, [](PackSaveHelper& s, const std::vector<int>&) { s.Save(); });
    auto* packages = +[]() { return InScene<PackageHandler>(); };
    m["PackageHandler.Refresh"] = Op(packages, 0, 0, [](PackageHandler& p, const std::vector<int>&) { p.Refresh(); });
    m["PackageHandler.Apply"] = Op(packages, 0, 0, [](PackageHandler& p, const std::vector<int>&) { p.Apply(); });
    m["PackageHandler.Json2Binary"] = Op(packages, 0, 0, [](PackageHandler&, const std::vector<int>&) { PackageHandler::Json2Binary(); });
    auto* garage = +[]() { return InScene<EditorWallGarage>(); };
    // The number is optional: "run:EditorWallGarage.Save" passes -1 and
    // "run:EditorWallGarage.Save(2)" passes 2. Load below works the same way.
    m["EditorWallGarage.Save"] = Op(garage, 0, 1, [](EditorWallGarage& g, const std::vector<int>& a) { g.Save(a.empty() ? -1 : a[0]); });
    m["EditorWallGarage.Load"] = Op(garage, 0, 1, [](EditorWallGarage& g, const std::vector<int>& a) { g.Load(a.empty() ? -1 : a[0]); });

    using L = LevelGenerator;
    auto* gen = +[]() { return InScene<LevelGenerator>(); };
    const std::pair<const char*, void (*)(L&)> genOps[] = {
        {"Generate", [](L& g) { g.Generate(); }},
        {"RegenerateThisLevel", [](L& g) { g.RegenerateThisLevel(); }},
        {"SaveAllPackages", [](L& g) { g.SaveAllPackages(); }},
        {"CheckDupplicationLevels", [](L& g) { g.CheckDupplicationLevels(); }},
    };
    for (auto [name, f] : genOps)
      m[std::string("LevelGenerator.") + name] = Op(gen, 0, 0, [f](L& g, const std::vector<int>&) {
        // A negative limit is replaced before the operation starts, so the script cannot run
        // without an end; a limit of 0 or more is kept. The new value stays on the component for
        // later runs. The wrapper covers the four entries of genOps, whether or not they use the
        // limit.
        if (g.maxTrialCount < 0) g.maxTrialCount = kMaxTrials;
        f(g);
      });

    m["LevelValidator.SortIndex"] = StaticOp(&LevelValidator::SortIndex);
    m["LevelValidator.CheckKey"] = StaticOp(&LevelValidator::CheckKey);
    m["LevelValidator.CheckFlow"] = StaticOp(&LevelValidator::CheckFlow);
    m["LevelValidator.ValidateKey"] = PackOp(&LevelValidator::ValidateKey);
    m["LevelValidator.ValidateFlow"] = PackOp(&LevelValidator::ValidateFlow);
    m["PackValidator.CheckKey"] = StaticOp(&PackValidator::CheckKey);
    // The lambda supplies the exact signature PackOp expects, a function taking a package and
    // returning nothing.
    m["SortLevel.SortByNum"] = PackOp([](Data::Package& p) { SortLevel::SortByNum(p); });
    m["SortLevel.MinusMinusNum"] = PackOp(&SortLevel::MinusMinusNum);
    return m;
  }();
  return ops;
}

// --- pack infos of PackageHandler: PackageHandler.<list>[<i>].<field> ---------------------

// A field of one pack info, set on the info itself.
struct InfoField {
  // Split like Field, but the setter is handed the pack info itself and reports nothing, because
  // Play has already found the list and the entry.
  std::function<bool(const std::string&)> check;
  std::function<void(PackageInfo&, const std::string&)> set;
};

const std::map<std::string, InfoField>& InfoFields() {
  // The setters ignore the parse result: ParseToken has run the matching check on the same text,
  // so the parse succeeds here.
  static const std::map<std::string, InfoField> fields = {
      {"order", {[](const std::string& v) { int n; return ParseInt(v, n); },
                 [](PackageInfo& p, const std::string& v) { ParseInt(v, p.order); }}},
      {"unlockLevelNumber", {[](const std::string& v) { int n; return ParseInt(v, n); },
                             [](PackageInfo& p, const std::string& v) { ParseInt(v, p.unlockLevelNumber); }}},
      {"name", {[](const std::string&) { return true; }, [](PackageInfo& p, const std::string& v) { p.name = v; }}},
      {"packCategory",
       {[](const std::string&) { return true; }, [](PackageInfo& p, const std::string& v) { p.packCategory = v; }}},
      {"isLive", {[](const std::string& v) { return v == "true" || v == "false"; },
                  [](PackageInfo& p, const std::string& v) { p.isLive = v == "true"; }}},
      {"color", {[](const std::string& v) { PACK_COLOR c; return ParsePackColor(v, c); },
                 [](PackageInfo& p, const std::string& v) { ParsePackColor(v, p.color); }}},
  };
  return fields;
}

// "PackageHandler.<list>[<i>].<field>": the list name into name, i and the field; false for
// other names.
bool ListEntry(std::string& name, int& index, std::string& field) {
  // For "PackageHandler.bonusPacks[2].name" the name becomes "bonusPacks", the index 2 and the
  // field "name". A missing "]." or a negative or non-numeric index gives false with the name
  // untouched, and ParseToken then looks it up among the plain fields and reports it as unknown.
  for (const char* list : {"basicPacks", "bonusPacks", "premiumPacks"}) {
    const std::string head = std::string("PackageHandler.") + list + "[";
    if (name.rfind(head, 0) != 0) continue;
    const auto close = name.find("].", head.size());
    if (close == std::string::npos || !ParseInt(name.substr(head.size(), close - head.size()), index) || index < 0)
      return false;
    // Taken before `name` is overwritten on the next line, since it is cut out of the same string.
    field = name.substr(close + 2);
    name = list;
    return true;
  }
  return false;
}

// Names other than the first two fall through to premiumPacks, which is sound because ListEntry
// hands out just those three. Null means that no PackageHandler is in the scene.
std::vector<PackageInfo>* InfoList(const std::string& list) {
  auto* h = InScene<PackageHandler>();
  if (!h) return nullptr;
  return list == "basicPacks" ? &h->basicPacks : list == "bonusPacks" ? &h->bonusPacks : &h->premiumPacks;
}

// --- tokens --------------------------------------------------------------------------

struct Token {
  enum class Kind { Touch, Key, Button, Colour, Wait, Set, SetInfo, Pref, Run };
  Kind kind = Kind::Touch;
  // What these hold depends on the kind. For Set `name` is "<Object>.<field>"; for SetInfo it is
  // the list, with `index` and `field` choosing the entry and its member; for Pref it is the key;
  // for Run the operation. `text` is the token as written, for messages and the state line.
  std::string text, name, value, field;
  TouchToken touch;
  K key = K::None;
  // The list position for SetInfo and the button's number for Colour.
  int index = 0;
  double seconds = 0;
  std::vector<int> args;
};

// The token, or none with the reason.
std::optional<Token> ParseToken(const std::string& text, std::string& why) {
  // The word prefixes are tested first, then the single letters k, b and c, and what remains goes
  // to TouchScript. Only static tables are consulted, so the whole script can be checked before a
  // world exists.
  Token t;
  t.text = text;
  // Cuts at the first separator, so "a=b=c" gives "a" and "b=c" and a value may contain the sign.
  // Without a separator it returns false and leaves both outputs alone.
  auto split = [&](const std::string& body, char sep, std::string& a, std::string& b) {
    const auto at = body.find(sep);
    if (at == std::string::npos) return false;
    a = body.substr(0, at);
    b = body.substr(at + 1);
    return true;
  };
  if (text.rfind("set:", 0) == 0) {
    t.kind = Token::Kind::Set;
    // The comma expression stores the reason and then yields the empty result; the other failures
    // in this function are written the same way.
    if (!split(text.substr(4), '=', t.name, t.value)) return why = "expected set:<Object>.<field>=<value>", std::nullopt;
    // The full name is copied first because ListEntry shortens t.name to the list's name, and the
    // messages below should show what was typed.
    if (const std::string full = t.name; ListEntry(t.name, t.index, t.field)) {
      const auto f = InfoFields().find(t.field);
      if (f == InfoFields().end()) return why = "unknown field " + full, std::nullopt;
      if (!f->second.check(t.value)) return why = "bad value '" + t.value + "' for " + full, std::nullopt;
      t.kind = Token::Kind::SetInfo;
      return t;
    }
    const auto f = Fields().find(t.name);
    if (f == Fields().end()) return why = "unknown field " + t.name, std::nullopt;
    if (!f->second.check(t.value)) return why = "bad value '" + t.value + "' for " + t.name, std::nullopt;
    return t;
  }
  if (text.rfind("pref:", 0) == 0) {
    t.kind = Token::Kind::Pref;
    // The key may not be empty but the value may: "pref:a=" stores an empty string, because empty
    // text does not parse as an integer.
    if (!split(text.substr(5), '=', t.name, t.value) || t.name.empty())
      return why = "expected pref:<key>=<value>", std::nullopt;
    return t;
  }
  if (text.rfind("run:", 0) == 0) {
    t.kind = Token::Kind::Run;
    std::string body = text.substr(4);
    if (const auto open = body.find('('); open != std::string::npos) {
      if (body.back() != ')') return why = "expected run:<Object>.<Operation>(<int>,...)", std::nullopt;
      // The last character is known to be ")", so the length cannot drop below zero. For
      // "A.B(1,2)", 8 characters with "(" at 3, it takes 3 characters from position 4: "1,2". "()"
      // gives empty text and so no arguments.
      const std::string inside = body.substr(open + 1, body.size() - open - 2);
      // Shortened only after the arguments are copied out; what is left is the name looked up in
      // Operations.
      body = body.substr(0, open);
      for (const auto& a : CommaList(inside)) {
        int n = 0;
        if (!ParseInt(a, n)) return why = "bad argument '" + a + "'", std::nullopt;
        t.args.push_back(n);
      }
    }
    t.name = body;
    const auto op = Operations().find(body);
    if (op == Operations().end()) return why = "unknown operation " + body, std::nullopt;
    const int n = static_cast<int>(t.args.size());
    // This also catches a missing argument list: without parentheses the count is 0, which is
    // refused where minArgs is 1 or 2.
    if (n < op->second.minArgs || n > op->second.maxArgs)
      return why = body + " takes " + std::to_string(op->second.maxArgs) + " arguments", std::nullopt;
    return t;
  }
  // The length test sends a lone "k" on to TouchScript, so it is not reported as a key with an
  // empty name. The b and c tests work alike.
  if (text.size() > 1 && text[0] == 'k') {
    t.kind = Token::Kind::Key;
    const auto k = Keys().find(text.substr(1));
    if (k == Keys().end()) return why = "unknown key " + text.substr(1), std::nullopt;
    t.key = k->second;
    return t;
  }
  if (text.size() > 1 && text[0] == 'b') {
    t.kind = Token::Kind::Button;
    t.name = text.substr(1);
    if (std::find(std::begin(kButtons), std::end(kButtons), t.name) == std::end(kButtons))
      return why = "unknown button " + t.name, std::nullopt;
    return t;
  }
  if (text.size() > 1 && text[0] == 'c') {
    t.kind = Token::Kind::Colour;
    // A fixed range, since no scene exists yet to count the buttons in. Play compares the number
    // again with the buttons that are really there.
    if (!ParseInt(text.substr(1), t.index) || t.index < 0 || t.index > 15)
      return why = "expected a colour button 0 to 15", std::nullopt;
    return t;
  }
  const auto touch = TouchScript::Parse(text, why);
  // TouchScript may accept kinds of token that the editor does not play. Those are refused here,
  // and as parsing them gave no reason, one is filled in.
  if (!touch || !(touch->IsTouch() || touch->kind == TouchToken::Kind::Wait)) {
    if (why.empty()) why = "unknown token";
    return std::nullopt;
  }
  t.kind = touch->kind == TouchToken::Kind::Wait ? Token::Kind::Wait : Token::Kind::Touch;
  // The parsed touch is kept whole because TouchPlayer takes it as it is in the play scene; the
  // seconds are copied for Wait.
  t.touch = *touch;
  t.seconds = touch->seconds;
  return t;
}

// --- the run ------------------------------------------------------------------------

std::string SceneName() {
  // Gives an empty string when there is no current scene, so callers can compare the result
  // without a null check.
  auto s = Scene::CurrentScene();
  return s ? s->name() : "";
}

// Of the existing cameras, takes the first whose parent is the editor scene's own object. A camera
// deeper in the hierarchy or under another scene does not match, so positions are not projected
// through the wrong one.
engine::Camera* EditorCamera() {
  auto* scene = EditorSceneHandler::Instance();
  if (!scene) return nullptr;
  for (auto* cam : engine::Camera::allCameras())
    if (cam->gameObject()->parent() == scene->gameObject()) return cam;
  return nullptr;
}

// Projects the object's position to the screen and drops the depth. Without an editor camera or an
// object it returns a default vector.
engine::Vector2 ScreenOf(engine::GameObject* go) {
  auto* cam = EditorCamera();
  if (!cam || !go) return {};
  const auto p = cam->WorldToScreenPoint(go->transform().position());
  return {p.x, p.y};
}

void Tap(engine::World& world, engine::GameObject* go) {
  // Worked out once before the two frames, so press and release land on the same point even if the
  // object moves in between.
  const auto at = ScreenOf(go);
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
  // The press, then the release that makes the tap (the token's own frame follows).
  world.Tick(1.0f / 60);
  // Each inner list fed above is one frame's input, so two lists need two ticks. With the main
  // loop's own tick, a button token takes three frames.
  world.Tick(1.0f / 60);
}

// Filled by the log callback in RunEditor and emptied by State, both of which hold a reference to
// the same object.
struct LogLines {
  Json lines = Json::array();
};

// Works without an editor scene too, as after a switch to the play scene. The editor's entries
// then become empty, zero, false or null, so a line has the same keys in either scene.
Json State(const Token& t, LogLines& log) {
  auto* e = EditorSceneHandler::Instance();
  Json j = Json::object();
  j["token"] = t.text;
  j["scene"] = SceneName();
  j["pack"] = e ? e->GetPackName(e->packIdx) : "";
  j["packIdx"] = e ? e->packIdx : 0;
  j["levelIdx"] = e ? e->levelIdx : 0;
  j["levels"] = e ? static_cast<int>(e->levels.size()) : 0;
  j["lineNumber"] = EditorLogic::lineNumber();
  j["modes"] = {{"rightWall", EditorLogic::putRightWall()}, {"upWall", EditorLogic::putUpWall()},
                {"block", EditorLogic::putBlock()},         {"rightFrame", EditorLogic::putRightFrame()},
                {"upFrame", EditorLogic::putUpFrame()},     {"artColor", EditorLogic::isOnArtColor()}};
  j["artColorNumber"] = EditorLogic::artColorNumber();
  j["hasMadeChanges"] = e ? e->hasMadeChanges : false;
  auto level = e ? e->CurrentLevel() : nullptr;
  j["level"] = level ? EditorFiles::LevelToJson(*level) : Json(nullptr);
  // A tile is printed as five numbers in a fixed order: colour, 1 for a hole or else 0, where it
  // connects from, where it connects to, and art colour.
  Json tiles = Json::array();
  for (auto* tile : EditorBoardDrawer::Tiles())
    tiles.push_back({tile->colorIdx, tile->isHole ? 1 : 0, static_cast<int>(tile->connect_from),
                     static_cast<int>(tile->connect_to), tile->artColorIdx});
  j["tiles"] = tiles;
  EditorUI* ui = e ? e->editorUI : nullptr;
  // Gives empty text when the editor UI is missing, so the panel entries below need no test of
  // their own.
  auto text = [&](const char* c) { return ui ? ui->Text(c) : ""; };
  j["panel"] = {{"pack", text("packText")},         {"level", text("levelText")},
                {"size", text("sizeText")},         {"lines", text("linesText")},
                {"lineNumber", text("lineNumberText")}, {"lineInfo", text("lineInfoText")},
                {"lineInfoShown", ui && ui->isActiveLineInfo}};
  j["message"] = e && e->message ? e->message->Visible() : "";
  // The lines are handed over and then cleared, so a state shows just what was logged since the
  // previous one. The first also holds the messages of the start-up, because the callback is in
  // place before the world is built.
  j["log"] = log.lines;
  log.lines = Json::array();
  return j;
}

// The play scene's finger keeps its state across tokens.
bool Play(engine::World& world, const Token& t, std::optional<TouchPlayer>& finger, std::string& problem) {
  // Read once at the start. It may be null in the play scene, so the cases that use it test it
  // first.
  auto* e = EditorSceneHandler::Instance();
  switch (t.kind) {
    case Token::Kind::Touch: {
      if (SceneName() == "PlayScene") {
        // Made at the first touch in the play scene, when that scene's camera can be asked for,
        // and reused so that a drag or release continues the earlier press.
        if (!finger) finger.emplace(PlaySceneCamera());
        finger->Play(t.touch);
        break;
      }
      // A touch outside the play scene drops the finger, so a later visit starts with a new one
      // and the camera of that time.
      finger.reset();
      // A release names no cell, so no tile is looked up for it. For a press or a drag a missing
      // tile stops the script.
      auto* tile = t.touch.kind == TouchToken::Kind::Up ? nullptr : EditorBoardDrawer::GetTilePp(t.touch.value);
      if (t.touch.kind != TouchToken::Kind::Up && !tile)
        return problem = "no tile " + std::to_string(t.touch.value) + " on the board", false;
      const auto phase = t.touch.kind == TouchToken::Kind::Down  ? engine::TouchPhase::Began
                         : t.touch.kind == TouchToken::Kind::Drag ? engine::TouchPhase::Moved
                                                                  : engine::TouchPhase::Ended;
      // A release happens where the mouse already is, a press or drag at the tile's centre point
      // on the screen. No tick follows here: the event is used in the frame the main loop runs
      // after the token.
      engine::Input::Feed({{engine::InputEvent::MouseAt(phase, tile ? ScreenOf(tile->gameObject()) : engine::Input::mousePosition())}});
      break;
    }
    case Token::Kind::Key:
      // Pressed in this frame, released in the token's own frame.
      engine::Input::Feed({{engine::InputEvent::KeyAt(t.key, true)}, {engine::InputEvent::KeyAt(t.key, false)}});
      // Uses up the frame with the press; the release is left for the tick after the token.
      world.Tick(1.0f / 60);
      break;
    case Token::Kind::Button:
      if (!e) return problem = "no editor scene", false;
      Tap(world, AccessOpt::GetChildOrNull(e->gameObject(), t.name));
      break;
    case Token::Kind::Colour:
      // The parser allowed up to 15, but the scene may have fewer buttons: with 10, "c9" works and
      // "c10" stops here.
      if (!e || t.index >= static_cast<int>(e->colorBtnList.size())) return problem = "no colour buttons", false;
      Tap(world, e->colorBtnList[static_cast<std::size_t>(t.index)]->gameObject());
      break;
    case Token::Kind::Wait:
      // The main loop adds its own frame after these, as it does for the other tokens.
      Frames(world, t.seconds);
      break;
    case Token::Kind::Set:
      // The lookup cannot fail, since ParseToken refused unknown names. What can fail is the
      // object, which may be gone because an earlier token changed the scene.
      if (!Fields().at(t.name).set(t.value)) return problem = t.name + ": the object is not in the scene", false;
      break;
    case Token::Kind::SetInfo: {
      auto* list = InfoList(t.name);
      if (!list) return problem = "PackageHandler is not in the scene", false;
      // An index equal to the size is let through because it appends. With two entries, [2] adds a
      // third and [3] is refused, so a list grows without gaps.
      if (t.index > static_cast<int>(list->size()))
        return problem = t.name + " has " + std::to_string(list->size()) + " entries", false;
      if (t.index == static_cast<int>(list->size())) list->emplace_back();  // one past the end appends
      InfoFields().at(t.field).set((*list)[static_cast<std::size_t>(t.index)], t.value);
      break;
    }
    case Token::Kind::Pref: {
      int n = 0;
      // The value's form decides the stored type: "7" is kept as an integer, while "7a" or a
      // number too large for an int is kept as a string.
      if (ParseInt(t.value, n))
        world.prefs().SetInt(t.name, n);
      else
        world.prefs().SetString(t.name, t.value);
      break;
    }
    case Token::Kind::Run:
      // An empty answer means the operation ran. Otherwise its reason becomes the problem text and
      // ends the script.
      if (const auto why = Operations().at(t.name).run(t.args); !why.empty()) return problem = t.name + ": " + why, false;
      break;
  }
  return true;
}

}  // namespace

// Checks the project and the whole script, prepares the store and the log callback, finds the
// resources, then builds the world, enters the editor and plays the tokens. Bad input and missing
// resources give 2; a failure to make the temporary folder, to start the scene or to play a token
// gives 1.
int RunEditor(const Args& args) {
  auto app = cli::Make("editor", "The level editor on a project folder, driven by a script.");
  std::string project, script, store;
  bool json = false;
  app->add_option("--project", project, "the project (level sources in DIR/assets/levels)")->required()->check(cli::Directory);
  app->add_option("--script", script, "tokens d<cell> m<cell> u k<key> b<button> c<colour> w<s> set: pref: run:")->required();
  app->add_option("--store", store, "the preference store (else a fresh one)")->check(cli::OutputFile);
  app->add_flag("--json", json, "the editor's state after each token");
  if (auto code = cli::Parse(*app, args)) return *code;
  std::error_code ec;
  // The option's own check asks for a folder; this also requires the level sources inside it. The
  // error_code forms report a failed lookup as "no folder" instead of throwing.
  if (!fs::is_directory(project, ec) || !fs::is_directory(fs::path(project) / "assets/levels", ec)) {
    std::fprintf(stderr, "editor: %s is no project folder (it needs assets/levels)\n", project.c_str());
    return 2;
  }
  // The script is parsed to its end before a store or world is made, so an error in the last token
  // leaves the project as it was.
  std::vector<Token> tokens;
  for (const auto& text : TouchScript::Tokenize(script)) {
    std::string why;
    auto t = ParseToken(text, why);
    if (!t) {
      std::fprintf(stderr, "editor: bad token '%s': %s\n", text.c_str(), why.c_str());
      return 2;
    }
    tokens.push_back(*t);
  }

  // A fresh store in a private temporary folder unless one is given.
  fs::path tempDir;
  if (store.empty()) {
    // mkdtemp replaces the X characters in this buffer with a unique name, which is why the string
    // is not const and is read back afterwards.
    std::string pattern = (fs::temp_directory_path() / "pp_editor_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "editor: no temporary folder\n");
      return 1;
    }
    tempDir = pattern;
    store = (tempDir / "prefs.db").string();
  }
  // Declared before the world's block, so the folder is deleted once the world has ended, and on
  // the early returns below. With a given store `dir` is empty and nothing is removed.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      if (!dir.empty()) fs::remove_all(dir, e);
    }
  } cleanup{tempDir};

  LogLines log;
  // The callback refers to the local `log`, so it must be removed on each way out from here on.
  // Types other than Log and Warning are shown as "Error".
  const int logKey = engine::Log::AddCallback([&log](const std::string& text, const std::string&, engine::LogType type) {
    const char* name = type == engine::LogType::Log ? "Log" : type == engine::LogType::Warning ? "Warning" : "Error";
    log.lines.push_back(Json::array({name, text}));
  });
  // Collects the places searched, so the message can list them when nothing is found.
  std::vector<fs::path> tried;
  const auto resources = FindGameResources(std::nullopt, tried);
  if (!resources) {
    std::string paths;
    for (const auto& p : tried) paths += " " + p.string();
    std::fprintf(stderr, "editor: the game's resources were not found (tried:%s)\n", paths.c_str());
    engine::Log::RemoveCallback(logKey);
    engine::Log::SetSink(nullptr);
    return 2;
  }
  int rc = 0;
  {
    // The inner block ends the world before the callback is removed, so messages logged while it
    // shuts down still find `log` alive.
    engine::World::Options options;
    options.resourcesRoot = *resources;
    options.prefsPath = store;
    engine::World world(options);
    engine::Application::Settings().isEditor = true;
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    DataContainer<Data::Root>::SetPostfix("MASTER");
    // Comes before the two folder calls below, which ask EditorFiles for folders of this project.
    // The data set and both folders are in place before the stage is loaded.
    EditorFiles::SetProject(project);
    DataContainer<Data::Root>::SetFolder(EditorFiles::LevelDataFolder());
    ValidatorFiles::DataFolder() = EditorFiles::DataFolder();
    // Both registrations come before LoadStage, as do the two objects created by hand below.
    presentation::RegisterComponentTypes();
    RegisterStageTypes();
    std::string error;
    world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    world.CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
    if (!LoadStage(error)) {
      std::fprintf(stderr, "editor: %s\n", error.c_str());
      rc = 1;
    } else {
      EditorHelper::GoToEditor();
      // Runs frames until the editor scene is current, its handler exists and no scene change is
      // under way. The limit of 600 frames is 10 seconds of game time, so a scene that does not
      // appear cannot hang the tool.
      for (int i = 0; i < 600 && !(SceneName() == EditorSceneHandler::kSceneName && EditorSceneHandler::Instance() &&
                                   !Scene::IsSceneChanging());
           ++i)
        world.Tick(1.0f / 60);
      // Decides between an error and playing the script; since rc becomes 1, the token loop below
      // is then skipped.
      if (!EditorSceneHandler::Instance()) {
        std::fprintf(stderr, "editor: the editor scene did not start (resources %s)\n", resources->c_str());
        rc = 1;
      }
    }
    // Lives outside the loop so that a press in one token can be dragged by the next, and inside
    // the world's block so that it ends before the world.
    std::optional<TouchPlayer> finger;
    for (std::size_t i = 0; rc == 0 && i < tokens.size(); ++i) {
      std::string problem;
      // The first failing token ends the script: later ones were written for the state it should
      // have led to. No state line is printed for it.
      if (!Play(world, tokens[i], finger, problem)) {
        std::fprintf(stderr, "editor: token '%s': %s\n", tokens[i].text.c_str(), problem.c_str());
        rc = 1;
        break;
      }
      // The token's own frame. It takes in the touch or key release that Play left waiting, so the
      // state below shows its effect.
      world.Tick(1.0f / 60);
      // One compact line per token. The replace handler swaps invalid UTF-8, which a text field or
      // log line may hold, for a substitute character; the default handler would throw.
      if (json) std::printf("%s\n", State(tokens[i], log).dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
    }
    // The quit message is sent after a complete run, not after a failed start or token.
    if (rc == 0) world.SendApplicationQuit();
  }
  engine::Log::RemoveCallback(logKey);
  return rc;
}

}  // namespace tools
