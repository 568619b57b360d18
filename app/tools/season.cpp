// pipepuzzle-tools season --resources DIR --now "YYYY-MM-DD HH:MM:SS" [--store FILE]
//   [--set int|float|string:KEY=VALUE]... [--culture C] [--seed S] [--template FILE]... --script "TOKENS"
// The season module on DIR's "SeasonEvent/Manager" in a world at local time --now (UTC, a manual
// clock, 60 frames a second). The scene holds, per Path of every season, its chain of objects,
// the last with a SceneObjectDataHolder, a toolkit sprite "base/orig" (scale 1), a text mesh
// "orig" (8 characters) and the texture "orig", at the origin; a copyable template per
// --template {"name", "children": [paths], "Hierarchy", "ActivationTypeList"}; a developer list
// (CustomCheatCtrl), a countdown (disabled until `countdown`) and a stand-in pop-up per season
// pop-up name. One JSON line per token; the lists hold what happened since the last line. The
// store is saved at the end; a bad option or token exits 2, named, before anything runs.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/cli.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "app/tools/tools.h"
#include "engine/core/application.h"
#include "engine/core/clone.h"
#include "engine/core/json_write.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/sprite_kit.h"
#include "foundation/util/date_time.h"
#include "live/season/season_components.h"
#include "metagame/scene_types.h"
#include "presentation/director/scene.h"

namespace tools {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The step of each simulated frame, used both by w tokens and by the scene change during set-up.
constexpr float kFrame = 1.0f / 60;
constexpr const char* kTool = "season";

// Returns the exit code itself, so a caller can report and leave in one statement.
int Bad(const std::string& why) {
  std::fprintf(stderr, "season: %s\n", why.c_str());
  return 2;
}

// A checked --template. Each entry of children is a path split at "/" when the scene is built;
// holder has just the keys the text gave and stays null when it gave neither.
struct Template {
  std::string name;
  std::vector<std::string> children;
  json holder;  // the TemplateHolder's fields
};

// A --template text; false with the reason.
bool ReadTemplate(const std::string& text, Template& out, std::string& why) {
  // Parsing without exceptions gives a discarded value for broken text. That is not an object
  // either, so the next test covers both cases.
  const auto j = json::parse(text, nullptr, false);
  // The comma sets the reason and then yields false; the other refusals here and in Start use the
  // same form.
  if (!j.is_object()) return why = "is not a JSON object", false;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return why = "has no \"name\"", false;
  out.name = j["name"].get<std::string>();
  // BuildScene looks the template up as "Templates/" plus its name, and Find splits at "/", so a
  // slash in the name would be read as a further level.
  if (out.name.find('/') != std::string::npos) return why = "has a \"name\" with \"/\"", false;
  for (const auto& [key, v] : j.items()) {
    if (key == "name") continue;
    if (key == "children") {
      if (!v.is_array()) return why = "\"children\" is not a list of paths", false;
      for (const auto& c : v) {
        if (!c.is_string() || c.get<std::string>().empty()) return why = "\"children\" is not a list of paths", false;
        out.children.push_back(c.get<std::string>());
      }
    } else if (key == "Hierarchy") {
      if (!v.is_array()) return why = "\"Hierarchy\" is not a list", false;
      for (const auto& e : v)
        if (!e.is_object()) return why = "\"Hierarchy\" holds a non-object", false;
      // Copied as given: the entries are only checked to be objects, and their members are left to
      // the component that reads them.
      out.holder[key] = v;
    } else if (key == "ActivationTypeList") {
      if (!v.is_array()) return why = "\"ActivationTypeList\" is not a list", false;
      // Compared as 64-bit values, so that 4294967296 is refused as too large and not cut down to
      // 0.
      for (const auto& e : v)
        if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > 2)
          return why = "\"ActivationTypeList\" takes 0, 1 or 2", false;
      out.holder[key] = v;
    } else {
      // An unknown key is an error, so a misspelt "Hierachy" is named to the user instead of being
      // silently ignored.
      return why = "has no member '" + key + "'", false;
    }
  }
  return true;
}

