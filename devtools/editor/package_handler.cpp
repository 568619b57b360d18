/*
 * Moves pack settings between the loaded level data and three editable lists, and writes the
 * result out as JSON. Refresh copies each loaded pack into a PackageInfo and sorts it into a list
 * by category. Apply joins the lists, checks the orders and names before it changes anything, then
 * edits the loaded pack records in order, writes packs.txt, has the validator go over each pack
 * and ends with the binary conversion. Packs are matched by name and placed by order.
 */
#include "devtools/editor/package_handler.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "devtools/editor/editor_files.h"
#include "devtools/validators/level_validator.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"

using Json = nlohmann::ordered_json;

namespace {

// A pack without a colour name counts as blue.
PACK_COLOR ColorOf(const std::optional<std::string>& name) {
  PACK_COLOR c = PACK_COLOR::blue;
  if (name) ParsePackColor(*name, c);
  return c;
}

Json Str(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

// A complete pack record, levels included, in the record's field order.
Json PackJson(const Data::Package& p) {
  Json levels = Json::array();
  for (const auto& l : p.levels) levels.push_back(EditorFiles::LevelToJson(*l));
  // The ordered JSON type keeps fields as listed here, so moving a line moves the field in the
  // written file. An empty levelSceneTitle or level list is written as null, like an absent
  // optional.
  return {{"key", Str(p.key)},
          {"un", Str(p.un)},
          {"num", p.num},
          {"name", Str(p.name)},
          {"title", Str(p.title)},
          {"levelSceneTitle", p.levelSceneTitle.empty() ? Json(nullptr) : Json(p.levelSceneTitle)},
          {"description", Str(p.description)},
          {"unlockDescription", Str(p.unlockDescription)},
          {"releaseVersion", Str(p.releaseVersion)},
          {"packCategory", Str(p.packCategory)},
          {"onSale", p.onSale},
          {"onLive", p.onLive},
          {"color", Str(p.color)},
          {"isOpen", p.isOpen},
          {"unlockLevelNumber", p.unlockLevelNumber},
          {"prevOrder", p.prevOrder},
          {"author", Str(p.author)},
          {"levels", p.levels.empty() ? Json(nullptr) : levels}};
}

}  // namespace

void PackageHandler::Refresh() {
  if (!engine::Application::isPlaying()) {
    engine::Log::Warning("!!!!!!! Only RUNTIME !!!!!!!");
    return;
  }
  // Cleared before the data is fetched, so with no data loaded the lists end up empty rather than
  // stale.
  basicPacks.clear();
  bonusPacks.clear();
  premiumPacks.clear();
  packages.clear();
  auto root = DataContainer<Data::Root>::Data();
  if (!root) return;
  for (const auto& p : root->packs) {
    PackageInfo info{p->num, p->name.value_or(""), p->packCategory.value_or(""), p->onLive, p->unlockLevelNumber,
                     ColorOf(p->color)};
    // A missing category sorts as BASIC here while the info keeps it as an empty string; any
    // category other than BASIC and BONUS lands in the premium list.
    const std::string category = p->packCategory.value_or("BASIC");
    (category == "BASIC" ? basicPacks : category == "BONUS" ? bonusPacks : premiumPacks).push_back(info);
  }
}

bool PackageHandler::Apply() {
  std::vector<PackageInfo> all = basicPacks;
  all.insert(all.end(), bonusPacks.begin(), bonusPacks.end());
  all.insert(all.end(), premiumPacks.begin(), premiumPacks.end());
  // Points into `all`, which must not grow or be reordered from here on.
  std::map<int, const PackageInfo*> byOrder;
  for (const auto& info : all)
    if (!byOrder.emplace(info.order, &info).second) {
      engine::Log::Warning("The orders are overlapped!");
      return false;
    }
  auto root = DataContainer<Data::Root>::Data();
  if (!root) return false;
  const int n = static_cast<int>(all.size());
  // Orders must be the positions 0 .. n - 1, and each name a loaded pack: else a pack would be
  // lost or taken twice.
  for (int i = 0; i < n; ++i) {
    // Orders are already unique, so finding each of 0 to n - 1 rules out any other value: orders
    // 0, 1, 3 stop at i = 2.
    const auto it = byOrder.find(i);
    if (it == byOrder.end()) {
      engine::Log::Error("No pack info has the order " + std::to_string(i) + ": nothing written");
      return false;
    }
    // A pack whose name is absent does not equal the empty string Refresh gave its info, so it
    // stops here too.
    if (!std::any_of(root->packs.begin(), root->packs.end(), [&](auto& p) { return p->name == it->second->name; })) {
      engine::Log::Error("The pack info \"" + it->second->name + "\" names no loaded pack: nothing written");
      return false;
    }
  }
  packages.clear();
  for (int i = 0; i < n; ++i) {
    const PackageInfo& info = *byOrder.at(i);
    // Shares the loaded record, so the edits below change the loaded data before anything is
    // written.
    auto pack = *std::find_if(root->packs.begin(), root->packs.end(), [&](auto& p) { return p->name == info.name; });
    // Replaced only when both sides have a category: a pack without one stays without.
    if (pack->packCategory && !info.packCategory.empty() && *pack->packCategory != info.packCategory)
      pack->packCategory = info.packCategory;
    pack->onLive = info.isLive;
    pack->color = PackColorName(info.color);
    pack->unlockLevelNumber = info.unlockLevelNumber;
    // The key follows the new position: order 2 gives "packs.packs.2".
    pack->key = "packs.packs." + std::to_string(info.order);
    packages.push_back(pack);
  }
  if (packages.size() != root->packs.size()) engine::Log::Info("There is a error. Please repeat.");
  Json list = Json::array();
  for (const auto& p : packages) list.push_back(PackJson(*p));
  if (!EditorFiles::Write("packs.txt", list)) return false;

  // Each pack's package file with its level keys renewed, written by the validator into the
  // editor's data folder.
  ValidatorFiles::DataFolder() = EditorFiles::DataFolder();
  for (const auto& p : root->packs) LevelValidator::ValidateKey(*p);
  Json2Binary();
  engine::Log::Info("packs.txt saved");
  return true;
}
