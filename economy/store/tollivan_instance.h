#pragma once
// The store module context: loads the item catalogue, owns the one wallet of the run and saves it
// when the application is paused or quits.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/store/inventory_item.h"
#include "economy/store/shop_item.h"
#include "economy/store/tollivan_scriptable.h"
#include "engine/core/component.h"
#include "foundation/startup/application_event_helper.h"
#include "foundation/startup/module.h"

namespace ZarnPlatform::Store {

class WalletInstance;

class TollivanInstance : public ZarnPlatform::Core::IModuleContext, public ZarnPlatform::Base::IApplicationEventListener {
 public:
  TollivanInstance() = default;
  ~TollivanInstance() override;
  TollivanInstance(const TollivanInstance&) = delete;
  TollivanInstance& operator=(const TollivanInstance&) = delete;

  // The store instance once Initialize has loaded the catalogue; none before.
  static TollivanInstance* Instance();

  // Loads the catalogue, becomes Instance, creates the wallet, makes it current, loads it and
  // listens to the application events.
  void Initialize() override;
  std::string FullName() const override { return "ZarnPlatform.Store.TollivanInstance"; }

  // Application events (listener order 0): a pause or a quit saves the wallet.
  int callbackOrder() const override { return 0; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Saves the current wallet when there is one and it is loaded.
  static bool SaveWallet();

  // Catalogue lookups: the first match in catalogue order (ordinal ids), or none.
  const InventoryItem* GetInventoryItemByID(const std::string& id) const;
  const ShopItem* GetShopItemByID(const std::string& id) const;
  const ShopItem* GetShopItemByProductID(const std::string& id) const;
  const ShopItem* GetShopItemByPriceID(const std::string& id) const { return GetShopItemByProductID(id); }
  // The product ids of the items grouped under the item whose product id is parentProductId.
  std::vector<std::string> GetChildProductIDs(const std::string& parentProductId) const;

  const std::vector<InventoryItem>& inventoryItems() const { return scriptable.inventoryItems; }
  void SetInventoryItems(std::vector<InventoryItem> items) { scriptable.inventoryItems = std::move(items); }
  const std::vector<ShopItem>& shopItems() const { return scriptable.shopItems; }
  void SetShopItems(std::vector<ShopItem> items) { scriptable.shopItems = std::move(items); }

  // The loaded catalogue; empty when the asset could not be loaded.
  TollivanScriptable scriptable;

 private:
  std::shared_ptr<WalletInstance> wallet_;
};

// The scene access point of the store module; its arrays are for the scene's author only.
class TollivanContext : public engine::Component {
 public:
  static TollivanInstance* Instance() { return TollivanInstance::Instance(); }
  std::string TypeName() const override { return "TollivanContext"; }

  std::vector<InventoryItem> inventoryItems;
  std::vector<ShopItem> shopItems;
};

}  // namespace ZarnPlatform::Store