// What the command line gave, already checked. Run keeps a reference to it, and a restart reads it
// again.
struct Options {
  std::filesystem::path resources;
  std::string store, culture;
  foundation::DateTime now;
  // -1 means no --seed; the option itself takes 0 and up, so 0 is a real seed.
  int64_t seed = -1;
  std::vector<std::string> sets;
  std::vector<Template> templates;
};

// One toolkit-sprite and text-mesh object of the scene.
json Leaf(const std::string& name) {
  return {{"name", name},
          {"components",
           {{{"type", "SpriteKitSprite"}, {"sprite", "orig"}},
            {{"type", "SpriteKitTextMesh"}, {"text", "orig"}, {"maxChars", 8}}}}};
}

// Adds the chain of `path` below `parent` (a list of objects), the last made by `leaf`.
void AddChain(json& list, const std::vector<std::string>& names, size_t at, const std::function<json(const std::string&)>& leaf) {
  // Walks one name per call; names must not be empty. With "A/B/C" added first, "A/B" finds B
  // without components and gives it the leaf's; with "A/B" first, B is already a leaf and C goes
  // below it. Either way paths that share a start share the objects.
  const std::string& name = names[at];
  json* found = nullptr;
  for (auto& o : list)
    if (o["name"] == name) found = &o;
  if (!found) {
    list.push_back(at + 1 == names.size() ? leaf(name) : json{{"name", name}});
    // Taken again from the list, since push_back may move its elements.
    found = &list.back();
  } else if (at + 1 == names.size() && !found->contains("components")) {
    (*found)["components"] = leaf(name)["components"];
  }
  // The deeper calls change only the children of found, so the pointer into this list stays valid.
  if (at + 1 < names.size()) {
    if (!found->contains("children")) (*found)["children"] = json::array();
    AddChain((*found)["children"], names, at + 1, leaf);
  }
}

// Drives one world at a time. Start builds it, Apply and Line are called in turn for each token,
// and Stop saves and drops it. After Stop only Start may be called, because the pointers into the
// scene are null. The clock and the started flag outlive the world, which is what makes a restart
// continue the run.
class Run {
 public:
  Run(const Options& o, LineLog& log) : o_(o), log_(log), clock_(o.now) {}

  // Also used for a restart, on the same store path. It returns false with the reason in error
  // when the store does not open or a season's object is not found.
  bool Start(std::string& error) {
    engine::World::Options wo;
    wo.resourcesRoot = o_.resources;
    wo.prefsPath = o_.store;
    world_ = std::make_unique<engine::World>(wo);
    if (!world_->prefs().IsOpen()) return error = o_.store + ": " + world_->prefs().error(), false;
    // Set before the scene is built, so code that asks for the time while starting sees the run's
    // time and not the machine's.
    world_->clock().SetUtcNow(clock_.ToWallTime());
    if (!o_.culture.empty()) engine::Application::Settings().cultureName = o_.culture;
    // Runs at every start, so a restart begins the same random sequence again.
    if (o_.seed >= 0) engine::Random::InitState(static_cast<uint32_t>(o_.seed));
    // Only the first start writes the --set entries. After a restart the store holds what the
    // tokens changed, and writing them again would overwrite that. The result needs no test, as
    // RunSeason has tried each entry already.
    if (!started_)
      for (const auto& s : o_.sets) ApplySet(world_->prefs(), s);
    started_ = true;
    metagame::RegisterSceneTypes();
    // The observer holds a pointer to this Run, which must therefore outlive any sound call.
    // Entries gather until Line prints and clears them.
    CustomOmbSoundHelper::observer() = [this](const std::string& op, const std::string& clip) {
      sounds_.push_back({op, clip});
    };
    auto& m = SeasonEventManager::Instance();
    // The collection is added only when the manager has none called "base", so the asset's own one
    // wins and a restart adds no second. The fallback holds a single sprite "orig", one unit
    // square around the origin.
    if (!m.GetSprCollection("base")) {
      auto base = std::make_shared<engine::SpriteCollection>();
      base->name = "base";
      base->spriteDefinitions.push_back(engine::SpriteDefinition::Quad("orig", {-0.5f, -0.5f}, {0.5f, 0.5f}));
      m.collections.push_back(std::move(base));
    }
    if (!BuildScene(m, error)) return false;
    return true;
  }

