#pragma once
// Weighted coin tables for free amounts: a row is drawn by weight and pays its coins.
#include <string>
#include <utility>
#include <vector>

class PercentageCoinTable {
 public:
  enum class TABLE_NAME : int { DEFAULT = 0, MAIN = 1 };
  using Table = std::vector<std::pair<int, int>>;  // (weight, coins)

  static const Table& DefaultTable();
  static const Table& ClearTable();

  // The table mapped to the name ("clear", "play": MAIN), else DEFAULT.
  explicit PercentageCoinTable(const std::string& name);
  explicit PercentageCoinTable(TABLE_NAME name);
  explicit PercentageCoinTable(Table table) : percentageTable(std::move(table)) {}

  void CurrentTableSetting(TABLE_NAME name);
  int SumPercent() const;
  // The row a draw in [0, SumPercent) falls in; 0 when none does.
  int GetIndex(int draw) const;
  int GetIndex() const;
  // The coins of the drawn row; 10 when there is no such row.
  int GetCoin() const;

  Table percentageTable;
};
