/*
 * Sets up the store for the current world and answers catalogue lookups. Initialize reads the
 * catalogue, publishes this object as the instance, and only then builds, publishes and loads the
 * wallet, because each of these steps relies on the one before. Afterwards a pause or quit event
 * saves whichever wallet is current. Lookups return pointers into the catalogue's vectors, so
 * replacing the items through a setter leaves earlier results dangling.
 */
#include "economy/store/tollivan_instance.h"

#include "economy/store/wallet.h"
#include "economy/store/wallet_instance.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Store {

using ZarnPlatform::Diagnostics::Debugger;

namespace {

// Held as a service of the world, so each world has its own instance pointer. The pointer does not
// own the store.
struct TollivanState {
  TollivanInstance* instance = nullptr;
};

TollivanState& S() { return engine::World::Current().Service<TollivanState>(); }

}  // namespace

std::optional<TollivanScriptable> TollivanScriptable::Load() {
  auto asset = engine::Resources::Load(ResourceName);
  if (!asset) return std::nullopt;
  try {
    return OrderedJson::parse(asset->text()).get<TollivanScriptable>();
  } catch (const std::exception& e) {
    // Covers broken JSON as well as JSON of the wrong shape, since both the parse and the
    // conversion throw.
    Debugger::Error(std::string("TollivanScriptable could not be read: ") + e.what());
    return std::nullopt;
  }
}

// Gives the live entry, not a copy, so a change made through it changes the wallet.
InventoryItem* ShopItem::Package::GetItem() const { return Wallet::Get(itemId); }

TollivanInstance::~TollivanInstance() {
  // The world may already be gone when the module registry is torn down with it.
  ZarnPlatform::Base::ApplicationEventHelper::RemoveListener(this);
  // Cleared only when it still points here, so destroying an old store does not unset a newer one.
  if (auto* world = engine::World::CurrentOrNull())
    if (auto* state = world->FindService<TollivanState>(); state && state->instance == this) state->instance = nullptr;
}

TollivanInstance* TollivanInstance::Instance() { return S().instance; }

void TollivanInstance::Initialize() {
  Debugger::Verbose("TollivanInstance.Initialize Start");
  auto loaded = TollivanScriptable::Load();
  Debugger::Assert(loaded.has_value(),
                   "TollivanScriptable리소스를 로드할 수 없습니다. Platform 가이드에 따라 생성되었는지 확인해주세요.");
  // After a failed load an empty catalogue takes its place, and lookups then find nothing.
  scriptable = loaded ? std::move(*loaded) : TollivanScriptable{};
  // Must come before the wallet is built: the wallet's entries copy their definitions through
  // Instance().
  S().instance = this;
  wallet_ = std::make_shared<WalletInstance>(this);
  // Must come before Load, because the change and loading-done events are raised only while a
  // wallet is current.
  Wallet::SetCurrent(wallet_);
  wallet_->Load();
  ZarnPlatform::Base::ApplicationEventHelper::AddListener(this);
  Debugger::Verbose("TollivanInstance.Initialize End");
}

void TollivanInstance::OnApplicationPause(bool paused) {
  if (paused) SaveWallet();
}

void TollivanInstance::OnApplicationQuit() { SaveWallet(); }

bool TollivanInstance::SaveWallet() {
  // Tested first so that a pause without a loaded wallet passes without an error line.
  if (!Wallet::IsValid()) return false;
  return Wallet::current()->Save();
}

const InventoryItem* TollivanInstance::GetInventoryItemByID(const std::string& id) const {
  for (const auto& item : scriptable.inventoryItems)
    if (item.id == id) return &item;
  return nullptr;
}

const ShopItem* TollivanInstance::GetShopItemByID(const std::string& id) const {
  for (const auto& item : scriptable.shopItems)
    if (item.id == id) return &item;
  return nullptr;
}

const ShopItem* TollivanInstance::GetShopItemByProductID(const std::string& id) const {
  for (const auto& item : scriptable.shopItems)
    if (item.productId == id) return &item;
  return nullptr;
}

std::vector<std::string> TollivanInstance::GetChildProductIDs(const std::string& parentProductId) const {
  std::vector<std::string> out;
  // Children name their parent by item id, not by product id, so the product id is translated
  // first. A parent with id "pack" and product id "shop.pack" is matched by items whose parentId
  // is "pack".
  const ShopItem* parent = GetShopItemByProductID(parentProductId);
  if (!parent) return out;
  for (const auto& item : scriptable.shopItems)
    if (item.parentId == parent->id) out.push_back(item.productId);
  return out;
}

}  // namespace ZarnPlatform::Store
