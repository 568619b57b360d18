/*
 * Picks one of five locales from the device language and answers text look-ups from a map filled
 * out of CSV resources. The first call to Shared in a world loads two tables in order, so a key
 * found in both ends with the second table's text. Loading needs the locale name, which leads back
 * through current to Shared.
 */
#include "presentation/services/locale.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/prefs/csv_file.h"

const char* ToString(LocaleType type) {
  switch (type) {
    case LocaleType::EN: return "EN";
    case LocaleType::SE: return "SE";
    case LocaleType::DK: return "DK";
    case LocaleType::NO: return "NO";
    case LocaleType::DE: return "DE";
    case LocaleType::MAX_LOCALE: break;
  }
  return "MAX_LOCALE";
}

Locale::State& Locale::Shared() {
  State& s = engine::World::Current().Service<State>();
  if (!s.started) {
    // Set before the loads, because LoadStringTable calls Shared again and would otherwise recurse
    // without end.
    s.started = true;
    LoadStringTable("platformCommonText");
    LoadStringTable("StringTable");
  }
  return s;
}

LocaleType Locale::current() {
  State& s = Shared();
  // MAX_LOCALE means not chosen yet; once set, the choice holds for this world's state.
  if (s.current == LocaleType::MAX_LOCALE) {
    using L = engine::SystemLanguage;
    switch (engine::Application::systemLanguage()) {
      case L::Swedish: s.current = LocaleType::SE; break;
      case L::Danish: s.current = LocaleType::DK; break;
      case L::Norwegian: s.current = LocaleType::NO; break;
      case L::German: s.current = LocaleType::DE; break;
      default: s.current = LocaleType::EN; break;
    }
  }
  return s.current;
}

bool Locale::LoadStringTable(const std::string& resourceName) {
  State& s = Shared();
  auto asset = engine::Resources::Load(resourceName);
  if (!asset) {
    engine::Log::Warning("stringTable [" + resourceName + "] not found");
    return false;
  }
  std::istringstream in(asset->text());
  CsvFileReader reader(in);
  CsvRow keys;
  if (!reader.ReadRow(keys)) return true;
  const std::string want = name();
  CsvRow row;
  // Stops at the locale's row. When no row matches, row still holds the last one read, and its
  // texts are used.
  for (CsvRow next; reader.ReadRow(next);) {
    row = next;
    if (!row.empty() && row[0] == want) break;
  }
  auto& table = s.stringTable;
  // Column 0 is the label, so pairing starts at 1 and ends with the shorter of the two rows.
  for (size_t i = 1; i < row.size() && i < keys.size(); ++i) {
    auto [it, added] = table.insert_or_assign(keys[i], row[i]);
    if (!added) engine::Log::Warning("Locale String Table : repeated key " + keys[i] + " in " + resourceName);
  }
  // With 4 header cells and a row of 3, index 3 is the first key without a text and is the one
  // named. The floor of 1 skips the label cell when the row is empty.
  const size_t firstMissing = std::max<size_t>(row.size(), 1);
  if (firstMissing < keys.size()) {
    engine::Log::Error("Miss match Locale String Table : " + keys[firstMissing]);
  } else if (row.size() > keys.size()) {
    // Cells past the header have no key to go under; the first of them is named.
    engine::Log::Error("Miss match Locale String Table : " + row[keys.size()]);
  }
  return true;
}

std::string Locale::GetString(const std::string& key) {
  const auto& table = Shared().stringTable;
  auto it = table.find(key);
  return it == table.end() ? key : it->second;
}
