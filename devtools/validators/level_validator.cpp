/*
 * Walks the packs of the loaded data root, reports keys and flows that break the rules, and
 * repairs levels in place. A repair changes the shared records in memory first; ValidateKey and
 * ValidateFlow then rewrite the whole pack as JSON text through ValidatorFiles::Write. Expected
 * keys are derived from a level's num, so SortIndex has to run before ValidateKey if keys are to
 * follow list positions. SortIndex itself writes no file.
 */
#include "devtools/validators/level_validator.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "devtools/editor/data_path.h"
#include "devtools/generator/level_json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using ZarnPlatform::Diagnostics::LogLevel;

struct FilesState {
  std::optional<std::filesystem::path> dataFolder;
};

constexpr const char* kTextFolder = "Assets/Data/text/";

std::string PackName(const Data::Package& pack) { return pack.name.value_or(""); }

// Uses num, not the position in the list: num 7 in a pack named "a" gives "a.7".
std::string ExpectedKey(const Data::Package& pack, const Data::Level& level) {
  return PackName(pack) + "." + std::to_string(level.num);
}

bool HasDummyLine(const Data::Level& level) {
  return std::any_of(level.flows.begin(), level.flows.end(), [](const Data::Bytes& f) { return f.empty(); });
}

// Hands out the loaded packs by reference, so what fn changes stays in the loaded data. Null packs
// are passed over, and nothing happens while no root is loaded.
template <typename Fn>
void EachPack(Fn fn) {
  auto root = DataContainer<Data::Root>::Data();
  if (!root) return;
  for (auto& pack : root->packs)
    if (pack) fn(*pack);
}

// Null levels are left out, so the array can be shorter than the list.
std::string LevelsText(const std::vector<std::shared_ptr<Data::Level>>& levels) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& l : levels)
    if (l) array.push_back(LevelJson::Write(*l));
  return array.dump();
}

}  // namespace

std::optional<std::filesystem::path>& ValidatorFiles::DataFolder() {
  return engine::World::Current().Service<FilesState>().dataFolder;
}

std::string ValidatorFiles::DataSetPrefix() {
  const std::string d = engine::PlayerPrefs::GetString("DataSet", "");
  return d.empty() ? std::string() : d + "/";
}

std::string ValidatorFiles::PackageText(const Data::Package& pack) { return LevelsText(pack.levels); }

