/*
 * Turns JSON level sources into one pb::Data::Root message, checks its levels against the game's
 * rules and writes the serialized result. Sources are either loose .json files or a data folder
 * whose pack list names further files; both go through the same descriptor-driven Converter.
 * Problems are appended to a shared error list with the place they occur, and loading carries on
 * past a bad entry so that one run can report several. Build joins the steps in order, load,
 * check, write, and writes only while that list is empty, so its caller has to pass an empty one.
 */
#include "devtools/editor/level_sources.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "devtools/editor/data_path.h"
#include "engine/core/json_read.h"

namespace LevelSources {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using Json = nlohmann::ordered_json;

// Level sources are small texts; a larger file is not one.
constexpr std::uintmax_t kMaxSourceBytes = 64u << 20;

// JSON value -> message, by field name through the descriptor; `where` is the JSON path.
class Converter {
 public:
  // Keeps a reference, so the error list must outlive the converter.
  explicit Converter(std::vector<std::string>& errors) : errors_(errors) {}

  // Walks the members of the JSON, not the fields of the message: a misspelled name is reported,
  // while an absent field simply stays unset.
  void Object(const Json& j, Message& m, const std::string& where) {
    if (!j.is_object()) return Error(where, "expected an object");
    const auto* desc = m.GetDescriptor();
    for (const auto& [name, v] : j.items()) {
      // A `where` ending in a space is a bare prefix and takes the name without a dot: "a.json: "
      // gives "a.json: num", but "a.json: [0]" gives "a.json: [0].num".
      const std::string at = where.ends_with(' ') ? where + name : where + "." + name;
      const FieldDescriptor* f = desc->FindFieldByName(name);
      if (!f) {
        Error(at, "unknown field");
        continue;
      }
      // An explicit null counts the same as leaving the field out.
      if (v.is_null()) continue;
      if (!f->is_repeated()) {
        Value(v, m, f, at, false);
      } else if (!v.is_array()) {
        Error(at, "expected an array");
      } else {
        for (std::size_t i = 0; i < v.size(); ++i)
          Value(v[i], m, f, at + "[" + std::to_string(i) + "]", true);
      }
    }
  }

 private:
  std::vector<std::string>& errors_;

  void Error(const std::string& where, const std::string& what) { errors_.push_back(where + ": " + what); }

  // Stores one JSON value in field `f`. `add` appends to a repeated field, otherwise the single
  // field is set. A value of the wrong type is reported and not converted.
  void Value(const Json& v, Message& m, const FieldDescriptor* f, const std::string& at, bool add) {
    const auto* r = m.GetReflection();
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32: {
        if (!v.is_number_integer()) return Error(at, "expected an integer");
        const auto n = engine::JsonValueAs<std::int32_t>(v);
        if (!n) return Error(at, "out of the 32-bit range");
        // List elements are added even when 0, because dropping one would shift those after it:
        // [0, 5] must stay two entries.
        if (add)
          r->AddInt32(&m, f, *n);
        else if (*n != 0)  // a default is left out: the reader gives it anyway
          r->SetInt32(&m, f, *n);
        return;
      }
      case FieldDescriptor::CPPTYPE_BOOL:
        if (!v.is_boolean()) return Error(at, "expected true or false");
        if (add)
          r->AddBool(&m, f, v.get<bool>());
        else if (v.get<bool>())
          r->SetBool(&m, f, true);
        return;
      case FieldDescriptor::CPPTYPE_STRING: {
        std::string s;
        // Text and bytes fields share one C++ type, so the declared type decides. A bytes field
        // takes an array of cell numbers, one byte each: [0, 12, 200] becomes a string of three
        // bytes.
        if (f->type() == FieldDescriptor::TYPE_BYTES) {
          if (!v.is_array()) return Error(at, "expected an array of cell numbers");
          for (const auto& c : v) {
            // The integer test comes first, so 1.5 is refused rather than cut to 1; 256 and -1
            // fail the 8-bit conversion.
            const auto cell = c.is_number_integer() ? engine::JsonValueAs<std::uint8_t>(c) : std::nullopt;
            if (!cell) return Error(at, "cell numbers are integers from 0 to 255");
            s.push_back(static_cast<char>(*cell));
          }
        } else {
          if (!v.is_string()) return Error(at, "expected a string");
          s = v.get<std::string>();
        }
        add ? r->AddString(&m, f, std::move(s)) : r->SetString(&m, f, std::move(s));
        return;
      }
      case FieldDescriptor::CPPTYPE_MESSAGE:
        // The submessage is created before its content is read, so an empty object still leaves it
        // present.
        Object(v, add ? *r->AddMessage(&m, f) : *r->MutableMessage(&m, f), at);
        return;
      default:
        return Error(at, "unsupported field type");
    }
  }
};