  // The time and the store are read through the world, so both steps come before world_.reset(). A
  // failed save is logged and does not stop the run.
  void Stop() {
    clock_ = foundation::DateTime::FromWallTime(world_->clock().UtcNow(), foundation::DateTimeKind::Local);
    if (!world_->prefs().Save()) engine::Log::Error("season: the store cannot be saved: " + world_->prefs().error());
    world_.reset();
    // These point into the world just destroyed; Start fills them again.
    cheat_ = nullptr;
    viewer_ = nullptr;
    paths_.clear();
    templates_.clear();
    copies_.clear();
    // A new world starts with no pop-ups seen; an old count would hide the first ones it opens.
    seenPopups_ = 0;
  }

  // Expects a token that Known has accepted and does not check again: clock uses the parsed time
  // directly and copy looks its name up with at(). "restart" is handled by RunSeason and does not
  // come here.
  bool Apply(const std::string& token) {
    const auto p = SplitAll(token, ':');
    const std::string& op = p[0];
    // Everything after the first colon, not just the second part: "clock:2024-01-02T03:04:05"
    // gives op "clock" and arg "2024-01-02T03:04:05", although the time has colons of its own. A
    // token without a colon gives an empty arg.
    const std::string arg = token.size() > op.size() ? token.substr(op.size() + 1) : std::string();
    if (token == "init") SeasonEventManager::Init();
    else if (token == "apply") {
      // Plain apply acts only while an event season is on; apply:all goes ahead without asking.
      if (SeasonEventManager::IsEventSeason()) SeasonEventManager::ApplyEvent(nullptr, SeasonEventManager::IsToggleOn(), false);
    } else if (token == "apply:all") SeasonEventManager::ApplyEvent(nullptr, SeasonEventManager::IsToggleOn(), true);
    else if (token == "revert") SeasonEventManager::RevertEvent(nullptr, false);
    else if (token == "revert:reset") SeasonEventManager::RevertEvent(nullptr, true);
    else if (op == "toggle") SeasonEventManager::ToggleEvent(arg == "on", true);
    else if (op == "cheat") Cheat(arg);
    else if (op == "copy") Copy(arg);
    else if (token == "countdown") {
      // Switched off first, so a repeated countdown token is a fresh enabling as well.
      viewer_->SetEnabled(false);
      viewer_->SetEnabled(true);
    } else if (token == "popups") SeasonEventManager::Instance().InitPopup();
    else if (op == "play") CustomOmbSoundHelper::Play(arg);
    else if (op == "bgm") CustomOmbSoundHelper::PlayBGM(arg, 0, true, true);
    else if (op == "clock") {
      const auto at = ClockTime(arg, "yyyy-MM-dd'T'HH:mm:ss", foundation::DateTimeKind::Local);
      world_->clock().SetUtcNow(at->ToWallTime());
    } else if (token[0] == 'w') {
      // Rounded to whole frames: w0.5 runs 30, w0.01 is 0.6 and runs 1, w0.008 is 0.48 and runs
      // none. The longest wait Known lets through, 86400 seconds, makes 5184000 frames and fits an
      // int.
      const int frames = static_cast<int>(std::lround(std::stod(token.substr(1)) * 60));
      for (int i = 0; i < frames; ++i) world_->Tick(kFrame);
    }
    return true;
  }

