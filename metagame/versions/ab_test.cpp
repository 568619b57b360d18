/*
 * Assigns the device to one of four data sets by weight and remembers the choice in the
 * preferences. Start derives an index from the device id, Choose maps it to a set, and the result
 * becomes the data container's postfix. A stored choice is kept unless overwriting is enabled.
 */
#include "metagame/versions/ab_test.h"

#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

using Ombrix::Diagnostics::Debugger;

namespace {

// The device's unique index for max: the sum of its id's character codes modulo max.
int UniqueIndex(int max) {
  int sum = 0;
  // Summing unsigned values keeps the result from going negative on non-ASCII characters, so the
  // remainder lies between 0 and max - 1.
  for (unsigned char ch : Ombrix::Profile::VID()) sum += ch;
  if (max == -1) return 0;
  return max == 0 ? sum : sum % max;
}

}  // namespace

std::string ABTest::Choose(int a, int b, int c, int d, int index) {
  const int weights[] = {a, b, c, d};
  int total = 0;
  // Weights 50, 30, 20, 0 with index 60 give running totals 50 and 80, so the second set wins. If
  // no total exceeds the index, the result is empty.
  for (size_t i = 0; i < 4; ++i) {
    total += weights[i];
    if (total > index) return types[i];
  }
  return "";
}

void ABTest::UseDataSet(const std::string& set) {
  DataContainer<Data::Root>::SetPostfix(set);
  DataContainer<Data::Root>::Reload();
  engine::PlayerPrefs::SetString("DataSet", set);
  engine::PlayerPrefs::Save();
}

void ABTest::SetAToUpdatePlayer() {
  Debugger::Log("The player updated the game. So dataSet is A");
  DataContainer<Data::Root>::SetPostfix("A");
  engine::PlayerPrefs::SetString("DataSet", "A");
  engine::PlayerPrefs::Save();
}

void ABTest::Start() {
  if (!isEnabled) return;
  const std::string stored = engine::PlayerPrefs::GetString("DataSet");
  if (stored.empty() || isOverwritingEnabled) {
    const int sum = A + B + C + D;
    Debugger::Assert(sum >= 0, "Sum of ratio is must bigger than zero!");
    const std::string choice = Choose(A, B, C, D, sum > 0 ? UniqueIndex(sum) : 0);
    Debugger::Log("ABTest enabled. DataSet is " + choice);
    DataContainer<Data::Root>::SetPostfix(choice);
    engine::PlayerPrefs::SetString("DataSet", choice);
    engine::PlayerPrefs::Save();
    return;
  }
  if (isLogEnabled) Debugger::Log("Overwriting ABTest is disabled. DataSet is " + stored);
}
