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

  bool consumable() const { return productType == ProductType::Consumable; }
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
