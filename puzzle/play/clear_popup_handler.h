#pragma once
// The clear pop-up "ClearPopup", opened after every cleared pack or daily level with
// [perfect (bool), pack clear (bool), seconds played (float)]. It shows the move line, the
// pack-clear labels, one progress gauge or unlock notice (by the cleared-level count n and the
// art pack's unlock number a: n < a the art gauge, a < n <= 29 the daily gauge, 31..49 the
// time-attack gauge, else the notice of the daily puzzle at 30, time attack at 50, a newly
// opened pack, or the rewarded-video coin offer), and answers "next", "replay", "x", "" or no
// value. A daily level shows none of the gauges, notices or offer.
//
// Its parts are children of the pop-up found by name on Awake (see the "ClearPopup" entry of
// the scene description); a part the scene leaves out is made empty so that entry always has a
// target.
#include <any>
#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "foundation/core/handler_interfaces.h"

namespace Data {
class Package;
}
namespace engine {
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine
class ArtPackGauge;

class ClearPopupHandler : public engine::Component, public IPopupWnd {
 public:
  static constexpr int kDailyPuzzleUnlock = 30;
  static constexpr int kTimeAttackUnlock = 50;
  static constexpr float kOfferSeconds = 30;
  static constexpr int kOfferCoinLimit = 20;

  engine::TextMesh* freeCoinsText = nullptr;
  int numFreeCoins = 0;
  engine::GameObject* dataSyncObj = nullptr;
  std::array<engine::GameObject*, 3> banners{};  // "pipe", "star", "time"
  std::string starAppear;                         // the star animation's last trigger
  engine::GameObject* bestBadge = nullptr;
  engine::GameObject* levelClearLabels = nullptr;
  engine::GameObject* packClearLabels = nullptr;
  engine::TextMesh* moveCount = nullptr;
  engine::TextMesh* packname = nullptr;
  engine::TextMesh* packClearMoves = nullptr;
  engine::GameObject* packUnlockGo = nullptr;
  engine::Transform* btns = nullptr;
  engine::TextMesh* packName = nullptr;
  engine::Transform* contents = nullptr;
  ArtPackGauge* artPackGauge = nullptr;
  ArtPackGauge* dailyPackGauge = nullptr;
  ArtPackGauge* timeattackPackGauge = nullptr;
  engine::GameObject* rewardSub = nullptr;
  std::shared_ptr<Data::Package> needShowUnlockPopup;
  bool enableBtn = true;
  float elapseTime = 0;
  std::array<int, 3> wouldEventGain{};
  bool onEnter = false;
  bool isPerfectClear = false;
  bool isUnlockDailyPuzzle = false;
  bool isUnlockTimeAttack = false;
  bool hasEntered = false;  // once entered, what the last entry showed stays readable

  // unlockLevelNumber of packs[2]; 0 when the level data has no such pack.
  static int ArtPackUnlockCount();

  ClearPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void DoDataExchange() override {}
  void OnEscape();
  void OnClick(engine::GameObject* item);

  // The gauge shown ("art", "daily", "time"), or "" for none.
  std::string ShownGauge() const;
  // A rewarded video, a "Daily5" view left, fewer than 20 coins and at least 30 s played.
  bool IsTimeToShowRewardSub() const;

 protected:
  void Awake() override;

 private:
  void Close(std::any result);
  void ChooseGaugeOrNotice();
  void OnClickNext();
  void OnClickGo();
  void OnClickWatch();
  engine::Routine CoEventGain();
  engine::Routine CoBestBadge();
  engine::Routine CoDataSyncBanner();
  engine::Vector3 badgeScale_{1, 1, 1};
};
