/*
 * Picks a coin amount by weighted chance: the constructor copies a table chosen by name, and
 * GetCoin sums the weights, draws a number and pays the row it falls in.
 */
#include "metagame/coins/percentage_coin_table.h"

#include "engine/core/random.h"

const PercentageCoinTable::Table& PercentageCoinTable::DefaultTable() {
  static const Table t = {{75, 5}, {15, 5}, {10, 5}};
  return t;
}

const PercentageCoinTable::Table& PercentageCoinTable::ClearTable() {
  // Every row in both tables pays 5, so the weights currently decide only the row, not the amount.
  static const Table t = {{65, 5}, {20, 5}, {10, 5}, {5, 5}};
  return t;
}

PercentageCoinTable::PercentageCoinTable(const std::string& name)
    : PercentageCoinTable(name == "clear" || name == "play" ? TABLE_NAME::MAIN : TABLE_NAME::DEFAULT) {}

PercentageCoinTable::PercentageCoinTable(TABLE_NAME name) { CurrentTableSetting(name); }

void PercentageCoinTable::CurrentTableSetting(TABLE_NAME name) {
  if (name == TABLE_NAME::DEFAULT) percentageTable = DefaultTable();
  else if (name == TABLE_NAME::MAIN) percentageTable = ClearTable();
}

int PercentageCoinTable::SumPercent() const {
  int sum = 0;
  for (auto& [w, c] : percentageTable) sum += w;
  return sum;
}

// Walks the running sum of weights until it passes the draw. In the clear table 0 to 64 gives row
// 0 and 65 to 84 gives row 1.
int PercentageCoinTable::GetIndex(int draw) const {
  int running = 0;
  for (size_t i = 0; i < percentageTable.size(); ++i) {
    running += percentageTable[i].first;
    if (running > draw) return static_cast<int>(i);
  }
  return 0;
}

int PercentageCoinTable::GetIndex() const {
  const int sum = SumPercent();
  return GetIndex(sum > 0 ? engine::Random::Range(0, sum) : 0);
}

int PercentageCoinTable::GetCoin() const {
  const int i = GetIndex();
  // Only an empty table reaches the fallback of 10.
  return i >= 0 && i < static_cast<int>(percentageTable.size()) ? percentageTable[static_cast<size_t>(i)].second : 10;
}
