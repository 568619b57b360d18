/*
 * Fills a new entry by looking its id up in the current store's catalogue, so a TollivanInstance
 * must already be the Instance when an entry is built from an id.
 */
#include "economy/store/inventory_item.h"

#include "economy/store/tollivan_instance.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Store {

InventoryItem::InventoryItem(const std::string& itemId) : id(itemId) {
  const TollivanInstance* store = TollivanInstance::Instance();
  const InventoryItem* definition = store ? store->GetInventoryItemByID(itemId) : nullptr;
  if (!definition) {
    ZarnPlatform::Diagnostics::Debugger::Assert(false, "Inventory Item Not Found : " + itemId);
    return;
  }
  name = definition->name;
  consumable = definition->consumable;
  // Any negative count, such as -1, is stored as 2147483647, so infinite entries built here carry
  // one value.
  count = definition->count < 0 ? InfiniteCount : definition->count;
  hidden = definition->hidden;
  unitPrice = definition->unitPrice;
}

}  // namespace ZarnPlatform::Store
