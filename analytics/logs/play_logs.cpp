/*
 * Turns play and wallet happenings into analytics records and milestone counts. Level clears and
 * continues go to the milestone manager, which saves the count and decides what to send. Wallet
 * and economy records are built here as value lists whose meaning depends on position, then handed
 * to the analytics helper. Wallet records share a transaction id and a place text kept in a
 * service of the current world, so one call's id can carry over to the next.
 */
#include "analytics/logs/play_logs.h"

#include <cctype>
#include <cstdio>

#include "analytics/analytics_helper.h"
#include "analytics/logs/clear_info_logger.h"
#include "analytics/milestones/action_event_manager.h"
#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/hash_util.h"

using ZarnPlatform::AnalyticsBase::ActionEventManager;

// One more on the saved counter; the milestone itself then checks its thresholds and time window.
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
  }
  // Reached only by a number outside the enumerators, such as a cast integer; it is logged as an
  // empty text.
  return "";
}

const char* ToString(TollivanWhere where) {
  switch (where) {
    case TollivanWhere::clear: return "clear";
    case TollivanWhere::quest: return "quest";
    case TollivanWhere::daily_attendance: return "daily_attendance";
    case TollivanWhere::season_xmas_gift: return "season_xmas_gift";
    case TollivanWhere::continue_popup: return "continue_popup";
    case TollivanWhere::package_info: return "package_info";
    case TollivanWhere::daily: return "daily";
    case TollivanWhere::daily_reward: return "daily_reward";
    case TollivanWhere::playscene: return "playscene";
    case TollivanWhere::time: return "time";
    case TollivanWhere::star: return "star";
    case TollivanWhere::pipe: return "pipe";
    case TollivanWhere::coinboxad: return "coinboxad";
  }
  return "";
}

std::string& TollivanLogger::packageInfoCache() { return LoggerState().packageInfoCache; }

void TollivanLogger::SendLog(TollivanStatus status, TollivanWhere where, const std::string& itemName, int itemCount,
                             float itemPrice, bool isNewTransaction) {
  auto& state = LoggerState();
  // Passing true and then false gives two records the same id, which ties the parts of one
  // transaction together. The first call gets an id even when it passes false.
  if (isNewTransaction || state.transactionId.empty()) state.transactionId = foundation::NewGuid();
  // The cached text must be set before a package_info record is sent, as it replaces the
  // enumerator's own name.
  const std::string place = where == TollivanWhere::package_info ? state.packageInfoCache : ToString(where);
  // Renamed for the record only; the wallet lookup below still needs the original name.
  const std::string item = itemName == "blockcoin" ? "coin" : itemName;
  // Even the largest int times the largest float takes 48 digits, so with sign, point, three
  // decimals and terminator it fits in 64 characters. A count of 3 at 0.99 gives "2.970".
  char value[64];
  std::snprintf(value, sizeof value, "%.3f", static_cast<double>(itemCount) * static_cast<double>(itemPrice));
  std::string held;
  if (ZarnPlatform::Store::Wallet::IsValid() && ZarnPlatform::Store::Wallet::Get(itemName))
    held = std::to_string(ZarnPlatform::Store::Wallet::GetItemCount(itemName));
  // The order is the record's format: a value that is unknown stays as an empty text so that later
  // ones keep their positions.
  const std::vector<std::string> values = {state.transactionId,
                                           ToString(status),
                                           place,
                                           ZarnModule::CommonLog::TollivanStage::StageName(),
                                           item,
                                           std::to_string(itemCount),
                                           value,
                                           held,
                                           ""};
  std::vector<AnalyticsValue> sent(values.begin(), values.end());
  AnalyticsHelper::LogEvent("Tollivan", sent);
  std::string line = "Tollivan Custom Log";
  for (const auto& v : values) line += " | " + v;
  ZarnPlatform::Diagnostics::Debugger::Debug(line);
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
  // tolower is undefined for negative values, hence the cast to unsigned char. Only this copy is
  // lowered; the record keeps the item's own spelling.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // 2 of "Hint_A" give 39.6, while 100 of "coin" give -100.
  const float value = lower.find("hint") != std::string::npos ? static_cast<float>(quantity) * 19.8f
                                                              : -static_cast<float>(quantity);
  AnalyticsHelper::LogEvent("Economy", {std::string(FromName(from)), item, static_cast<int>(logType), value});
}