bool ValidatorFiles::Write(const std::string& relative, const std::string& text) {
  const auto& folder = DataFolder();
  if (!folder) return false;
  // Every piece of the path comes from data (pack names, the data set): plain names only, and
  // the resolved path must stay inside the data folder.
  std::filesystem::path rel(relative);
  // The path is taken apart so that each folder and file name is checked by itself; one bad piece
  // stops the write before a directory is made.
  for (const auto& piece : rel) {
    if (const std::string why = DataPath::NameProblem(piece.string()); !why.empty()) {
      Debugger::Error("Not saved: " + relative + ": \"" + piece.string() + "\" " + why);
      return false;
    }
  }
  const auto full = DataPath::Inside(*folder, rel);
  if (!full) {
    Debugger::Error("Not saved: " + relative + " lies outside the data folder");
    return false;
  }
  std::error_code ec;
  // The error code is not read here: if the folder could not be made, opening the temporary file
  // below fails and is reported there.
  std::filesystem::create_directories(full->parent_path(), ec);
  // The text goes to a neighbouring temporary file that then replaces the target, so a failed
  // write leaves the old package as it was.
  const auto tmp = full->string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    // Flushing brings out errors still held in the buffer; a stream that never opened fails here
    // too.
    if (!f.flush()) {
      Debugger::Error("Not saved: " + relative + " cannot be written");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, *full, ec);
  if (ec) {
    Debugger::Error("Not saved: " + relative + ": " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

void LevelValidator::SortIndex() {
  EachPack([](Data::Package& pack) {
    bool changed = false;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
      auto& l = pack.levels[i];
      // Null slots still take up a position: {A, null, B} numbers A as 0 and B as 2.
      if (l && l->num != static_cast<int>(i)) {
        l->num = static_cast<int>(i);
        changed = true;
      }
    }
    if (changed) engine::Log::Info(PackName(pack) + "'s index is sorted.");
  });
}

void LevelValidator::CheckKey() {
  engine::Log::Info("Check level keys.");
  EachPack([](Data::Package& pack) {
    std::set<std::string> keys;
    // A missing key counts as the empty string, so two levels without keys are duplicates.
    for (const auto& l : pack.levels)
      if (l) keys.insert(l->key.value_or(""));
    if (keys.size() < pack.levels.size()) Debugger::Error(PackName(pack) + "_pack has overlapped level keys.");
    for (const auto& l : pack.levels) {
      if (!l || l->key.value_or("") == ExpectedKey(pack, *l)) continue;
      engine::Log::Info(l->key.value_or(""));
      engine::Log::Info(ExpectedKey(pack, *l));
      Debugger::Error(PackName(pack) + "_pack has invalid level keys.(not packName.index)");
    }
  });
}

void LevelValidator::CheckFlow() {
  engine::Log::Info("Check level keys.");
  EachPack([](Data::Package& pack) {
    if (std::none_of(pack.levels.begin(), pack.levels.end(), [](const auto& l) { return l && HasDummyLine(*l); }))
      return;
    Debugger::Error(PackName(pack) + "_pack has dummy flows.");
    // The check goes straight on to the repair, so calling CheckFlow can edit a pack and rewrite
    // its file.
    ValidateFlow(pack);
  });
}

void LevelValidator::ValidateKey(Data::Package& pack) {
  for (auto& l : pack.levels)
    if (l) l->key = ExpectedKey(pack, *l);
  WritePackage(pack);
}

void LevelValidator::ValidateFlow(Data::Package& pack) {
  for (auto& l : pack.levels) {
    if (!l) continue;
    // Runs from the back because erasing shifts only the later entries. The test comes before the
    // decrement, so the unsigned index stops at 0 and an empty list is not entered.
    for (size_t k = l->flows.size(); k-- > 0;)
      if (l->flows[k].empty()) l->flows.erase(l->flows.begin() + static_cast<long>(k));
  }
  WritePackage(pack);
}

void LevelValidator::WritePackage(const Data::Package& pack) {
  const std::string relative = ValidatorFiles::DataSetPrefix() + PackName(pack) + "_package.txt";
  if (ValidatorFiles::Write(relative, ValidatorFiles::PackageText(pack)))
    Debugger::Warning(std::string("File saved in ") + kTextFolder + relative);
}

void PackValidator::CheckKey() {
  auto root = DataContainer<Data::Root>::Data();
  if (!root) return;
  std::set<std::string> keys;
  for (const auto& p : root->packs)
    if (p) keys.insert(p->key.value_or(""));
  if (keys.size() < root->packs.size())
    Debugger::Warning("Packs have overlapped keys");
  else
    Debugger::Verbose("Keys of packs are valid");
}

// Sorts a copy of the pointer list, so the pack keeps its own order. Levels with equal num stay in
// their present order.
void SortLevel::SortByNum(const Data::Package& pack) {
  auto levels = pack.levels;
  std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return (a ? a->num : 0) < (b ? b->num : 0); });
  ValidatorFiles::Write("new_package.txt", LevelsText(levels));
}

void SortLevel::MinusMinusNum(Data::Package& pack) {
  // Changes the loaded levels, so a second call shifts them again; keys keep the old number until
  // ValidateKey runs.
  for (auto& l : pack.levels)
    if (l) --l->num;
  ValidatorFiles::Write(PackName(pack) + "_package.txt", ValidatorFiles::PackageText(pack));
}
