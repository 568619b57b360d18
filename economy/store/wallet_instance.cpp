/*
 * Keeps the player's item counts, changes them and stores them as one JSON text in the preference
 * store. The constructor seeds the consumable items from the catalogue, and a load then overwrites
 * the counts it finds in the text. A gain or use changes the count first, then raises the change
 * event, then reports to analytics, so both see the new count. Infinite entries are never counted
 * down. Nothing here saves after a change; the caller does that. Before a load most calls still
 * work but log an error, and Save refuses.
 */
#include "economy/store/wallet_instance.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "analytics/milestones/milestone_events.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/json_record.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Store {

using ZarnPlatform::Diagnostics::Debugger;

namespace {

// Four decimal places in 32-bit float arithmetic, halves to even (0.00025 gives 0.0002).
float ReportedUnitPrice(float unitPrice) {
  const float scaled = unitPrice * 10000.0f;
  return static_cast<float>(std::nearbyint(scaled)) / 10000.0f;
}

// A finite count after adding `delta`, kept within 0..MaxFiniteCount.
int32_t AddFinite(int32_t count, int64_t delta) {
  const int64_t sum = static_cast<int64_t>(count) + delta;
  // The upper bound keeps a large gain from turning into the infinite value: 2147483646 plus 10
  // stays 2147483646. The lower bound matters because a negative count also means infinite: 3
  // minus 5 gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, InventoryItem::MaxFiniteCount));
}

// The stored count of one pair converted to a 32-bit integer: a number (rounded, halves to
// even), a text of a whole number (blanks around it allowed) or a bool (1 or 0); none for
// anything else or a value beyond 32 bits.
std::optional<int32_t> StoredCount(const OrderedJson& value) {
  double number;
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) {
    std::string_view text = value.get_ref<const std::string&>();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be used up, so "12" gives 12 while "1.5" and "12a" give none.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return parsed;
  }
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto u = value.get<uint64_t>();
      // Compared while still unsigned, because a value above the signed 64-bit range would change
      // in the conversion further down.
      if (u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
      return static_cast<int32_t>(u);
    }
    number = static_cast<double>(value.get<int64_t>());
  } else if (value.is_number_float()) {
    number = std::nearbyint(value.get<double>());
  } else {
    return std::nullopt;
  }
  // Written as a negated range test so that a NaN is rejected too. A float of 2.5 has become 2 by
  // now.
  if (!(number >= INT32_MIN && number <= INT32_MAX)) return std::nullopt;
  return static_cast<int32_t>(number);
}

}  // namespace

// Consumable items are present from the start with their catalogue counts; others join when they
// are first gained or loaded. The entries are built through TollivanInstance::Instance(), so cntx
// should already be that instance.
WalletInstance::WalletInstance(TollivanInstance* cntx) : _cntx(cntx) {
  if (!_cntx) return;
  for (const auto& definition : _cntx->inventoryItems())
    if (definition.consumable) _items.emplace_back(definition.id);
}

void WalletInstance::WarnIfUnloaded() const {
  if (!_loaded) Debugger::Error("Accessing Unloaded Wallet");
}

InventoryItem* WalletInstance::Get(const std::string& id) {
  WarnIfUnloaded();
  for (auto& item : _items)
    if (item.id == id) return &item;
  return nullptr;
}

int32_t WalletInstance::GetItemCount(const std::string& id) {
  const InventoryItem* item = Get(id);
  return item ? item->count : 0;
}

// A new entry starts from its catalogue count, so a gain adds to that count and not to zero. An id
// outside the catalogue still gets an entry, with count 0.
InventoryItem& WalletInstance::GetOrAdd(const std::string& id) {
  for (auto& item : _items)
    if (item.id == id) return item;
  return _items.emplace_back(id);
}

void WalletInstance::Report(bool gain, const InventoryItem& entry, int32_t count,
                            const std::optional<std::string>& where) {
  const float price = ReportedUnitPrice(entry.unitPrice);
  if (gain)
    AnalyticsHelper::LogItemEarn(entry.id, count, entry.count, where, price);
  else
    AnalyticsHelper::LogItemUse(entry.id, count, entry.count, where, price);
  using namespace ZarnPlatform::AnalyticsBase;
  // Items other than the coin stop here; only the coin feeds the milestones below.
  if (entry.id != ActionEventManager::CoinInventoryId()) return;
  // The coin milestones count worth; nothing is added when they are not registered.
  for (const auto& [key, milestone] : ActionEventManager::allActionEvent()) {
    // The cast guards against a milestone of another type registered under this key. For example,
    // 20 coins at a unit price of 0.5 add 10.
    if (gain && key == "AEO_GETC")
      if (auto* m = dynamic_cast<GainCoinPriceEvent*>(milestone.get())) m->AddPrice(price * static_cast<float>(count));
    if (!gain && key == "AEO_USEC")
      if (auto* m = dynamic_cast<UseCoinPriceEvent*>(milestone.get())) m->AddPrice(price * static_cast<float>(count));
  }
}

void WalletInstance::Gain(const std::string& inventoryItemId, int32_t count, const std::optional<std::string>& where) {
  WarnIfUnloaded();
  Debugger::Debug("wallet.Gain : " + inventoryItemId + "  count:" + std::to_string(count));
  // The reference stays valid even if a listener adds entries, because growing a deque at its end
  // does not move its elements.
  InventoryItem& entry = GetOrAdd(inventoryItemId);
  // An infinite entry keeps its count, yet the event and the report below still go out with the
  // amount asked.
  if (!entry.IsInfinite()) entry.count = AddFinite(entry.count, count);
  Wallet::FireItemChangedEvent(entry, count);
  Report(true, entry, count, where);
}

