#pragma once
// Pack unlocking and the game-wide cleared-level count (the stars that open packs). Packs are
// taken from the level data in array order; results keep that order. The count lives in
// memory, one per world: recounted at start-up and after a sync replaced the records, raised by
// one for each first clear in between.
#include <memory>
#include <vector>

namespace Data {
class Package;
}

class PackageManager {
 public:
  static int ClearedLevelCount();
  // isInit: recount from every level record; otherwise add one.
  static void SetClearedLevelCount(bool isInit);

  // Packs neither open by data nor by record.
  static std::vector<std::shared_ptr<Data::Package>> Locked();
  // Locked packs not on sale whose unlock level number the count has reached.
  static std::vector<std::shared_ptr<Data::Package>> Unlocked();
  // Opens (and saves) every pack of Unlocked, then, for each reserved pack name whose wallet item
  // "<name>pack" is held, the first still-locked pack of that name.
  static void OpenUnlocked();

  // The first pack not open by data, open by record, not on sale, on live, never announced
  // ("<name>UnlockShown" 0 or absent) and with no cleared level; none when no pack qualifies.
  static std::shared_ptr<Data::Package> NeedShowUnlockPopup();

  // The trial pass "pakage_free": the stored count, a value of 0 or below being no pass.
  static int TrialPass();
  static bool HasTrialPass() { return TrialPass() > 0; }
  // One clear pop-up's use: lowers the pass by one, never below 0.
  static void LowerTrialPass();

  // A pack is open by data or by its saved record.
  static bool IsOpen(Data::Package& pack);
};
