/*
 * Works out the price text of a shop entry, the parts of its action id and whether it can be sold.
 * The price text comes from memory, then from the preference store, then from the catalogue.
 * Sellability is judged on the wallet's live entry for the first reward, so the answer changes as
 * items are gained and used.
 */
#include "economy/store/shop_item.h"

#include <algorithm>
#include <cctype>

#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Store {

namespace {

using Ombrix::Diagnostics::Debugger;

std::vector<std::string> SplitAt(const std::string& s, char by) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == by) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string Malformed(const std::string& id) {
  Debugger::Error("Action ShopItem \"" + id + "\" PriceID is mal formrmed \n Valid Format : [ButtonName]@[GameObjectName].[MessageToSend]");
  return "";
}

}  // namespace

std::string ShopItem::GetPriceString() {
  if (!Blank(serverPrice)) return serverPrice;
  if (engine::PlayerPrefs::HasKey(ServerPriceKey())) {
    // Kept in the object, so later calls return at the first test unless the cached text is blank.
    serverPrice = engine::PlayerPrefs::GetString(ServerPriceKey(), "");
    return serverPrice;
  }
  return "$ " + price;
}

void ShopItem::SetServerPrice(const std::string& sPrice) {
  serverPrice = sPrice;
  engine::PlayerPrefs::SetString(ServerPriceKey(), sPrice);
}

std::string ShopItem::GetBuyButtonName() const {
  if (type != ItemType::Action2Item) return "buy";
  const auto at = SplitAt(productId, '@');
  return at.size() == 2 ? at[0] : Malformed(id);
}

std::string ShopItem::GetActionTarget() const {
  if (type != ItemType::Action2Item) return "buy";
  const auto at = SplitAt(productId, '@');
  if (at.size() != 2) return Malformed(id);
  const auto dot = SplitAt(at[1], '.');
  return dot.size() == 2 ? dot[0] : Malformed(id);
}

std::string ShopItem::GetActionMethod() const {
  if (type != ItemType::Action2Item) return "buy";
  const auto dot = SplitAt(productId, '.');
  return dot.size() == 2 ? dot[1] : Malformed(id);
}

bool ShopItem::IsInfinite() const {
  if (rewards.empty()) {
    Debugger::Error("ShopItem \"" + id + "\" rewards is not set");
    return false;
  }
  return rewards[0].IsInfinite();
}

bool ShopItem::IsSellable() const {
  if (!enabled) return false;
  const InventoryItem* entry = rewards.empty() ? nullptr : rewards[0].GetItem();
  // With no wallet entry there is nothing held that could block the sale; an item without rewards
  // also ends here.
  if (!entry) return true;
  if (entry->IsInfinite()) return false;
  return entry->consumable || entry->count <= 0;
}

}  // namespace ZarnPlatform::Store
