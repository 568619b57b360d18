#pragma once
// One item kind: a definition of the catalogue, and also one entry of a wallet.
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/data/json_record.h"

namespace ZarnPlatform::Store {

class InventoryItem {
 public:
  // The count that means "infinite"; every negative count means it too.
  static constexpr int32_t InfiniteCount = std::numeric_limits<int32_t>::max();
  // The largest finite count a gain can reach.
  static constexpr int32_t MaxFiniteCount = InfiniteCount - 1;

  std::string id;
  std::string name;
  int32_t count = 0;
  bool consumable = false;
  bool hidden = true;
  float unitPrice = 0;

  InventoryItem() = default;
  // A copy of the catalogue's definition of `id` (a negative count becomes InfiniteCount); an
  // entry with only the id, after an assertion, when the catalogue has none.
  explicit InventoryItem(const std::string& itemId);

  bool IsInfinite() const { return IsInfiniteCount(count); }
  static constexpr bool IsInfiniteCount(int32_t c) { return c == InfiniteCount || c < 0; }
};

ZARN_JSON_RECORD(InventoryItem, id, name, count, consumable, hidden, unitPrice)

}  // namespace ZarnPlatform::Store
