#pragma once
// One shop entry of the catalogue: what one unit grants, its price texts and its product id.
#include <cstdint>
#include <string>
#include <vector>

#include "economy/store/inventory_item.h"
#include "foundation/data/json_record.h"

namespace ZarnPlatform::Store {

class ShopItem {
 public:
  enum class ItemType : int { Cash2Item = 0, Action2Item = 1 };
  enum class ProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };

  // One reward: `count` units of the inventory item `itemId`.
  struct Package {
    std::string itemId;
    int32_t count = 0;
    bool IsInfinite() const { return InventoryItem::IsInfiniteCount(count); }
    // The wallet's entry of itemId, or none.
    InventoryItem* GetItem() const;
  };

  std::string id;
  ItemType type = ItemType::Cash2Item;
  std::string icon;  // picture name set by the catalogue's author
  ProductType productType = ProductType::Consumable;
  std::string name;
  std::string description;
  bool enabled = true;
  std::vector<Package> rewards;
  std::string price;
  std::string serverPrice;
  std::string productId;
  std::string parentId;

  enum class PriceType : int { Cash = 0, Action = 1 };

  bool consumable() const { return productType == ProductType::Consumable; }
  bool IsCashPrice() const { return type == ItemType::Cash2Item; }
  bool IsTangibleItem() const { return type == ItemType::Cash2Item; }
  bool IsActionPrice() const { return type == ItemType::Action2Item; }
  PriceType GetPriceType() const { return type == ItemType::Cash2Item ? PriceType::Cash : PriceType::Action; }
  const std::string& GetPrice() const { return price; }
  const std::string& GetPriceID() const { return productId; }
  const std::string& GetProductID() const { return productId; }
  const std::string& GetParentID() const { return parentId; }
  std::string ServerPriceKey() const { return "ZARN_SISP_" + id; }

  // The store's price text, else the cached one (kept in serverPrice), else "$ " + price.
  std::string GetPriceString();
  // Keeps the store's price text and caches it for later runs (the store is not flushed).
  void SetServerPrice(const std::string& sPrice);
  // The parts of an action item's product id "[ButtonName]@[GameObjectName].[MessageToSend]";
  // "buy" for any other item; empty (and an error line) when the id is malformed.
  std::string GetBuyButtonName() const;
  std::string GetActionTarget() const;
  std::string GetActionMethod() const;
  // Whether the first reward is infinite; false (and an error line) without rewards.
  bool IsInfinite() const;
  // Enabled, and its first reward not held infinitely nor, when not consumable, at all.
  bool IsSellable() const;
};

NLOHMANN_JSON_SERIALIZE_ENUM(ShopItem::ItemType,
                             {{ShopItem::ItemType::Cash2Item, "Cash2Item"}, {ShopItem::ItemType::Action2Item, "Action2Item"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ShopItem::ProductType, {{ShopItem::ProductType::Consumable, "Consumable"},
                                                     {ShopItem::ProductType::NonConsumable, "NonConsumable"},
                                                     {ShopItem::ProductType::Subscription, "Subscription"}})
ZARN_JSON_RECORD(ShopItem::Package, itemId, count)
ZARN_JSON_RECORD(ShopItem, id, type, icon, productType, name, description, enabled, rewards, price, serverPrice,
                 productId, parentId)

}  // namespace ZarnPlatform::Store
