#pragma once
// The coin counter overlay every screen places in a corner: the held coins, kept current from
// the wallet's item-changed event, and a shop button that leads to the store (the hub's store
// page when the hub is shown, else the store pop-up). Copies of the template "prefab/CoinUI".
#include <cstdint>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TextMesh;
}
namespace ZarnPlatform::Store {
class InventoryItem;
}

class CoinUIControl : public engine::Cloneable<CoinUIControl> {
 public:
  static constexpr const char* kTemplate = "prefab/CoinUI";
  // The usual top-left slot of the screens that place it.
  static constexpr engine::Vector3 TOP_LEFT_SECOND_POS{4.61f, -0.56f, -5};

  // A new copy under parent at the local position; none (and an error line) without the template.
  static CoinUIControl* GetCopy(engine::GameObject* parent, engine::Vector3 localPosition);

  void InvalidateItemCount();
  void Show();
  void Hide();
  void OnClickShop();

  engine::GameObject* btnCloseObj = nullptr;
  engine::TextMesh* txtCoinCount = nullptr;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnItemChanged(const ZarnPlatform::Store::InventoryItem& item, int32_t delta);
  bool listening_ = false;
};

// The overlay's shop button: a touch that begins and ends on it runs the overlay's OnClickShop
// (so the screen under the overlay never sees it).
class CoinShopButton : public engine::Cloneable<CoinShopButton> {
 public:
  CoinShopButton();

 private:
  bool pressed_ = false;
};
