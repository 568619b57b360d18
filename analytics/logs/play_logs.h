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

class TollivanLogger {
 public:
  // The place text of the wallet transaction log for the place package_info.
  static std::string& packageInfoCache();
};
