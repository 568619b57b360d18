// Stored wallet texts to the wallet reader, against a small catalogue. The text the loaded
// wallet writes loads into a fresh wallet that writes the same text.
#include <string>
#include <vector>

#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet_instance.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"

namespace {

using ZarnPlatform::Store::InventoryItem;

InventoryItem Item(const char* id, bool consumable) {
  InventoryItem item(id);
  item.consumable = consumable;
  return item;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;
  ZarnPlatform::Store::TollivanInstance catalogue;
  catalogue.SetInventoryItems({Item("coin", true), Item("hint", true), Item("adfree", false)});
  ZarnPlatform::Store::WalletInstance wallet(&catalogue);
  if (!wallet.LoadFromJson(std::string(fuzz::Text(data, size)), false)) fuzz::Fail("the wallet did not load");
  const std::string saved = wallet.ToJson();
  ZarnPlatform::Store::WalletInstance again(&catalogue);
  again.LoadFromJson(saved, false);
  if (again.ToJson() != saved) fuzz::Fail("a saved wallet loads differently: " + saved + " -> " + again.ToJson());
  return 0;
}