// "levels" marks a pack, even beside root names. An object with none of these names is also taken
// as a pack, and its unknown fields are then reported by the converter.
bool IsRootObject(const Json& j) {
  return j.is_object() && !j.contains("levels") &&
         (j.contains("savedata") || j.contains("packs") || j.contains("walls"));
}

// Accepts three shapes: an array of packs, a root object or a single pack. Packs are appended in
// call order, and Check later compares that order with each pack's num.
void AddSource(const Json& j, const std::string& file, pb::Data::Root& out,
               std::vector<std::string>& errors) {
  Converter conv(errors);
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      conv.Object(j[i], *out.add_packs(), file + ": [" + std::to_string(i) + "]");
  } else if (IsRootObject(j)) {
    // Converted into a separate root first, so a second savedata is noticed before the merge
    // blends it into the first. MergeFrom appends the packs and walls to those already gathered.
    pb::Data::Root part;
    conv.Object(j, part, file + ": ");
    if (part.has_savedata() && out.has_savedata())
      errors.push_back(file + ": savedata: given more than once");
    out.MergeFrom(part);
  } else if (j.is_object()) {
    conv.Object(j, *out.add_packs(), file + ": ");
  } else {
    errors.push_back(file + ": expected a pack, an array of packs or a root object");
  }
}

// The cast to unsigned makes cell 200 print as 200 where char is signed.
std::string Cells(const std::string& bytes) {
  std::string s = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i)
    s += (i ? ", " : "") + std::to_string(static_cast<std::uint8_t>(bytes[i]));
  return s + "]";
}

