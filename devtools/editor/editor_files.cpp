/*
 * Reads, writes and manages the level sources' files by paths relative to the data folder, and
 * turns level JSON into level records. Operations that use a file's content or change the disk go
 * through Resolve, which refuses and logs a path leading outside; the quiet probes ask
 * DataPath::Inside directly. Failures come back as false, none or null, with the reason logged or
 * put in `why`. The one piece of state is the project folder, kept per world.
 */
#include "devtools/editor/editor_files.h"

#include <fstream>
#include <sstream>

#include "devtools/editor/data_path.h"
#include "devtools/editor/level_sources.h"
#include "devtools/generator/level_json.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"

namespace fs = std::filesystem;

EditorFiles::State& EditorFiles::S() { return engine::World::Current().Service<State>(); }

// The folder set by SetProject wins. Otherwise it is two levels above the resources root:
// "p/assets/Resources" gives "p", which fits LevelDataFolder.
fs::path EditorFiles::Project() {
  if (S().project) return *S().project;
  return engine::World::Current().options().resourcesRoot.parent_path().parent_path();
}

void EditorFiles::SetProject(const fs::path& project) { S().project = project; }

fs::path EditorFiles::DataFolder() { return Project() / "assets" / "levels"; }

fs::path EditorFiles::LevelDataFolder() { return Project() / "assets" / "Resources"; }

// An empty string is a valid answer, meaning no postfix; none means the name can't be a path
// piece, and the caller must then use no file.
std::optional<std::string> EditorFiles::Postfix() {
  const std::string postfix = DataContainer<Data::Root>::GetPostfix().value_or("");
  if (!postfix.empty() && !DataPath::IsPlainName(postfix)) {
    engine::Log::Error("The data set name \"" + postfix + "\" " + DataPath::NameProblem(postfix) + ": no file used");
    return std::nullopt;
  }
  return postfix;
}

std::string EditorFiles::Shown(const std::string& relative) { return "assets/levels/" + relative; }

std::optional<fs::path> EditorFiles::Resolve(const std::string& relative) {
  auto path = DataPath::Inside(DataFolder(), relative);
  if (!path) engine::Log::Error(Shown(relative) + ": lies outside the data folder, not used");
  return path;
}

namespace {

using Json = EditorFiles::Json;

// A missing or null key counts as an empty list. On an error the rows read so far stay in `out`,
// so the caller has to drop the level, as LevelFromJson does.
bool ReadRows(const Json& j, const char* key, std::vector<Data::Bytes>& out, std::string& why) {
  if (!j.contains(key) || j[key].is_null()) return true;
  if (!j[key].is_array()) return why = std::string(key) + ": expected an array", false;
  for (const auto& row : j[key]) {
    if (!row.is_array()) return why = std::string(key) + ": expected arrays of cells", false;
    Data::Bytes b;
    for (const auto& c : row) {
      const auto v = engine::JsonValueAs<std::uint8_t>(c);
      if (!v) return why = std::string(key) + ": cells are integers from 0 to 255", false;
      b.push_back(*v);
    }
    out.push_back(std::move(b));
  }
  return true;
}

}  // namespace

Json EditorFiles::LevelToJson(const Data::Level& l) { return LevelJson::Write(l); }

// Missing or null fields keep the defaults of Data::Level; the first field of a wrong type ends
// the read with null and its key in `why`. Only types and number ranges are checked, not whether
// cells fit the width and height.
std::shared_ptr<Data::Level> EditorFiles::LevelFromJson(const Json& j, std::string& why) {
  if (!j.is_object()) return why = "expected a level object", nullptr;
  auto l = std::make_shared<Data::Level>();
  for (const char* key : {"key", "author"}) {
    if (!j.contains(key) || j[key].is_null()) continue;
    if (!j[key].is_string()) return why = std::string(key) + ": expected a string", nullptr;
    (std::string(key) == "key" ? l->key : l->author) = j[key].get<std::string>();
  }
  for (auto [key, field] : {std::pair{"num", &l->num}, {"width", &l->width}, {"height", &l->height}}) {
    if (!j.contains(key) || j[key].is_null()) continue;
    const auto v = engine::JsonValueAs<std::int32_t>(j[key]);
    if (!v) return why = std::string(key) + ": expected an integer", nullptr;
    *field = *v;
  }
  if (j.contains("isArtLevel") && !j["isArtLevel"].is_null()) {
    if (!j["isArtLevel"].is_boolean()) return why = "isArtLevel: expected true or false", nullptr;
    l->isArtLevel = j["isArtLevel"].get<bool>();
  }
  if (!ReadRows(j, "flows", l->flows, why) || !ReadRows(j, "walls", l->walls, why) ||
      !ReadRows(j, "artWalls", l->artWalls, why) || !ReadRows(j, "artColors", l->artColors, why))
    return nullptr;
  if (j.contains("blocks") && !j["blocks"].is_null()) {
    if (!j["blocks"].is_array()) return why = "blocks: expected an array", nullptr;
    for (const auto& b : j["blocks"]) {
      // Blocks are 32-bit integers, unlike the rows above, whose cells must fit a byte.
      const auto v = engine::JsonValueAs<std::int32_t>(b);
      if (!v) return why = "blocks: expected integers", nullptr;
      l->blocks.push_back(*v);
    }
  }
  return l;
}

