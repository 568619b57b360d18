#pragma once
// The play-side loggers that the level end and the wallet screens call.
#include <string>

// Milestone counters raised by play.
class ActionEventLogger {
 public:
  // "AEO_LEVEL" + 1, on every clear outside the daily puzzle.
  static void SendCompleteLevelLog();
  // "AEO_CONT" + 1, on a bought continue.
  static void SendContinueLog();
};

enum class TollivanStatus : int { Use = 0, Earn = 1, Earn_ad = 2, Earn_iap = 3, Buy = 4 };
// Places of the wallet transaction log.
enum class TollivanWhere : int {
  coinboxad = 0,
  initial = 1,
  shop = 2,
  mainscene = 3,
  packagescene = 4,
  levelscene = 5,
  playscene = 6,
  hint = 7,
  ready = 8,
  clear = 9,
  fail = 10,
  sync = 11,
  quest = 12,
  notification = 13,
  daily_attendance = 14,
  daily_reward = 15,
  continue_1 = 16,
  continue_2 = 17,
  continue_3 = 18,
  iap_removeads = 19,
  iap_packagelock = 20,
  season_xmas_gift = 21,
  time = 22,
  pipe = 23,
  star = 24,
  continue_popup = 25,
  package_info = 26,
  daily = 27,
};
const char* ToString(TollivanStatus status);
const char* ToString(TollivanWhere where);

class TollivanLogger {
 public:
  static constexpr const char* PurchaseCountKey = "Purchase_Count";
  // The place text of the wallet transaction log for the place package_info.
  static std::string& packageInfoCache();
  // The wallet transaction record "Tollivan": [transaction id (a new one when asked, else the
  // last one), status, place, level text, item ("blockcoin" as "coin"), count, count x unit
  // price with three decimals, the wallet's count now ("" for an item outside the catalogue),
  // purchase count (Buy and Earn_iap only)]. A Buy adds one "Earn_iap" record per reward of the
  // shop item. Screens call it beside their wallet changes.
  static void SendLog(TollivanStatus status, TollivanWhere where, const std::string& itemName, int itemCount,
                      float itemPrice, bool isNewTransaction);
};

// The economy record "Economy": [source name, item, kind as a number, value].
class EconomyLog {
 public:
  enum class LOG_FROM : int { CLEAR_DAILY_QUEST = 0, DAILY_REWARD = 1, CLEAR_SPECIAL_LV = 2, CHRISTMAS_EVENT = 3, ON_PLAYING = 4 };
  enum class LOG_TYPE : int { SUPPLY = 0, CONSUMPTION = 1 };
  static void SendEconomyLog(LOG_FROM from, LOG_TYPE logType, const std::string& item, int quantity);
};