  // Call it once per token: it empties the sounds, the ended count and the log, and moves the
  // pop-up count on, so a second call would print those as empty.
  ordered_json Line(const std::string& token) {
    auto& m = SeasonEventManager::Instance();
    ordered_json j;
    j["token"] = token;
    j["clock"] = foundation::FormatInvariant(foundation::DateTime::Now(), foundation::kDateTimeFormat);
    const SeasonEventData* current = m.CurrentEvent();
    j["current"] = current ? ordered_json(current->name) : ordered_json();
    j["applying"] = m.HasBeenApplying;
    j["toggle"] = SeasonEventManager::IsToggleOn();
    const auto& prefs = engine::PlayerPrefs::Store();
    ordered_json pj;
    // A missing key prints null, which keeps it apart from a stored empty text or a stored 0.
    pj[SeasonEventManager::kSeasonKey] = prefs.HasKey(SeasonEventManager::kSeasonKey)
                                             ? ordered_json(prefs.GetString(SeasonEventManager::kSeasonKey, ""))
                                             : ordered_json();
    pj[SeasonEventManager::kIgnoreKey] = prefs.HasKey(SeasonEventManager::kIgnoreKey)
                                             ? ordered_json(prefs.GetInt(SeasonEventManager::kIgnoreKey, 0))
                                             : ordered_json();
    j["prefs"] = pj;
    ordered_json objects = ordered_json::object();
    // An object destroyed since the scene was built gives no pointer and is left out of the line.
    for (const auto& [path, ref] : paths_)
      if (auto* go = ref.Get()) objects[path] = Object(*go);
    // Only the children in the holder are printed, not the copy itself. Each copy stems from a
    // template that BuildScene gave a TemplateHolder, so the component is there. The keys are full
    // names; if two objects have the same one, the later replaces the earlier.
    for (size_t k = 0; k < copies_.size(); ++k)
      if (auto* copy = copies_[k].Get())
        for (auto* t : copy->GetComponent<TemplateHolder>()->Children())
          objects[SeasonEventManager::GetFullNameOfObject(t->gameObject())] = Object(*t->gameObject());
    j["objects"] = objects;
    j["backups"] = m.previousSettings.size();
    ordered_json sounds = ordered_json::array();
    for (const auto& [op, clip] : sounds_) sounds.push_back({op, clip});
    sounds_.clear();
    j["sounds"] = sounds;
    // Null only while the viewer is not running and has no text; a text left after it stops is
    // still printed.
    j["countdown"] = viewer_->isActiveAndEnabled() || !viewer_->Text().empty() ? ordered_json(viewer_->Text()) : ordered_json();
    // The count of end callbacks since the last line, set back to 0 as it is read.
    j["ended"] = std::exchange(ended_, 0);
    j["queued"] = Queued();
    ordered_json rows = ordered_json::array();
    for (const auto& [row, text] : cheat_->Report()) rows.push_back({row, text});
    j["cheat"] = rows;
    j["offers"] = Offers(m);
    // Taken last, so that messages logged while the other members were being gathered belong to
    // this line too.
    j["log"] = log_.Take();
    return j;
  }

 private:
  static ordered_json Vec(engine::Vector3 v) { return {v.x, v.y, v.z}; }

  // Gives every object the same members, with null where it has no sprite or no text mesh, so
  // lines can be compared member by member.
  static ordered_json Object(engine::GameObject& go) {
    ordered_json o;
    o["active"] = go.activeSelf();
    o["scale"] = Vec(go.transform().localScale);
    o["position"] = Vec(go.transform().localPosition);
    auto* sprite = go.GetComponent<engine::SpriteKitSprite>();
    auto* text = go.GetComponent<engine::SpriteKitTextMesh>();
    // Written as "collection/sprite", such as "base/orig"; the part after the slash is empty when
    // the collection has no current sprite.
    o["sprite"] = sprite && sprite->collection
                      ? ordered_json(sprite->collection->name + "/" + (sprite->CurrentSprite() ? sprite->CurrentSprite()->name : ""))
                      : ordered_json();
    o["spriteScale"] = sprite ? Vec(sprite->scale()) : ordered_json();
    o["text"] = text ? ordered_json(text->text) : ordered_json();
    o["maxChars"] = text ? ordered_json(text->maxChars) : ordered_json();
    // The x scale of the object's transform, the same number as the first of "scale", given only
    // when there is a text mesh.
    o["textScale"] = text ? ordered_json(go.transform().localScale.x) : ordered_json();
    o["texture"] = sprite ? ordered_json(sprite->spriteName) : ordered_json();
    return o;
  }