// The rules a level's data must keep for the game to build and solve it as written:
// - the board has 1..256 cells; at most 16 flows (colour indexes), at least one not empty;
// - a non-empty flow has two or more corner cells on the board; consecutive corners are
//   different cells in one row or one column;
// - no cell lies twice on one flow's path or on two flows' paths (gaps are allowed);
// - blocks are board cells on no path; no wall or art wall stands across a step of a path;
// - wall pairs and art colours name board cells; at most 17 art colours.
void CheckLevel(const pb::Data::Level& level, const std::string& who, std::vector<std::string>& errors) {
  auto fail = [&](const std::string& why) { errors.push_back(who + ": " + why); };
  const int w = level.width(), h = level.height();
  if (w < 1 || h < 1 || w * h > 256) {
    fail("board " + std::to_string(w) + "x" + std::to_string(h) + " must have 1 to 256 cells");
    // The remaining checks divide by the width and index by cell, so they need a valid board.
    return;
  }
  const int cells = w * h;
  if (level.flows_size() > 16) fail("more than 16 flows (colour indexes are 0 to 15)");
  // For each cell, the index of the flow whose path covers it, or -1. It is filled flow by flow
  // and then read by the block and wall checks.
  std::vector<int> owner(static_cast<std::size_t>(cells), -1);
  std::set<std::pair<int, int>> steps;  // path steps as (low cell, high cell)
  int nonEmpty = 0;
  for (int k = 0; k < level.flows_size(); ++k) {
    const std::string& flow = level.flows(k);
    if (flow.empty()) continue;
    ++nonEmpty;
    const std::string which = "flow " + std::to_string(k) + " " + Cells(flow);
    if (flow.size() < 2) {
      fail(which + " needs two end cells");
      continue;
    }
    // Holds the full path, with the cells between corners filled in, so its last element is always
    // the previous corner.
    std::vector<int> path;
    bool ok = true;
    for (std::size_t i = 0; i < flow.size() && ok; ++i) {
      const int c = static_cast<std::uint8_t>(flow[i]);
      if (c >= cells) {
        fail(which + ": cell " + std::to_string(c) + " is off the board");
        ok = false;
        break;
      }
      if (i == 0) {
        path.push_back(c);
        continue;
      }
      const int from = path.back();
      const int dx = c % w - from % w, dy = c / w - from / w;
      // A straight run changes only the column or only the row. On a board 5 wide, 7 to 22 is dx
      // 0, dy 3 and passes; 7 to 13 is dx 1, dy 1 and fails.
      if (c == from || (dx != 0 && dy != 0)) {
        fail(which + ": cells " + std::to_string(from) + " and " + std::to_string(c) +
             (c == from ? " repeat a corner" : " do not share a row or a column"));
        ok = false;
        break;
      }
      // One of dx and dy is 0 here, so the sign of the other gives the direction. On a board 5
      // wide, 7 to 22 steps by 5 through 12 and 17; 9 to 6 steps by -1.
      const int step = dx > 0 ? 1 : dx < 0 ? -1 : dy > 0 ? w : -w;
      for (int cur = from; cur != c;) {
        const int next = cur + step;
        // Stored low cell first, so a wall finds the step whichever way the flow runs.
        steps.insert({std::min(cur, next), std::max(cur, next)});
        path.push_back(next);
        cur = next;
      }
    }
    // A flow with a bad corner claims no cells, so later flows and blocks are not reported against
    // it.
    if (!ok) continue;
    // Cells are claimed while walking, so meeting the flow's own index means a self-crossing and
    // another index means a shared cell. The first clash ends the walk, which gives at most one
    // such message per flow.
    for (int c : path) {
      if (owner[c] == k) {
        fail(which + ": the path crosses itself at cell " + std::to_string(c));
        break;
      }
      if (owner[c] >= 0) {
        fail(which + ": cell " + std::to_string(c) + " is also on flow " + std::to_string(owner[c]));
        break;
      }
      owner[c] = k;
    }
  }
  if (nonEmpty == 0) fail("no flows");

  // Runs after all flows, when `owner` is complete.
  std::set<int> blocks;
  for (int b : level.blocks()) {
    if (b < 0 || b >= cells)
      fail("block " + std::to_string(b) + " is off the board");
    else if (owner[b] >= 0)
      fail("block " + std::to_string(b) + " is on flow " + std::to_string(owner[b]));
    else if (!blocks.insert(b).second)
      fail("block " + std::to_string(b) + " is given twice");
  }
  auto checkWalls = [&](const auto& list, const char* kind) {
    for (const std::string& pair : list) {
      if (pair.size() < 2) {
        fail(std::string(kind) + " " + Cells(pair) + " needs two cells");
        continue;
      }
      const int a = static_cast<std::uint8_t>(pair[0]), b = static_cast<std::uint8_t>(pair[1]);
      if (a >= cells || b >= cells) {
        fail(std::string(kind) + " " + Cells(pair) + " is off the board");
        continue;
      }
      const int d = b - a;
      if (d <= 0) continue;  // marks nothing
      // A difference of 1 is the edge to the right-hand neighbour; a larger one is read as the
      // edge to the cell below. On a board 5 wide, [7, 8] tests the step 7-8 and [7, 12] tests
      // 7-12.
      const std::pair<int, int> edge = d == 1 ? std::pair{a, a + 1} : std::pair{a, a + w};
      if (steps.count(edge))
        fail(std::string(kind) + " " + Cells(pair) + " cuts the path of flow " + std::to_string(owner[a]));
    }
  };
  checkWalls(level.walls(), "wall");
  checkWalls(level.artwalls(), "art wall");
  if (level.artcolors_size() > 17) fail("more than 17 art colours");
  for (int k = 0; k < level.artcolors_size(); ++k)
    for (char c : level.artcolors(k))
      if (static_cast<std::uint8_t>(c) >= cells) {
        fail("art colour " + std::to_string(k) + ": cell " + std::to_string(static_cast<std::uint8_t>(c)) +
             " is off the board");
        // Leaves only the inner loop: one message per colour, and the next colour is still
        // checked.
        break;
      }
}

