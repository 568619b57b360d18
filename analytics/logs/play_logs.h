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

enum class TollivanStatus : int { Use = 0, Earn = 1, Earn_ad = 2 };
// Places of the wallet transaction log; the ones after daily have no fixed number yet.
enum class TollivanWhere : int {
  clear = 9,
  quest = 12,
  daily_attendance = 14,
  season_xmas_gift = 21,
  continue_popup = 25,
  package_info = 26,
  daily = 27,
  daily_reward,
  playscene,
  time,
  star,
  pipe,
  coinboxad,
};
const char* ToString(TollivanStatus status);
const char* ToString(TollivanWhere where);

class TollivanLogger {
 public:
  // The place text of the wallet transaction log for the place package_info.
  static std::string& packageInfoCache();
  // The wallet transaction record "Tollivan": [transaction id (a new one when asked, else the
  // last one), status, place, stage name, item ("blockcoin" as "coin"), count, count x unit
  // price with three decimals, the wallet's count now ("" for an item outside the catalogue),
  // ""]. Screens call it beside their wallet changes.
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
