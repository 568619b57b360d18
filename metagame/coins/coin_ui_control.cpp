#include "metagame/coins/coin_ui_control.h"

#include <string>

#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/core/game_object.h"
#include "metagame/hub/hub_button.h"

CoinUIControl* CoinUIControl::Create(engine::GameObject* parent, engine::Vector3 at) {
  auto* go = hubui::Sprite(parent, "CoinUI", "panel", at, {1.3f, 0.5f});
  hubui::Sprite(go, "coin", "coin", {-0.45f, 0, -0.1f}, {0.38f, 0.38f});
  auto* c = go->AddComponent<CoinUIControl>();
  c->label = hubui::Text(go, "coinCount", "0", {0.15f, 0, -0.1f}, 26);
  return c;
}

void CoinUIControl::RefreshCoin() {
  if (label) label->text = std::to_string(ZarnPlatform::Store::Wallet::GetItemCount("coin"));
}