std::optional<Json> EditorFiles::Read(const std::string& relative) {
  const auto path = Resolve(relative);
  if (!path) return std::nullopt;
  std::error_code ec;
  std::ifstream in(*path, std::ios::binary);
  // The type is tested too, because on some platforms a folder opens as a stream without an error.
  if (!fs::is_regular_file(*path, ec) || !in) {
    engine::Log::Error(Shown(relative) + ": cannot be read");
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  std::string why;
  auto j = engine::ParseJson<Json>(s.str(), &why);
  if (!j) engine::Log::Error(Shown(relative) + ": " + why);
  return j;
}

bool EditorFiles::Write(const std::string& relative, const Json& value) {
  const auto path = Resolve(relative);
  if (!path) return false;
  std::string why;
  // Written compactly on one line. The replace handler swaps invalid UTF-8 for a replacement
  // character, where the default one would throw.
  if (!LevelSources::WriteBeside(*path, value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", why)) {
    engine::Log::Error(Shown(relative) + ": " + why);
    return false;
  }
  return true;
}

// A path outside the data folder is simply reported as absent, without a log entry.
bool EditorFiles::Exists(const std::string& relative) {
  const auto path = DataPath::Inside(DataFolder(), relative);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

bool EditorFiles::IsFolder(const std::string& relative) {
  const auto path = DataPath::Inside(DataFolder(), relative);
  std::error_code ec;
  return path && fs::is_directory(*path, ec);
}

// Looks at the entry itself and doesn't follow a link, so a link with a missing target is present
// here while Exists says false.
bool EditorFiles::Present(const std::string& relative) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(DataFolder() / relative, ec));
}

namespace {

// Resolves `relative` (a link inside the data folder that leads outside is refused, not
// followed), runs the file operation on it and logs its failure as "<file>: cannot be <what>".
template <class Op>
bool OnResolved(const std::optional<fs::path>& path, const std::string& shown, const char* what, Op op) {
  // Resolve has already logged why there is no path, so nothing is added here.
  if (!path) return false;
  std::error_code ec;
  op(*path, ec);
  if (ec) engine::Log::Error(shown + ": cannot be " + what + ": " + ec.message());
  return !ec;
}

}  // namespace

// Makes missing parent folders too; a folder that is already there counts as success.
bool EditorFiles::MakeFolder(const std::string& relative) {
  return OnResolved(Resolve(relative), Shown(relative), "made",
                    [](const fs::path& p, std::error_code& ec) { fs::create_directories(p, ec); });
}

// Deletes a file or an empty folder; a folder with content fails. A path that doesn't exist is no
// error and gives true.
bool EditorFiles::Remove(const std::string& relative) {
  return OnResolved(Resolve(relative), Shown(relative), "deleted",
                    [](const fs::path& p, std::error_code& ec) { fs::remove(p, ec); });
}

// Deletes a folder with everything in it; here too a missing path gives true.
bool EditorFiles::RemoveAll(const std::string& relative) {
  return OnResolved(Resolve(relative), Shown(relative), "deleted",
                    [](const fs::path& p, std::error_code& ec) { fs::remove_all(p, ec); });
}

bool EditorFiles::Rename(const std::string& from, const std::string& to) {
  // Both ends are resolved before either is tested, so each bad path gets its own log entry.
  const auto a = Resolve(from), b = Resolve(to);
  if (!a || !b) return false;
  std::error_code ec;
  // An existing file at the target is replaced, so a caller that must not lose it has to check
  // first.
  fs::rename(*a, *b, ec);
  if (ec) engine::Log::Error(Shown(from) + ": cannot be renamed to " + Shown(to) + ": " + ec.message());
  return !ec;
}

// Counts direct entries only, not those in subfolders, and matches ".txt" in exactly that case. A
// missing or refused folder gives 0.
int EditorFiles::CountTxt(const std::string& folder) {
  const auto path = DataPath::Inside(DataFolder(), folder);
  std::error_code ec;
  if (!path || !fs::is_directory(*path, ec)) return 0;
  int n = 0;
  for (const auto& e : fs::directory_iterator(*path, ec))
    if (e.path().extension() == ".txt") ++n;
  return n;
}