// A regular file of at most kMaxSourceBytes, whole; false for anything else.
bool ReadText(const std::filesystem::path& file, std::string& text);

// Loads one file, or the .json files directly inside a folder without descending into subfolders.
// A file that fails is reported and the others still load.
void LoadFiles(const std::filesystem::path& src, pb::Data::Root& out, std::vector<std::string>& errors) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (std::filesystem::is_directory(src, ec)) {
    for (const auto& e : std::filesystem::directory_iterator(src, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified, and pack positions follow file order. The sort is by text,
    // so "pack10.json" comes before "pack2.json".
    std::sort(files.begin(), files.end());
    if (files.empty()) errors.push_back(src.string() + ": no .json level sources");
  } else {
    // A path that does not exist also lands here and is reported by the read below.
    files.push_back(src);
  }
  for (const auto& file : files) {
    std::string text;
    if (!ReadText(file, text)) {
      errors.push_back(file.string() + ": cannot be read (a regular file of at most " +
                       std::to_string(kMaxSourceBytes >> 20) + " MiB)");
      continue;
    }
    std::string why;
    const auto j = engine::ParseJson<Json>(text, &why);
    if (!j) {
      errors.push_back(file.string() + ": " + why);
      continue;
    }
    AddSource(*j, file.filename().string(), out, errors);
  }
}


// The size is tested before reading, so an oversized file is never pulled into memory. An empty
// file succeeds with empty text, leaving the verdict to the JSON parser.
bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxSourceBytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

// The JSON of `relative` inside the data folder; none with the problem in errors.
std::optional<Json> ReadJson(const std::filesystem::path& folder, const std::string& relative,
                             const std::string& label, std::vector<std::string>& errors) {
  // Messages name the file by `label`, so the caller decides how the folder appears in them.
  const std::string who = label + "/" + relative;
  const auto path = DataPath::Inside(folder, relative);
  if (!path) {
    errors.push_back(who + ": lies outside the data folder");
    return std::nullopt;
  }
  std::string text;
  if (!ReadText(*path, text)) {
    errors.push_back(who + ": cannot be read");
    return std::nullopt;
  }
  std::string why;
  auto j = engine::ParseJson<Json>(text, &why);
  if (!j) errors.push_back(who + ": " + why);
  return j;
}

}  // namespace

// The name becomes part of a path, so it must be a plain name before the disk is asked. A
// packs.txt under it is what marks a data folder.
bool IsDataFolder(const std::filesystem::path& folder, const std::string& postfix) {
  std::error_code ec;
  return DataPath::IsPlainName(postfix) && std::filesystem::is_regular_file(folder / postfix / "packs.txt", ec);
}

void Load(const std::filesystem::path& src, pb::Data::Root& out, std::vector<std::string>& errors) {
  if (IsDataFolder(src))
    LoadDataFolder(src, kMaster, src.string(), out, errors);
  else
    LoadFiles(src, out, errors);
}