void WalletInstance::Gain(const ShopItem& shopItem, const std::optional<std::string>& where) {
  WarnIfUnloaded();
  Debugger::Debug("wallet.Gain : " + shopItem.id);
  for (const auto& reward : shopItem.rewards) {
    InventoryItem& entry = GetOrAdd(reward.itemId);
    // An infinite reward replaces the count instead of adding to it, so a finite entry becomes
    // infinite.
    if (reward.IsInfinite())
      entry.count = reward.count;
    else if (!entry.IsInfinite())
      entry.count = AddFinite(entry.count, reward.count);
    Wallet::FireItemChangedEvent(entry, reward.count);
    Report(true, entry, reward.count, where);
  }
}

bool WalletInstance::Use(const std::string& id, int32_t count, const std::optional<std::string>& where) {
  InventoryItem* entry = Get(id);
  if (!entry) {
    Debugger::Error("Wallet Error : Use of non-existing item [" + id + "]");
    return false;
  }
  if (entry->count == 0) return false;
  // Succeeds without a change, an event or a report.
  if (entry->IsInfinite()) return true;
  // Widened before the negation, since -INT32_MIN does not fit in 32 bits. Using 2 of 5 leaves 3;
  // the event then carries -2 and the report 2.
  entry->count = AddFinite(entry->count, -static_cast<int64_t>(count));
  // The amount asked, not the amount removed; -INT32_MIN does not fit, so it saturates.
  const int32_t delta = count == INT32_MIN ? INT32_MAX : -count;
  Wallet::FireItemChangedEvent(*entry, delta);
  Report(false, *entry, count, where);
  return true;
}

bool WalletInstance::Save() {
  // An unloaded wallet holds only starting entries, and writing them would replace the stored
  // counts.
  if (!_loaded) {
    Debugger::Error("Can't Save non initialized Wallet");
    return false;
  }
  // SetString only places the text in the preference store; the Save call after it writes the
  // store out, and its failure is passed to the caller.
  engine::PlayerPrefs::SetString(PrefsKey, ToJson());
  if (!engine::PlayerPrefs::Save()) {
    Debugger::Error("Wallet.Save could not write the preference store");
    return false;
  }
  return true;
}

// Writes a flat array of alternating ids and counts, such as ["coin",5,"hint",2], which
// LoadFromJson reads back in pairs.
std::string WalletInstance::ToJson() {
  WarnIfUnloaded();
  OrderedJson pairs = OrderedJson::array();
  for (const auto& item : _items) {
    pairs.push_back(item.id);
    pairs.push_back(item.count);
  }
  return pairs.dump();
}

bool WalletInstance::Load() { return LoadFromJson(engine::PlayerPrefs::GetString(PrefsKey, ""), false); }

// Merges the text into the present entries: an item that the text does not name keeps its count.
// The result is true even when the text could not be read.
bool WalletInstance::LoadFromJson(const std::string& json, bool ignoreChangedEvent) {
  // Loaded before parsing: a wallet whose text is broken still works, with its starting entries.
  _loaded = true;
  // With exceptions turned off, a broken text gives a discarded value instead of throwing.
  OrderedJson parsed = OrderedJson::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) {
    Debugger::Warning("Error loading wallet_inventory");
  } else {
    // Stops before an id without a count, so an array of five elements gives two pairs.
    for (size_t i = 0; i + 1 < parsed.size(); i += 2) {
      const std::string id = parsed[i].is_string() ? parsed[i].get<std::string>() : std::string();
      const auto count = StoredCount(parsed[i + 1]);
      if (!count) {
        Debugger::Warning("Wallet.Load count is not a 32-bit number : " + id);
        continue;
      }
      InventoryItem* entry = nullptr;
      for (auto& item : _items)
        if (item.id == id) entry = &item;
      if (!entry) {
        // Ids that have left the catalogue are skipped, so they are also missing from the next
        // save.
        if (!_cntx || !_cntx->GetInventoryItemByID(id)) {
          Debugger::Warning("Wallet.Load ItemID Not Found : " + id);
          continue;
        }
        entry = &_items.emplace_back(id);
      }
      // Stored as read, without clamping, so a negative count stays and means infinite.
      entry->count = *count;
      // The delta is the full loaded count, not the difference from the count before.
      if (!ignoreChangedEvent) Wallet::FireItemChangedEvent(*entry, *count);
    }
  }
  Wallet::FireLoadingDoneEvent();
  return _loaded;
}

std::deque<InventoryItem>& WalletInstance::inventory() {
  WarnIfUnloaded();
  return _items;
}

void WalletInstance::MigrationFromBalanceToInventory(const std::string& inventoryItemId) {
  InventoryItem* entry = nullptr;
  for (auto& item : _items)
    if (item.id == inventoryItemId) entry = &item;
  if (!entry) {
    Debugger::Assert(false,
                     "MigrationFromBalanceToInventory : you must prepare Inventory Item at Context _ Id : " + inventoryItemId);
    return;
  }
  // Any count other than 0 stops the migration, including a starting count from the catalogue, so
  // an existing amount is not added to.
  if (entry->count != 0) {
    Debugger::Log("MigrationFromBalanceToInventory : inventoryItemId Already exist _ now count is : " +
                  std::to_string(entry->count));
    return;
  }
  Debugger::Assert(entry->consumable, "MigrationFromBalaceToInventory : plz set GameMoney's consumable to true ");
  // An old balance of 250 gives 250, and a negative one gives 0. No change event is raised and
  // nothing is saved here.
  entry->count = AddFinite(entry->count, engine::PlayerPrefs::GetInt(LegacyBalanceKey, 0));
}

}  // namespace ZarnPlatform::Store
