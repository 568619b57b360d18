#pragma once
// A level as the editor's text files hold it: its fields in record order, absent text and
// arrays as null.
#include <nlohmann/json.hpp>

namespace Data {
class Level;
}

namespace LevelJson {

nlohmann::ordered_json Write(const Data::Level& level);

}  // namespace LevelJson