  // Puts the open pop-ups before the waiting ones and prints the names past the count of the last
  // call. With 1 seen and 3 now, the last two are printed; a shorter list prints none and lowers
  // the count.
  ordered_json Queued() {
    std::vector<std::string> all = Scene::OpenPopups();
    for (auto& q : Scene::QueuedPopups()) all.push_back(q);
    ordered_json out = ordered_json::array();
    for (size_t i = seenPopups_; i < all.size(); ++i) out.push_back(all[i]);
    seenPopups_ = all.size();
    return out;
  }

  static ordered_json Offers(SeasonEventManager& m) {
    ordered_json o;
    const StepIAPSetting* popup = m.GetPopupShowIAP();
    o["popup"] = popup ? ordered_json(popup->ItemName) : ordered_json();
    o["canUse"] = m.CanUseIAP(popup);
    ordered_json steps = ordered_json::array();
    // Four answers in a fixed order, for the targets -1, 0, 1 and 2.
    for (int target = -1; target <= 2; ++target) steps.push_back(m.GetCurrentStepIAPKey(target));
    o["steps"] = steps;
    o["stepLeft"] = m.IsStepIAPLeft();
    ordered_json sales = ordered_json::object();
    // Without a current season "sales" stays an empty object.
    if (const SeasonEventData* s = m.CurrentEvent())
      for (const auto& sale : s->Info.SaleIAPList) sales[sale.BeforeIAPKey] = m.HasSale(sale.BeforeIAPKey);
    o["sales"] = sales;
    return o;
  }

  void Cheat(const std::string& row) {
    // Clicks the first live row with the name and returns; destroyed rows give no pointer and are
    // passed over.
    for (const auto& r : cheat_->Rows())
      if (auto* go = r.Get(); go && go->name() == row) return cheat_->OnClickTheme(go);
    // A row the list does not hold: the click on a row of that name.
    engine::GameObject* stray = world_->CreateGameObject(row);
    cheat_->OnClickTheme(stray);
    // The stray is there for this one click and is removed at once, so later tokens do not meet
    // it.
    world_->DestroyImmediate(stray);
  }

  void Copy(const std::string& name) {
    // at() would throw for an unknown name; Known admits only names read from --template.
    engine::GameObject* original = templates_.at(name).Get();
    engine::GameObject* copy = engine::Instantiate(original, original->parent());
    // Templates are described as inactive, so the copy has to be switched on.
    copy->SetActive(true);
    copies_.push_back(copy);
  }

