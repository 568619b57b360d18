#pragma once
// The item catalogue asset, read from the JSON resource "TollivanScriptable".
#include <optional>
#include <vector>

#include "economy/store/inventory_item.h"
#include "economy/store/shop_item.h"

namespace ZarnPlatform::Store {

struct TollivanScriptable {
  static constexpr const char* ResourceName = "TollivanScriptable";

  std::vector<InventoryItem> inventoryItems;
  std::vector<ShopItem> shopItems;

  // None, with an error line, when the resource is missing or does not read as a catalogue.
  static std::optional<TollivanScriptable> Load();
};

ZARN_JSON_RECORD(TollivanScriptable, inventoryItems, shopItems)

}  // namespace ZarnPlatform::Store
