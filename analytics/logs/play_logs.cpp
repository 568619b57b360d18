#include "analytics/logs/play_logs.h"

#include <cctype>
#include <iterator>

#include "analytics/analytics_helper.h"
#include "analytics/logs/clear_info_logger.h"
#include "analytics/milestones/action_event_manager.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/culture_number.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "puzzle/play/play_scene_handler.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/hash_util.h"

using ZarnPlatform::AnalyticsBase::ActionEventManager;

void ActionEventLogger::SendCompleteLevelLog() { ActionEventManager::AddValue("AEO_LEVEL", 1); }
void ActionEventLogger::SendContinueLog() { ActionEventManager::AddValue("AEO_CONT", 1); }

namespace {
struct TollivanLoggerState {
  std::string packageInfoCache;
  std::string transactionId;
};
TollivanLoggerState& LoggerState() { return engine::World::Current().Service<TollivanLoggerState>(); }
}  // namespace

const char* ToString(TollivanStatus status) {
  switch (status) {
    case TollivanStatus::Use: return "Use";
    case TollivanStatus::Earn: return "Earn";
    case TollivanStatus::Earn_ad: return "Earn_ad";
    case TollivanStatus::Earn_iap: return "Earn_iap";
    case TollivanStatus::Buy: return "Buy";
  }
  return "";
}

const char* ToString(TollivanWhere where) {
  static constexpr const char* kNames[] = {
      "coinboxad",      "initial",        "shop",          "mainscene",        "packagescene",    "levelscene",
      "playscene",      "hint",           "ready",         "clear",            "fail",            "sync",
      "quest",          "notification",   "daily_attendance", "daily_reward",  "continue_1",      "continue_2",
      "continue_3",     "iap_removeads",  "iap_packagelock", "season_xmas_gift", "time",          "pipe",
      "star",           "continue_popup", "package_info",  "daily"};
  const int i = static_cast<int>(where);
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "";
}

std::string& TollivanLogger::packageInfoCache() { return LoggerState().packageInfoCache; }

namespace {

std::string Held(const std::string& itemName) {
  using ZarnPlatform::Store::Wallet;
  if (!Wallet::IsValid() || !Wallet::Get(itemName)) return "";
  return std::to_string(Wallet::GetItemCount(itemName));
}

std::string ItemText(const std::string& itemName) { return itemName == "blockcoin" ? "coin" : itemName; }

void Send(const std::vector<std::string>& values) {
  std::string line = "Tollivan Custom Log";
  for (size_t i = 0; i < values.size(); ++i) line += "\nv" + std::to_string(i + 1) + " : " + values[i];
  engine::Log::Info(line);
  AnalyticsHelper::LogEvent("Tollivan", std::vector<AnalyticsValue>(values.begin(), values.end()));
}

}  // namespace

void TollivanLogger::SendLog(TollivanStatus status, TollivanWhere where, const std::string& itemName, int itemCount,
                             float itemPrice, bool isNewTransaction) {
  auto& state = LoggerState();
  if (isNewTransaction || state.transactionId.empty()) state.transactionId = foundation::NewGuid();
  const std::string place = where == TollivanWhere::package_info ? state.packageInfoCache
                            : where == TollivanWhere::daily      ? std::string("playscene_daily_daily")
                                                                 : std::string(ToString(where));
  const std::string level = PlaySceneHandler::authorInfo();
  const std::string price =
      foundation::Format("{0:F3}", static_cast<double>(itemCount) * static_cast<double>(itemPrice));
  std::string purchases;
  if (status == TollivanStatus::Buy) {
    const int count = engine::PlayerPrefs::GetInt(PurchaseCountKey, 0) + 1;
    engine::PlayerPrefs::SetInt(PurchaseCountKey, count);
    engine::PlayerPrefs::Save();
    purchases = std::to_string(count);
  } else if (status == TollivanStatus::Earn_iap) {
    purchases = std::to_string(engine::PlayerPrefs::GetInt(PurchaseCountKey, 0));
  }
  Send({state.transactionId, ToString(status), place, level, ItemText(itemName), std::to_string(itemCount), price,
        Held(itemName), purchases});
  if (status != TollivanStatus::Buy) return;
  auto* store = ZarnPlatform::Store::TollivanInstance::Instance();
  const auto* shopItem = store ? store->GetShopItemByID(itemName) : nullptr;
  if (!shopItem) return;
  for (const auto& reward : shopItem->rewards) {
    const std::string item = ItemText(reward.itemId);
    const std::string rewardPrice =
        item == "coin" ? foundation::CurrentCultureNumber(
                             foundation::Format("{0:F3}", static_cast<double>(reward.count) * 0.198))
                       : price;
    Send({state.transactionId, ToString(TollivanStatus::Earn_iap), place, level, item, std::to_string(reward.count),
          rewardPrice, Held(reward.itemId), purchases});
  }
}

namespace {
const char* FromName(EconomyLog::LOG_FROM from) {
  switch (from) {
    case EconomyLog::LOG_FROM::CLEAR_DAILY_QUEST: return "CLEAR_DAILY_QUEST";
    case EconomyLog::LOG_FROM::DAILY_REWARD: return "DAILY_REWARD";
    case EconomyLog::LOG_FROM::CLEAR_SPECIAL_LV: return "CLEAR_SPECIAL_LV";
    case EconomyLog::LOG_FROM::CHRISTMAS_EVENT: return "CHRISTMAS_EVENT";
    case EconomyLog::LOG_FROM::ON_PLAYING: return "ON_PLAYING";
  }
  return "";
}
}  // namespace

void EconomyLog::SendEconomyLog(LOG_FROM from, LOG_TYPE logType, const std::string& item, int quantity) {
  // Priced by the item: hints at 19.8 each, anything else as the negated quantity.
  std::string lower = item;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const float value = lower.find("hint") != std::string::npos ? static_cast<float>(quantity) * 19.8f
                                                              : -static_cast<float>(quantity);
  AnalyticsHelper::LogEvent("Economy", {std::string(FromName(from)), item, static_cast<int>(logType), value});
}
