#pragma once
// The static wallet facade: every game screen reaches the wallet through it. Without a current
// wallet each operation logs "Wallet.current is null" and gives a neutral result.
//
// Saving is the caller's job: every use that buys something (a hint, a continue, a pack) and
// every batch of gains is followed by Wallet::Save(); the store module also saves on pause and
// quit.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "economy/store/inventory_item.h"
#include "economy/store/shop_item.h"
#include "economy/store/wallet_instance.h"
#include "foundation/core/event.h"

namespace ZarnPlatform::Store {

class Wallet {
 public:
  static std::shared_ptr<WalletInstance> current();
  // Saves the outgoing wallet when it is loaded, then replaces it.
  static void SetCurrent(std::shared_ptr<WalletInstance> wallet);
  // A wallet is current and loaded.
  static bool IsValid();

  static InventoryItem* Get(const std::string& id);
  static int32_t GetItemCount(const std::string& id);
  static void Gain(const ShopItem& shopItem, const std::optional<std::string>& where);
  static void Gain(const std::string& inventoryItemId, int32_t count, const std::optional<std::string>& where);
  static bool Use(const std::string& id, int32_t count, const std::optional<std::string>& where);
  static bool Save();
  // None without a current wallet.
  static std::optional<std::string> ToJson();
  static bool LoadFromJson(const std::string& json, bool ignoreChangedEvent);
  // None without a current wallet.
  static std::deque<InventoryItem>* inventory();
  static void MigrationFromBalanceToInventory(const std::string& inventoryItemId);

  // (entry, delta): the entry after the change and the amount asked (negative for a use).
  static foundation::Event<const InventoryItem&, int32_t>& itemChangedCallback();
  static foundation::Event<>& loadingDoneCallback();
  // Raise the events when a wallet is current; no log line otherwise.
  static void FireItemChangedEvent(const InventoryItem& item, int32_t delta);
  static void FireLoadingDoneEvent();
};

}  // namespace ZarnPlatform::Store
