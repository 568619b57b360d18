#pragma once
// Lookups on a level's data as the board lays it: the flows pass through the daily transform
// while a daily puzzle is played, so hole colours match the laid board.
#include <cstdint>
#include <memory>
#include <vector>

#include "puzzle/data/bytes.h"

namespace Data {
class Level;
class Package;
}  // namespace Data

class DataUtil {
 public:
  using Flows = std::vector<Data::Bytes>;

  // A copy of the level's flows, transformed in DAILY status.
  static Flows GetPlayFlows(const Data::Level& level);
  // The first non-empty flow that starts or ends on the cell; -1 for none. The flows are cached
  // (per world) while the same level is asked for under the same transform choice.
  static int GetHoleColorIdx(const Data::Level& level, int cell);

  // Saved progress (data_util_records.cpp).
  // The first pack of the level data that holds this very level; none when no pack does. The
  // answer is cached per level.
  static std::shared_ptr<Data::Package> GetPack(const Data::Level& level);
  // Records a clear with the move count of the play just finished (Logic::moveCount) and saves
  // the level record; the pack and game records change in memory for their owners to save.
  static void SaveClearInfo(Data::Level& level);
  // Marks the pack open and saves its record.
  static void Open(Data::Package& pack);
};