  // Two scenes are built in turn: first the director with its pop-ups, then the season's objects,
  // the templates, the cheat list and the countdown. The lookups come after both, since they need
  // the finished objects.
  bool BuildScene(SeasonEventManager& m, std::string& error) {
    json roots = json::array();
    std::set<std::string> seen;
    std::vector<std::string> paths;
    auto holderLeaf = [](const std::string& name) {
      json o = Leaf(name);
      o["components"].push_back({{"type", "SceneObjectDataHolder"}});
      return o;
    };
    for (const auto& season : m.events)
      for (const auto& r : season.SceneObjects) {
        const auto names = SplitAll(r.Path, '/');
        // "A//B" splits into "A", "" and "B". Such a path is skipped with a warning, not an error,
        // so the other objects still appear.
        if (r.Path.empty() || std::find(names.begin(), names.end(), "") != names.end()) {
          engine::Log::Warning("season: the season \"" + season.name + "\" has a path with an empty name: \"" + r.Path + "\"");
          continue;
        }
        AddChain(roots, names, 0, holderLeaf);
        // Seasons may name the same path; it is kept once, at its first place, and that order is
        // the order of "objects" in a line.
        if (seen.insert(r.Path).second) paths.push_back(r.Path);
      }
    json templates = json::array();
    for (const auto& t : o_.templates) {
      json o{{"name", t.name}, {"active", false}, {"children", json::array()}};
      json holder = t.holder;
      // A template with neither list has a null holder; assigning the type turns it into an
      // object.
      holder["type"] = "TemplateHolder";
      o["components"] = json::array({holder});
      // Plain leaves: unlike the season's own objects, a template's children get no
      // SceneObjectDataHolder.
      for (const auto& c : t.children) AddChain(o["children"], SplitAll(c, '/'), 0, Leaf);
      templates.push_back(o);
    }
    roots.push_back({{"name", "Templates"}, {"children", templates}});
    // The control names its parts by text, so "current", "rows" and "row" must match the children
    // below it. The row template is inactive and serves only to be copied.
    roots.push_back(json::parse(R"({"name": "SeasonCheat", "components": [
        {"type": "CustomCheatCtrl", "nameText": "current", "rowParent": "rows", "rowTemplate": "row"}],
      "children": [{"name": "current", "components": [{"type": "TextMesh"}]}, {"name": "rows"},
        {"name": "row", "active": false, "components": [{"type": "SpriteKitUIItem"}],
         "children": [{"name": "label", "components": [{"type": "TextMesh"}]}]}]})"));
    roots.push_back(json::parse(R"({"name": "Countdown", "active": false, "components": [{"type": "TextMesh"}]})"));
    // The pop-up director over a stand-in of every season pop-up.
    json popups = json::array();
    std::set<std::string> names;
    for (const auto& season : m.events)
      for (const auto& n : season.Info.EvPopupNameList)
        if (!n.empty() && n.find('/') == std::string::npos && names.insert(n).second)
          popups.push_back({{"name", n},
                            {"components", {{{"type", "StandInPopup"}}}},
                            {"children", {{{"name", "cam"}, {"position", {0, 0, -10}},
                                           {"components", {{{"type", "Camera"}, {"depth", 1}, {"orthographicSize", 5}}}}}}}});
    const json cam = {{"name", "cam"}, {"position", {0, 0, -10}},
                      {"components", {{{"type", "Camera"}, {"depth", 1}, {"orthographicSize", 5}}}}};
    const json curtain = {{"name", "curtain"}, {"active", false}, {"components", {{{"type", "BoxCollider"}}}}};
    json director = json::object();
    director["objects"] = {{{"name", "GameScene"},
                            {"children", {{{"name", "SeasonScene"}, {"components", {{{"type", "StandInScene"}}}},
                                           {"children", {cam, curtain}}}}}},
                           {{"name", "PopupWnd"}, {"children", popups}},
                           {{"name", "UIOverlay"}, {"children", json::array()}}};
    engine::SceneDescription(std::move(director)).Build(*world_);
    // The scene director takes its screens at the first change; its frames and lines do not count.
    auto before = log_.Take();
    // The change needs the director's objects, so it comes after their Build and before the
    // season's objects exist, which therefore do not see its frames.
    Scene::ChangeTo("SeasonScene");
    world_->TickUntil([] { return !Scene::IsSceneChanging(); }, 600, kFrame);
    // Back to the start time, so that frames spent on the scene change do not show in the first
    // line.
    world_->clock().SetUtcNow(clock_.ToWallTime());
    // Drops what the scene change logged; the messages from before it are then put back for the
    // first line.
    log_.Take();
    log_.Put(std::move(before));
    json scene = json::object();
    scene["objects"] = roots;
    engine::SceneDescription(std::move(scene)).Build(*world_);
    for (const auto& path : paths) {
      // Every path was turned into objects above, so a miss here means the built scene differs
      // from its description. The run stops, because a line could not report that object.
      engine::GameObject* go = Find(path);
      if (!go) {
        error = "the scene has no object at \"" + path + "\"";
        return false;
      }
      paths_.emplace_back(path, go);
    }
    // The argument true takes in inactive objects, so the templates' sprites are set as well and
    // their copies start out right. The description gives only the sprite's name; the collection
    // is set before the sprite is chosen from it.
    for (auto* root : world_->RootObjects())
      for (auto* s : root->GetComponentsInChildren<engine::SpriteKitSprite>(true)) {
        s->collection = m.GetSprCollection("base");
        s->SetSprite("orig");
      }
    for (const auto& t : o_.templates) templates_[t.name] = Find("Templates/" + t.name);
    engine::GameObject* cheat = Find("SeasonCheat");
    cheat_ = cheat->GetComponent<CustomCheatCtrl>();
    engine::GameObject* countdown = Find("Countdown");
    viewer_ = countdown->AddComponent<CustomDDayViewer>();
    // The object is still inactive here. Disabling the viewer before the object is activated keeps
    // it from running until the countdown token enables it.
    viewer_->SetEnabled(false);
    viewer_->TimerEndCallback = [this] { ++ended_; };
    countdown->SetActive(true);
    // The list's rows are made before the first token.
    world_->Tick(0);
    return true;
  }

  // Follows the names from a root downwards and gives null when one is missing. Inactive objects
  // are found too, which the templates need.
  engine::GameObject* Find(const std::string& path) const {
    const auto names = SplitAll(path, '/');
    for (auto* root : world_->RootObjects()) {
      if (root->name() != names[0]) continue;
      engine::GameObject* go = root;
      for (size_t i = 1; go && i < names.size(); ++i) {
        engine::GameObject* next = nullptr;
        // The loop does not stop at a match, so of several children with one name the last is
        // taken.
        for (auto* t : go->transform().children())
          if (t->gameObject()->name() == names[i]) next = t->gameObject();
        go = next;
      }
      // A root that has the first name but not the rest does not end the search; another root of
      // the same name may hold the path.
      if (go) return go;
    }
    return nullptr;
  }

  // The options and the log belong to the caller and must outlive this object.
  const Options& o_;
  LineLog& log_;
  // The time the next world starts at: --now at first, then the time at which Stop left the
  // previous world.
  foundation::DateTime clock_;
  bool started_ = false;
  // Owns everything the pointers and references below lead to, apart from the texts and counts.
  std::unique_ptr<engine::World> world_;
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> paths_;
  std::map<std::string, engine::Ref<engine::GameObject>> templates_;
  std::vector<engine::Ref<engine::GameObject>> copies_;
  CustomCheatCtrl* cheat_ = nullptr;
  CustomDDayViewer* viewer_ = nullptr;
  std::vector<std::pair<std::string, std::string>> sounds_;
  int ended_ = 0;
  size_t seenPopups_ = 0;
};

