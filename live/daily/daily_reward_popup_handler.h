#pragma once
// The pop-up "DailyRewardPopup": the seven boxes of the daily reward cycle, today's box taken
// with the get button ("getBtn") or doubled after a rewarded video ("rewardBtn"), closed with
// "btn_x" or the back key. The coins and the taken mark are saved together at the press; the
// grant animation that follows (box opening, four coins thrown to the counter, confetti) only
// shows them, and the pop-up closes `closeSpeed` seconds after it. Buttons and closing wait
// while a grant runs.
#include <any>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/math.h"
#include "engine/task/routine.h"
#include "foundation/core/handler_interfaces.h"
#include "metagame/helpers/selection_helpers.h"

class CoinUIControl;
class DailyRewardIcon;

class DailyRewardPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  static constexpr const char* kVideoZone = "MainScene";
  static constexpr const char* kVideoLimit = "Daily5";
  static constexpr engine::Vector3 DRIconsPos[7] = {{-3.3f, 1, 0}, {-1.1f, 1, 0}, {1.1f, 1, 0}, {3.3f, 1, 0},
                                                    {-2.2f, -2, 0}, {0, -2, 0},   {2.2f, -2, 0}};
  static constexpr float kIconScale = 1.1f;

  DailyRewardPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnClick(engine::GameObject* item) override;
  void OnEscape() override;

  void OnClickGet();
  void OnClickRewardBtn();
  void OnClickX() { OnEscape(); }
  // Ends a running grant at once: today's box shown opened and taken, the pop-up closed
  // `afterSkipDelay` seconds later. Nothing when no grant runs.
  void Skip();

  // The state shown, for tools: {"icons", "get", "video", "boxes", "description", "getPos",
  // "coinUI", "running", "confetti"}.
  nlohmann::json Report() const;

  CoinUIControl* coinUIControl = nullptr;
  engine::GameObject* dayRoot = nullptr;
  engine::GameObject* coloredPaper = nullptr;
  engine::GameObject* getBtn = nullptr;
  engine::GameObject* rewardBtn = nullptr;
  engine::GameObject* description = nullptr;
  float closeSpeed = 1;
  float afterSkipDelay = 1.25f;
  std::vector<DailyRewardIcon*> DRIcons;
  int rewardCount = 0;
  engine::Coroutine getAnimation;
  bool onTwice = false;
  bool onCoroutine = false;

 protected:
  void Awake() override;

 private:
  engine::Routine CoGet(DailyRewardIcon* icon);
  engine::Routine CoSkip();
  void OnVideoWatched();
  void SetColliders(bool on);
};
