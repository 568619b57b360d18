/*
 * Shows the coin count and opens the store from a button inside the overlay. The count is never
 * kept here: every refresh reads it again from the wallet, prompted by the item-changed callback
 * or by a direct call. The callback is added in Start and removed in OnDestroy. A touch travels
 * from CoinShopButton up the parent chain to the overlay's OnClickShop.
 */
#include "metagame/coins/coin_ui_control.h"

#include <string>
#include <utility>

#include "economy/store/wallet.h"
#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"

using ZarnPlatform::Store::Wallet;

CoinUIControl* CoinUIControl::GetCopy(engine::GameObject* parent, engine::Vector3 localPosition) {
  return selection::CopyOf<CoinUIControl>(kTemplate, "CoinUI", parent, localPosition);
}

CoinShopButton::CoinShopButton() {
  OnMessage("OnTouchBegan", [this](const std::any&) { pressed_ = true; });
  OnMessage("OnTouchEnded", [this](const std::any&) {
    // Reads and clears the press in one step, so an end without a matching begin does nothing.
    if (!std::exchange(pressed_, false)) return;
    // The search starts at the parent and stops at the nearest overlay; a button outside any
    // overlay does nothing.
    for (engine::GameObject* g = gameObject()->parent(); g; g = g->parent())
      if (auto* overlay = g->GetComponent<CoinUIControl>()) return overlay->OnClickShop();
  });
}

void CoinUIControl::Awake() {
  btnCloseObj = selection::Child(gameObject(), "btn_Shop");
  txtCoinCount = selection::ChildComponent<engine::TextMesh>(gameObject(), "txtCoinCount");
}

void CoinUIControl::Start() {
  // listening_ keeps the callback from being added twice and tells OnDestroy whether there is one
  // to remove. Left registered, it would point at a destroyed object.
  if (!listening_) Wallet::itemChangedCallback().Add(this, &CoinUIControl::OnItemChanged);
  listening_ = true;
  InvalidateItemCount();
}

void CoinUIControl::OnDestroy() {
  if (listening_) Wallet::itemChangedCallback().Remove(this, &CoinUIControl::OnItemChanged);
  listening_ = false;
}

// Runs for a change of any item, so the arguments are ignored and the coin count is simply read
// again.
void CoinUIControl::OnItemChanged(const ZarnPlatform::Store::InventoryItem&, int32_t) { InvalidateItemCount(); }

void CoinUIControl::InvalidateItemCount() {
  if (txtCoinCount) txtCoinCount->text = std::to_string(Wallet::GetItemCount("coin"));
}

// Show and Hide only change the scale, so a hidden overlay keeps listening and its number is
// current when it returns.
void CoinUIControl::Show() { transform().localScale = {1, 1, 1}; }
void CoinUIControl::Hide() { transform().localScale = {0, 0, 0}; }

void CoinUIControl::OnClickShop() {
  OmbSoundHelper::Play("button_click");
  OmbSoundHelper::Play("popup");
  auto* hub = MainSceneHandler::Instance();
  // "The hub is shown" means its own pages: over a pack or level list the pop-up opens instead,
  // since a page change there would happen behind the list.
  if (hub && Scene::CurrentScene() == hub->gameObject() && MainSceneHandler::currentScene() == hub->gameObject())
    hub->SetChangePage(0);
  else
    Scene::ShowPopup("StorePopup");
}
