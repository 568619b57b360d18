#pragma once
// The coin gift box "OpenCoinPopup" (coins fly one by one into the counter and are credited on
// arrival; a rewarded video can double them first) and the hint conversion
// "NoticeCoinSystemPopup" (each hint becomes 20 coins). Closing either early credits the coins
// still in flight at once and saves the wallet.
#include <any>
#include <functional>
#include <string>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "foundation/core/handler_interfaces.h"
#include "metagame/helpers/selection_helpers.h"

namespace engine {
class TextMesh;
}
class CoinUIControl;

// A flying coin, a copy of the template "prefab/CoinThrow": waits `delay`, then flies from → to
// over 1 / speed seconds in two legs through a midpoint left of the straight line, calls
// onArrive and destroys itself.
class CoinThrowObject : public engine::Cloneable<CoinThrowObject> {
 public:
  static constexpr const char* kTemplate = "prefab/CoinThrow";
  // None (and an error line) without the template.
  static CoinThrowObject* GetCopy(engine::GameObject* parent, engine::Vector3 localPosition);
  void ThrowCoin(engine::Vector3 from, engine::Vector3 to, float speed, std::function<void()> onArrive);
  float delay = 0;

 protected:
  void Update() override;

 private:
  engine::Vector3 from_, mid_, to_;
  float speed_ = 1, t_ = 0;
  bool flying_ = false, firstFrame_ = true;
  std::function<void()> onArrive_;
};

// Coins thrown into the counter, each credited on arrival; Finish credits what has not arrived.
class CoinFlights {
 public:
  void Begin(int coins, int each) {
    pending_ = coins;
    each_ = each;
    ++generation_;
  }
  // The arrival action of one coin of the current flights.
  std::function<void()> Arrival();
  // Credits the coins not yet arrived and saves the wallet.
  void Finish();
  int pending() const { return pending_; }

 private:
  int pending_ = 0, each_ = 0, generation_ = 0;
};

// The counter's place on the pop-ups for a screen ratio (width / height) and a top inset.
engine::Vector3 CoinOverlayPlace(float ratio, bool topInset);

class OpenCoinPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  OpenCoinPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnClick(engine::GameObject* item) override;
  // The back key is the skip.
  void OnEscape() override { Skip(); }
  void Skip();

  CoinUIControl* coinUI = nullptr;
  engine::GameObject* particleDust = nullptr;
  engine::GameObject* box_open = nullptr;
  engine::GameObject* box_close = nullptr;
  engine::TextMesh* txtCoinAmount = nullptr;
  engine::TextMesh* getBtnText = nullptr;
  engine::TextMesh* rewardBtnText = nullptr;
  engine::GameObject* btns[2] = {nullptr, nullptr};
  engine::GameObject* coloredPaper = nullptr;
  int amount = 5;
  bool isDouble = false;
  std::string adzone = "CoinBoxPopup";

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StartGift();
  void OnDoubled();
  CoinFlights flights_;
  float giftTime_ = -1;  // seconds since the gift animation started; -1 when not running
  int thrown_ = 0;
  float getBtnX_ = 0;  // the Get button's place beside the video button
};

// A small daily-reward pop-up: its get button plays the icon's get animation. No flow of the
// game opens it yet.
class DailyRewardIcon;
class CoinEarnPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnClick(engine::GameObject* item) override;
  void OnEscape() override;

  DailyRewardIcon* icon = nullptr;

 protected:
  void Awake() override;
};

class NoticeCoinSystemPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  static constexpr int kCoinsPerHint = 20;
  NoticeCoinSystemPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnClick(engine::GameObject* item) override;
  void OnEscape() override;

  CoinUIControl* coinUIControl = nullptr;
  engine::TextMesh* txtHint = nullptr;
  engine::TextMesh* txtCoin = nullptr;
  engine::GameObject* getBtnObj = nullptr;
  int hint = 0;
  int coin = 0;

 protected:
  void Awake() override;
  void Update() override;

 private:
  CoinFlights flights_;
  float closeIn_ = -1;
};