// Whether `token` is one; `templates` are the names copy: may take.
bool Known(const std::string& token, const std::set<std::string>& templates) {
  // Tokens that stand alone. Those with a free argument are judged further down.
  static const std::set<std::string> plain = {"init",        "apply",      "apply:all", "revert", "revert:reset",
                                              "toggle:on",   "toggle:off", "countdown", "popups", "restart"};
  if (plain.count(token)) return true;
  const auto colon = token.find(':');
  const std::string op = token.substr(0, colon), arg = colon == std::string::npos ? "" : token.substr(colon + 1);
  // An empty argument is refused, so "cheat:" is a bad token.
  if (colon != std::string::npos && !arg.empty()) {
    if (op == "cheat" || op == "play" || op == "bgm") return true;
    if (op == "copy") return templates.count(arg) != 0;
    // Uses the same format and kind as Apply, so a time accepted here also reads there.
    if (op == "clock") return ClockTime(arg, "yyyy-MM-dd'T'HH:mm:ss", foundation::DateTimeKind::Local).has_value();
  }
  if (token.size() > 1 && token[0] == 'w') {
    try {
      size_t used = 0;
      const double s = std::stod(token.substr(1), &used);
      // The whole rest must be the number, which refuses "w2x". "winf", "wnan", "w-1" and waits
      // above a day's 86400 seconds are refused as well.
      return used == token.size() - 1 && std::isfinite(s) && s >= 0 && s <= 86400;
    } catch (const std::exception&) {
      // stod throws when there is no number, as in "wx", or when it is out of range.
      return false;
    }
  }
  return false;
}

}  // namespace

