#pragma once
// One header or result row of a results sheet.
#include <string>
#include <vector>

namespace ZarnModule::CheatPad {

class IBaseSheetData {
 public:
  virtual ~IBaseSheetData() = default;
  virtual std::vector<std::string> GetValue() const = 0;
  int LevelIndex = 0;
  std::string EndResult;
  int InitialMoveCount = 0;
  int UsedMoveCount = 0;
};

}  // namespace ZarnModule::CheatPad
