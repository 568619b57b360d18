#pragma once
// "FailPopup": the time-attack clock ran out. Parameter: the retry count r (1 for the first
// run-out). A continue costs 5 x r coins and adds 6 x r + 6 seconds; results "continue" (paid),
// "retry" and "x". From the payment until the close 1.5 s later the buttons and the back key do
// nothing.
//
// "PausePopup": resume, the hub or the settings; every click closes it with no value.
#include <any>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine
class CoinUIControl;

class FailPopupHandler : public engine::Component, public IPopupWnd {
 public:
  static constexpr float kContinueWait = 1.5f;
  // The parameter of the last opening; the play scene reads it for the time to add.
  static int& retryCount() { return Shared().retryCount; }
  static int PriceOf(int retry) { return retry * 5; }
  static int SecondsOf(int retry) { return retry * 6 + 6; }
  // The coin overlay's place for a screen ratio (width / height) and a top inset.
  static engine::Vector3 CoinOverlayPlace(float ratio, bool topInset);

  // Children found by name when unset: "txtAppendTime", "txtPriceCoin", "btn_continue" (its
  // sprite), "coinOffset".
  engine::TextMesh* txtAppendTime = nullptr;
  engine::TextMesh* txtPriceCoin = nullptr;
  engine::SpriteRenderer* spContinueBg = nullptr;
  CoinUIControl* coinUIControl = nullptr;
  engine::Transform* coinOffsetTr = nullptr;
  int priceRetry = 0;
  bool onCoroutine = false;

  FailPopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape();
  // "btn_x", "btn_continue", "btn_retry" by the item's name.
  void OnClick(engine::GameObject* item);
  void OnClickX(engine::GameObject*) { OnEscape(); }
  void OnClickContinue(engine::GameObject* item);
  void OnClickRetry(engine::GameObject* item);

 protected:
  void Awake() override;

 private:
  struct Statics {
    int retryCount = 0;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  engine::Routine CoContinue();
  void Close(const std::string& result);
};

class PausePopupHandler : public engine::Component, public IPopupWnd {
 public:
  PausePopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void OnEscape();
  // "ResumeBtn", "MainBtn", "SettingBtn", "btn_x" by the item's name.
  void OnClick(engine::GameObject* item);

 private:
  void Close();
};