// Checks everything first and only then touches the store: options, the time, preference entries,
// templates, then tokens, which need the template names. After that each token is applied and its
// line printed.
int RunSeason(const Args& args) {
  auto app = cli::Make(kTool, "The season module on a resources folder's asset, a JSON line a token.");
  Options o;
  std::string resources, now, script;
  std::vector<std::string> templateFiles;
  app->add_option("--resources", resources, "the resources folder holding \"SeasonEvent/Manager\"")
      ->required()
      ->check(cli::Directory);
  app->add_option("--now", now, "the local time (UTC)")->required()->check(cli::LocalTime);
  app->add_option("--store", o.store, "the preference store (else a temporary one)")->check(cli::OutputFile);
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--culture", o.culture, "the culture's name");
  app->add_option("--seed", o.seed, "the random seed")->check(cli::Between(0, UINT32_MAX));
  app->add_option("--template", templateFiles, "a template {\"name\", \"children\", \"Hierarchy\", \"ActivationTypeList\"}")
      ->check(cli::RegularFile);
  app->add_option("--script", script, "the tokens")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  o.resources = resources;
  const auto at = ClockTime(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Local);
  if (!at) return cli::Fail(*app, "--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  o.now = *at;
  for (const auto& s : o.sets) {
    // Tried on a throwaway store, so a malformed entry is found before the real one is opened.
    engine::PrefsStore probe;
    if (!ApplySet(probe, s)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'");
  }
  std::set<std::string> names;
  for (const auto& file : templateFiles) {
    const auto text = cli::ReadFile(*app, file, 1 << 20);
    if (!text) return 2;
    Template t;
    std::string why;
    if (!ReadTemplate(*text, t, why)) return Bad("--template " + file + " " + why);
    // Copies are asked for by name and the templates are kept in a map by name, so a second one
    // would replace the first.
    if (!names.insert(t.name).second) return Bad("--template " + file + ": a second template \"" + t.name + "\"");
    o.templates.push_back(std::move(t));
  }
  std::vector<std::string> tokens;
  std::istringstream in(script);
  for (std::string t; in >> t;) {
    // The whole script is read before the first token runs, so a bad last token leaves no lines
    // printed and no store changed.
    if (!Known(t, names)) return Bad("bad token '" + t + "'");
    tokens.push_back(t);
  }
  std::filesystem::path temp;
  if (o.store.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "season-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data())) return Bad("no temporary folder");
    temp = pattern;
    o.store = (temp / "prefs.db").string();
  }
  // Declared before run and so destroyed after it: on an early return the world is gone before its
  // folder is removed. A store given with --store leaves temp empty, and nothing is deleted.
  struct Cleanup {
    std::filesystem::path temp;
    ~Cleanup() {
      std::error_code ec;
      if (!temp.empty()) std::filesystem::remove_all(temp, ec);
    }
  } cleanup{temp};
  LineLog log;
  Run run(o, log);
  std::string error;
  // Failing at the first start counts as a bad option and exits 2; failing at a restart, with
  // lines already printed, exits 1.
  if (!run.Start(error)) return Bad(error);
  for (const auto& t : tokens) {
    if (t == "restart") {
      run.Stop();
      if (!run.Start(error)) {
        std::fprintf(stderr, "season: %s\n", error.c_str());
        return 1;
      }
    } else {
      run.Apply(t);
    }
    // A restart gets a line too, describing the new world.
    PrintJson(run.Line(t));
  }
  run.Stop();
  return 0;
}

}  // namespace tools
