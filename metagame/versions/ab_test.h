#pragma once
// Assigns each device one of up to four level data sets "A".."D" by weights and makes it the
// level data postfix, so the level data becomes "Data.Root.<set>.bin".
#include <array>
#include <string>

#include "engine/core/component.h"

class ABTest : public engine::Component {
 public:
  bool isEnabled = true;
  bool isOverwritingEnabled = true;
  bool isLogEnabled = false;
  int A = 0, B = 0, C = 0, D = 0;
  static constexpr std::array<const char*, 4> types = {"A", "B", "C", "D"};

  // The set a device of that unique index gets from the weights; "" when every weight is 0.
  static std::string Choose(int a, int b, int c, int d, int index);
  // Makes the set the level data postfix, drops the loaded level data, stores "DataSet".
  static void UseDataSet(const std::string& set);
  // An old player always plays set "A".
  static void SetAToUpdatePlayer();

 protected:
  void Start() override;
};
