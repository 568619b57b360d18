#pragma once
// One wallet: the held count of each item kind, kept in insertion order, stored as a flat JSON
// array under "wallet_inventory". Gains and uses never save by themselves: a caller that changes
// the wallet calls Save() after its batch of changes.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "economy/store/inventory_item.h"
#include "economy/store/shop_item.h"

namespace ZarnPlatform::Store {

class TollivanInstance;

class WalletInstance {
 public:
  static constexpr const char* PrefsKey = "wallet_inventory";
  static constexpr const char* LegacyBalanceKey = "wallet_balance";

  // Starts with one entry per consumable catalogue item, at its catalogue count.
  explicit WalletInstance(TollivanInstance* cntx);

  bool loaded() const { return _loaded; }

  // The entry of that id, or none. Entries stay at their address for the wallet's life.
  InventoryItem* Get(const std::string& id);
  // 0 when not held; an infinite entry reads its stored count (2147483647 or negative).
  int32_t GetItemCount(const std::string& id);
  // Adds count units. A finite count stays within 0..2147483646 (computed in 64 bits), so no
  // gain makes it infinite; an infinite entry keeps its count. Raises the item-changed event.
  void Gain(const std::string& inventoryItemId, int32_t count, const std::optional<std::string>& where);
  // Grants every reward of the shop item; an infinite reward makes the entry infinite.
  void Gain(const ShopItem& shopItem, const std::optional<std::string>& where);
  // False for an item not held or held 0 times; the count floors at 0.
  bool Use(const std::string& id, int32_t count, const std::optional<std::string>& where);

  // Writes the wallet under "wallet_inventory" and commits the preference store. False, with an
  // error line, before the wallet is loaded or when the store could not be written.
  bool Save();
  std::string ToJson();
  // Reads "wallet_inventory".
  bool Load();
  // Sets the counts the text holds; returns the loaded flag (true). Raises loadingDoneCallback.
  bool LoadFromJson(const std::string& json, bool ignoreChangedEvent);
  std::deque<InventoryItem>& inventory();
  // Old wallets kept one coin balance under "wallet_balance"; adds it to this entry once.
  void MigrationFromBalanceToInventory(const std::string& inventoryItemId);

 private:
  TollivanInstance* _cntx;
  std::deque<InventoryItem> _items;
  bool _loaded = false;

  void WarnIfUnloaded() const;
  InventoryItem& GetOrAdd(const std::string& id);
  static void Report(bool gain, const InventoryItem& entry, int32_t count, const std::optional<std::string>& where);
};

}  // namespace ZarnPlatform::Store
