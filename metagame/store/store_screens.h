#pragma once
// The store, shown as the hub's page 0 (StoreSceneHandler) and as the pop-up "StorePopup"
// (StorePopupHandler) with the same list: two bundles (the weekend one on Saturdays and Sundays
// only), the ad-free item, the coin packs and a free-coin button that pays coins once a day for
// a watched rewarded video.
#include <any>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/scrollbar_ext.h"

namespace engine {
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
namespace ZarnPlatform::Store {
class InventoryItem;
class ShopItem;
}  // namespace ZarnPlatform::Store

// One offer's button, pooled under the template name "shopCoinButton".
class ShopCoinButton : public engine::Cloneable<ShopCoinButton, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "shopCoinButton";
  static constexpr const char* kBundleWords[] = {"beginner", "weekend", "premium", "intermediate", "advanced"};

  engine::SpriteRenderer* sprBtnLabel = nullptr;
  engine::SpriteRenderer* spriteIcon = nullptr;
  engine::SpriteRenderer* bgSpr = nullptr;
  std::vector<engine::GameObject*> objBgs;  // plain, then one per bundle word
  engine::GameObject* txtCoinCountObj = nullptr;
  engine::GameObject* txtFreeCoinObj = nullptr;
  engine::GameObject* txtAdreeTextObj = nullptr;
  engine::GameObject* timerAreaZoneObj = nullptr;
  engine::GameObject* priceAreaObj = nullptr;
  engine::GameObject* rewardAreaObj = nullptr;
  engine::TextMesh* txtRemainTime = nullptr;
  engine::TextMesh* txtPrice = nullptr;
  std::string iapId;
  bool displayPrice = false;
  bool isRewardAvailable = false;
  float tick = 0;

  void Refresh(const std::string& id);
  // Refreshes the countdown or the price once a second of frame time has gathered.
  void SetPrice();
  bool isBigger() const;

  // Today's free coins were received (the key holds the local date, so it turns at midnight).
  static bool IsReceiveToday();
  static void SetReceiveToday();
  static std::string ReceiveTodayKey();

 private:
  void Bind();
  const engine::GameObject* boundTo_ = nullptr;
};

// A pooled button of a hint shop item; the store screens read only its id.
class ShopHintButton : public engine::Cloneable<ShopHintButton, OmbRecycler> {
 public:
  engine::GameObject* hotBadge = nullptr;
  engine::GameObject* bestBadge = nullptr;
  engine::TextMesh* name = nullptr;
  engine::TextMesh* description = nullptr;
  engine::TextMesh* rewardCount = nullptr;
  engine::TextMesh* price = nullptr;
  std::string id;
  const ZarnPlatform::Store::ShopItem* item = nullptr;

  void Refresh();
  void ActivateHotBadge(bool on);
  void ActivateBestBadge(bool on);
  void OnCloned(const engine::CloneMap& map) override {
    hotBadge = map.Map(hotBadge);
    bestBadge = map.Map(bestBadge);
    name = map.MapComponent(name);
    description = map.MapComponent(description);
    rewardCount = map.MapComponent(rewardCount);
    price = map.MapComponent(price);
    item = nullptr;
  }
};

class PriceTextDisplayer {
 public:
  // The trimmed display price of the catalogue item with that id (an item the catalogue lacks
  // leaves the label).
  static bool SetUpText(engine::TextMesh* label, const std::string& shopId);
  static bool SetPrice(engine::TextMesh* label, const ZarnPlatform::Store::ShopItem& item);
};

// What both store screens share: the list, its layout and the clicks.
class StoreScreen : public engine::Component {
 public:
  // In list order; "reward" is the free-coin button, the others are shop item ids.
  static std::vector<std::string> OfferList();

  engine::Camera* cam = nullptr;
  float padding = 5;
  float btnStartY = 0.12f;
  float btnGapY = 2.1f;
  engine::GameObject* shopItemRoot = nullptr;
  // Held by reference: a scene switch clears the pool and destroys its copies.
  std::vector<engine::Ref<ShopCoinButton>> btnList;
  // The scroll area: its object (whose local y shortens the view) and its two lengths.
  engine::GameObject* scroll = nullptr;
  float visibleLength = 0, contentLength = 0;
  int reduces = 0;

  void RefreshShopItems();
  void RefreshScroll();
  void OnClickBuyItem(engine::GameObject* item);
  // Scrolls the list so that the button lies in the view band (for tools: a tap on an offer).
  void ScrollTo(ShopCoinButton* button);
  // The list's scroll bar at the screen's right edge, shown while a drag moves the list; none
  // until the list is laid out.
  ScrollbarExt* ScrollBar() const { return bar_.Get(); }

 protected:
  StoreScreen();
  void Awake() override;
  void Update() override;
  virtual bool IsPopup() const = 0;

 private:
  void OnFreeCoins();
  void Clip();
  void Drag();
  void PlaceBar();
  void MoveThumb();
  float lastY_ = 0;
  bool dragging_ = false, moved_ = false;
  engine::Ref<ScrollbarExt> bar_;
};

// The hub's page 0; driven by the hub, with no handler interface of its own.
class StoreSceneHandler : public StoreScreen, public IWidget {
 public:
  StoreSceneHandler();
  // Takes the hub's camera and lays the list out again.
  void ActiveStoreTap();
  void DoDataExchange() override {}

 protected:
  bool IsPopup() const override { return false; }
};

class StorePopupHandler : public StoreScreen, public IPopupWnd {
 public:
  // True while the pop-up is open (the time-attack timer pauses meanwhile).
  static bool& iShow() { return Shared().iShow; }

  StorePopupHandler();
  void OnEnterPopup(std::any param) override;
  void OnLeavePopup() override;
  void DoDataExchange() override {}
  void OnEscape();
  void OnClickClose(engine::GameObject* item);

  float reservTick = -1;

 protected:
  bool IsPopup() const override { return true; }
  void Update() override;
  void OnDestroy() override;

 private:
  struct Statics {
    bool iShow = false;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  void OnWalletChanged(const ZarnPlatform::Store::InventoryItem& item, int32_t delta);
  bool listening_ = false;
};
