/*
 * Derives names, counts and progress from the loaded records afresh on each call.
 */
#include "puzzle/data/level_data.h"

#include <cstdlib>

namespace Data {

int Level::MinMoveCount() const {
  int n = 0;
  for (const auto& f : flows)
    if (!f.empty()) ++n;
  return n;
}

std::string Package::GetPackName() const {
  // Leading zeros go after the sign, as the "D3" number format writes them.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(num)));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return (num < 0 ? "-" : "") + digits + "_" + name.value_or("");
}

std::vector<Level::Record*> Package::GetRecords() {
  std::vector<Level::Record*> out;
  out.reserve(levels.size());
  for (auto& l : levels) out.push_back(&l->record());
  return out;
}

int Package::StarCount() {
  int n = 0;
  for (auto& l : levels)
    if (l->record().isClear) ++n;
  return n;
}

bool Package::IsPerfectClear() { return StarCount() == MaxStarCount(); }

int Package::LastClearedLevelIdx() {
  // Relies on num counting from 0 in list order: with 0 to 2 clear and 3 open the result is 2. It
  // is -1 when the first level is open or the pack is empty.
  for (auto& l : levels)
    if (!l->record().isClear) return l->num - 1;
  return static_cast<int>(levels.size()) - 1;
}

}  // namespace Data
