#pragma once
// Lookups on a level's data as the board lays it: the flows pass through the daily transform
// while a daily puzzle is played, so hole colours match the laid board.
#include <cstdint>
#include <vector>

namespace Data {
class Level;
}

class DataUtil {
 public:
  using Flows = std::vector<std::vector<std::uint8_t>>;

  // A copy of the level's flows, transformed in DAILY status.
  static Flows GetPlayFlows(const Data::Level& level);
  // The first non-empty flow that starts or ends on the cell; -1 for none. The flows are cached
  // while the same level is asked for under the same transform choice.
  static int GetHoleColorIdx(const Data::Level& level, int cell);

  static void ResetForTest();
};
