/*
 * Forwards each wallet call to the current WalletInstance and holds the two events that wallets
 * raise. The current wallet and the events live together in a service of the world, so listeners
 * stay subscribed when the wallet is replaced. Calls go through one lookup that logs when no
 * wallet is set, while IsValid and the two Fire methods test quietly. A wallet has to be made
 * current before it is loaded, or its load events reach nobody.
 */
#include "economy/store/wallet.h"

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Store {

namespace {

struct WalletState {
  std::shared_ptr<WalletInstance> current;
  foundation::Event<const InventoryItem&, int32_t> itemChangedCallback;
  foundation::Event<> loadingDoneCallback;
};

WalletState& S() { return engine::World::Current().Service<WalletState>(); }

// The current wallet, or none after the error line.
WalletInstance* Current() {
  WalletInstance* w = S().current.get();
  if (!w) ZarnPlatform::Diagnostics::Debugger::Error("Wallet.current is null");
  return w;
}

}  // namespace

std::shared_ptr<WalletInstance> Wallet::current() {
  // Called for its error line only; the shared pointer is read again below so that the caller
  // shares ownership.
  Current();
  return S().current;
}

void Wallet::SetCurrent(std::shared_ptr<WalletInstance> wallet) {
  auto& s = S();
  // Saved before the assignment, which may destroy the outgoing wallet. A wallet loaded afterwards
  // then reads these latest counts. The loaded test avoids the error line that Save writes for an
  // unloaded one.
  if (s.current && s.current->loaded()) s.current->Save();
  s.current = std::move(wallet);
}

// False both without a wallet and with one that has not been loaded yet, and it logs nothing.
bool Wallet::IsValid() { return S().current && S().current->loaded(); }

InventoryItem* Wallet::Get(const std::string& id) {
  auto* w = Current();
  return w ? w->Get(id) : nullptr;
}

int32_t Wallet::GetItemCount(const std::string& id) {
  auto* w = Current();
  return w ? w->GetItemCount(id) : 0;
}

void Wallet::Gain(const ShopItem& shopItem, const std::optional<std::string>& where) {
  if (auto* w = Current()) w->Gain(shopItem, where);
}

void Wallet::Gain(const std::string& inventoryItemId, int32_t count, const std::optional<std::string>& where) {
  if (auto* w = Current()) w->Gain(inventoryItemId, count, where);
}

bool Wallet::Use(const std::string& id, int32_t count, const std::optional<std::string>& where) {
  auto* w = Current();
  return w ? w->Use(id, count, where) : false;
}

bool Wallet::Save() {
  auto* w = Current();
  return w ? w->Save() : false;
}

std::optional<std::string> Wallet::ToJson() {
  auto* w = Current();
  if (!w) return std::nullopt;
  return w->ToJson();
}

bool Wallet::LoadFromJson(const std::string& json, bool ignoreChangedEvent) {
  auto* w = Current();
  return w ? w->LoadFromJson(json, ignoreChangedEvent) : false;
}

std::deque<InventoryItem>* Wallet::inventory() {
  auto* w = Current();
  return w ? &w->inventory() : nullptr;
}

void Wallet::MigrationFromBalanceToInventory(const std::string& inventoryItemId) {
  if (auto* w = Current()) w->MigrationFromBalanceToInventory(inventoryItemId);
}

foundation::Event<const InventoryItem&, int32_t>& Wallet::itemChangedCallback() { return S().itemChangedCallback; }

foundation::Event<>& Wallet::loadingDoneCallback() { return S().loadingDoneCallback; }

void Wallet::FireItemChangedEvent(const InventoryItem& item, int32_t delta) {
  auto& s = S();
  // The item passed on is the wallet's own entry, so listeners see the count after the change.
  if (s.current && !s.itemChangedCallback.Empty()) s.itemChangedCallback.Invoke(item, delta);
}

void Wallet::FireLoadingDoneEvent() {
  auto& s = S();
  if (s.current && !s.loadingDoneCallback.Empty()) s.loadingDoneCallback.Invoke();
}

}  // namespace ZarnPlatform::Store
