/*
 * Turns a loaded level tree into JSON by walking it from the root through packs to levels, with
 * the shared walls beside them. Small helpers decide how absent values look, so each record
 * follows the same rule. The JSON type keeps insertion order, so the order of the assignments is
 * the order of the printed fields.
 */
#include "app/tools/level_source.h"

namespace tools::levels {

namespace {

using Json = nlohmann::ordered_json;

Json Str(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

template <class T>
Json Array(const std::vector<T>& v) {
  // An empty vector gives null, so an empty list and an absent one look the same in the output.
  if (v.empty()) return nullptr;
  Json a = Json::array();
  for (const auto& x : v) a.push_back(x);
  return a;
}

Json CellRows(const std::vector<Data::Bytes>& rows) {
  // Only the outer list turns into null when empty. A row without cells inside a filled list stays
  // an empty array, so rows {1, 2} and {} give [[1,2],[]] and keep their positions.
  if (rows.empty()) return nullptr;
  Json a = Json::array();
  for (const auto& r : rows) {
    Json row = Json::array();
    // The cast makes each cell a plain JSON integer.
    for (auto c : r) row.push_back(static_cast<int>(c));
    a.push_back(std::move(row));
  }
  return a;
}

Json DumpLevel(const Data::Level& l) {
  Json j = Json::object();
  j["key"] = Str(l.key);
  j["author"] = Str(l.author);
  j["num"] = l.num;
  j["width"] = l.width;
  j["height"] = l.height;
  j["flows"] = CellRows(l.flows);
  j["walls"] = CellRows(l.walls);
  j["blocks"] = Array(l.blocks);
  j["isArtLevel"] = l.isArtLevel;
  j["artWalls"] = CellRows(l.artWalls);
  j["artColors"] = CellRows(l.artColors);
  return j;
}

Json DumpPack(const Data::Package& p) {
  Json j = Json::object();
  j["key"] = Str(p.key);
  j["un"] = Str(p.un);
  j["num"] = p.num;
  j["name"] = Str(p.name);
  j["title"] = Str(p.title);
  j["levelSceneTitle"] = Array(p.levelSceneTitle);
  j["description"] = Str(p.description);
  j["unlockDescription"] = Str(p.unlockDescription);
  j["releaseVersion"] = Str(p.releaseVersion);
  j["packCategory"] = Str(p.packCategory);
  j["onSale"] = p.onSale;
  j["onLive"] = p.onLive;
  j["color"] = Str(p.color);
  j["isOpen"] = p.isOpen;
  j["unlockLevelNumber"] = p.unlockLevelNumber;
  j["prevOrder"] = p.prevOrder;
  j["author"] = Str(p.author);
  if (p.levels.empty()) {
    j["levels"] = nullptr;
  } else {
    j["levels"] = Json::array();
    for (const auto& l : p.levels) j["levels"].push_back(DumpLevel(*l));
  }
  return j;
}

Json DumpWall(const Data::Wall& w) {
  Json j = Json::object();
  j["key"] = Str(w.key);
  j["num"] = w.num;
  j["width"] = w.width;
  j["height"] = w.height;
  j["walls"] = CellRows(w.walls);
  j["blocks"] = Array(w.blocks);
  return j;
}

}  // namespace

nlohmann::ordered_json DumpRoot(const Data::Root& root) {
  Json j = Json::object();
  // The savedata record is optional, so it is tested before its key is read.
  if (root.savedata) {
    j["savedata"] = Json::object();
    j["savedata"]["key"] = Str(root.savedata->key);
  } else {
    j["savedata"] = nullptr;
  }
  if (root.packs.empty()) {
    j["packs"] = nullptr;
  } else {
    j["packs"] = Json::array();
    for (const auto& p : root.packs) j["packs"].push_back(DumpPack(*p));
  }
  if (root.walls.empty()) {
    j["walls"] = nullptr;
  } else {
    j["walls"] = Json::array();
    for (const auto& w : root.walls) j["walls"].push_back(DumpWall(w));
  }
  return j;
}

}  // namespace tools::levels