// Reads three kinds of file. For a data set named "abc" they are abc/packs.txt with the pack
// entries, abc/<name>.txt with the levels of each pack, and abcwalls.txt with the wall sets.
void LoadDataFolder(const std::filesystem::path& folder, const std::string& postfix, const std::string& label,
                    pb::Data::Root& out, std::vector<std::string>& errors) {
  if (const auto why = DataPath::NameProblem(postfix); !why.empty()) {
    errors.push_back(label + ": the data set name \"" + postfix + "\" " + why);
    return;
  }
  Converter conv(errors);
  // Set whatever the files hold, so the result has savedata even when the reads fail.
  out.mutable_savedata()->set_key("savedata");
  const std::string packsFile = postfix + "/packs.txt";
  const auto packs = ReadJson(folder, packsFile, label, errors);
  if (packs && !packs->is_array()) errors.push_back(label + "/" + packsFile + ": expected an array of pack entries");
  if (packs && packs->is_array()) {
    for (std::size_t i = 0; i < packs->size(); ++i) {
      const Json& entry = (*packs)[i];
      const std::string who = label + "/" + packsFile + ": [" + std::to_string(i) + "]";
      if (!entry.is_object()) {
        errors.push_back(who + ": expected an object");
        continue;
      }
      Json pack = entry;
      // In packs.txt "levels" is a file name, while the message field of that name is a list. It
      // is taken out of the copy, as the converter would report it, and read from `entry` below.
      pack.erase("levels");
      auto* record = out.add_packs();
      conv.Object(pack, *record, who + " ");
      const auto levels = entry.find("levels");
      if (levels == entry.end() || !levels->is_string()) {
        errors.push_back(who + ".levels: expected the name of the package file");
        continue;
      }
      const std::string name = levels->get<std::string>();
      // Checked before it is joined into a file path.
      if (const auto why = DataPath::NameProblem(name); !why.empty()) {
        errors.push_back(who + ".levels: \"" + name + "\" " + why);
        continue;
      }
      const std::string packageFile = postfix + "/" + name + ".txt";
      const auto list = ReadJson(folder, packageFile, label, errors);
      // ReadJson has already recorded the reason.
      if (!list) continue;
      if (!list->is_array()) {
        errors.push_back(label + "/" + packageFile + ": expected an array of levels");
        continue;
      }
      for (std::size_t k = 0; k < list->size(); ++k)
        conv.Object((*list)[k], *record->add_levels(), label + "/" + packageFile + ": [" + std::to_string(k) + "] ");
    }
  }
  // There is no slash: the walls file lies beside the data set's folder, not in it.
  const std::string wallsFile = postfix + "walls.txt";
  // A file holding null means no wall sets and passes silently, but a missing file is an error.
  if (const auto walls = ReadJson(folder, wallsFile, label, errors)) {
    if (walls->is_array()) {
      for (std::size_t k = 0; k < walls->size(); ++k)
        conv.Object((*walls)[k], *out.add_walls(), label + "/" + wallsFile + ": [" + std::to_string(k) + "] ");
    } else if (!walls->is_null()) {
      errors.push_back(label + "/" + wallsFile + ": expected an array of wall sets");
    }
  }
}

// Positions count from 0. The converter leaves a 0 unset and it reads back as 0, so the first pack
// and the first level of a pack may omit num.
void Check(const pb::Data::Root& root, std::vector<std::string>& errors) {
  for (int p = 0; p < root.packs_size(); ++p) {
    const auto& pack = root.packs(p);
    const std::string packWho = "pack " + std::to_string(p) + " \"" + pack.name() + "\"";
    if (pack.num() != p)
      errors.push_back(packWho + ": num " + std::to_string(pack.num()) + " is not its position");
    for (int i = 0; i < pack.levels_size(); ++i) {
      const auto& level = pack.levels(i);
      const std::string who =
          packWho + " level " + std::to_string(i) + (level.has_key() ? " (key \"" + level.key() + "\")" : "");
      if (level.num() != i)
        errors.push_back(who + ": num " + std::to_string(level.num()) + " is not its position");
      CheckLevel(level, who, errors);
    }
  }
}


bool Build(const std::filesystem::path& folder, const std::string& postfix, const std::string& label,
           const std::filesystem::path& out, std::vector<std::string>& errors) {
  pb::Data::Root root;
  LoadDataFolder(folder, postfix, label, root, errors);
  // Checked only after a clean load, since half-converted levels would add misleading follow-up
  // errors. On any error the output file is left untouched.
  if (errors.empty()) Check(root, errors);
  if (!errors.empty()) return false;
  std::string error;
  if (!WriteBeside(out, root.SerializeAsString(), error)) {
    errors.push_back(error);
    return false;
  }
  return true;
}

bool WriteBeside(const std::filesystem::path& out, const std::string& bytes, std::string& error) {
  // Renamed over the target, so readers never see half a file.
  const std::filesystem::path tmp = out.string() + ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  {
    // The inner block closes the stream before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them as
    // well as the flush.
    if (!f.flush()) {
      error = "cannot write " + tmp.string();
      f.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    // The message is built before the removal, which reuses `ec` and would overwrite the reason.
    error = "cannot write " + out.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace LevelSources
