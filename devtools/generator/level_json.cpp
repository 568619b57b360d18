/*
 * Turns one level record into a JSON object that keeps insertion order, so the order of the
 * assignments in Write is the order of the fields in the text.
 */
#include "devtools/generator/level_json.h"

#include "puzzle/data/level_data.h"

namespace LevelJson {

namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

// An empty outer list gives null, but an empty inner one stays an array: {{}, {3, 4}} becomes
// [[],[3,4]].
Json Cells(const std::vector<Data::Bytes>& lists) {
  if (lists.empty()) return nullptr;
  Json out = Json::array();
  for (const auto& l : lists) {
    Json cells = Json::array();
    for (std::uint8_t c : l) cells.push_back(c);
    out.push_back(std::move(cells));
  }
  return out;
}

}  // namespace

Json Write(const Data::Level& l) {
  Json j = Json::object();
  j["key"] = Text(l.key);
  j["author"] = Text(l.author);
  j["num"] = l.num;
  j["width"] = l.width;
  j["height"] = l.height;
  j["flows"] = Cells(l.flows);
  j["walls"] = Cells(l.walls);
  j["blocks"] = l.blocks.empty() ? Json(nullptr) : Json(l.blocks);
  j["isArtLevel"] = l.isArtLevel;
  j["artWalls"] = Cells(l.artWalls);
  j["artColors"] = Cells(l.artColors);
  return j;
}

}  // namespace LevelJson
