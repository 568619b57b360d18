#pragma once
// The one-time Christmas gift of 2018: 2 hints on Christmas Eve evening, 3 on Christmas Day
// afternoon (local time, both bounds exclusive), each window's gift taken once per device.
// XmasGift is the pop-up's gift box (children found by name, opened by its animator's "show"
// clip); XmasGiftPopupHandler is the pop-up "XmasGiftPopup" whose "GetBtn" grants the hints.
#include <any>
#include <nlohmann/json.hpp>

#include "engine/task/routine.h"
#include "foundation/core/handler_interfaces.h"
#include "live/gift_box/gift_box_parts.h"
#include "metagame/helpers/selection_helpers.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine

namespace xmas {
constexpr const char* kEveFlag = "isGot2018XmasEveGift";
constexpr const char* kXmasFlag = "isGot2018XmasGift";
bool IsEve();
bool IsXmas();
}  // namespace xmas

class XmasGift : public engine::Component, public GiftBoxParts {
 public:
  XmasGift();
  engine::Animator* giftAnim = nullptr;

  static bool IsEve() { return xmas::IsEve(); }
  static bool IsXmas() { return xmas::IsXmas(); }
  void RefreshUI();
  void ShowAnimation();

 protected:
  void Awake() override;

 private:
  void Find();
};

class XmasGiftPopupHandler : public selection::ClickScreen, public IPopupWnd {
 public:
  static constexpr const char* kName = "XmasGiftPopup";
  static constexpr float kHintValue = 0.198f;  // a hint's unit value in the wallet transaction log

  XmasGiftPopupHandler();
  engine::TextMesh* titleLabel = nullptr;
  engine::TextMesh* titleShadow = nullptr;
  engine::TextMesh* contentLabel = nullptr;
  XmasGift* xmasGift = nullptr;
  engine::GameObject* getBtn = nullptr;
  engine::GameObject* coloredPaper = nullptr;

  static bool IsEve() { return xmas::IsEve(); }
  static bool IsXmas() { return xmas::IsXmas(); }
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override {}
  void DoDataExchange() override {}
  void RefreshUI();
  void OnClick(engine::GameObject* item) override;
  void EnableBtn(bool enable);
  void OnEscape() override;

  // {"title", "shadow", "content", "amount", "getEnabled", "confetti"}.
  nlohmann::json Report() const;

 protected:
  void Awake() override;

 private:
  engine::Routine CoGift();
  engine::Coroutine gift_;
};
