#pragma once
// The three wake-up notifications of the first days, and every configured schedule. Least
// form: nothing is scheduled on the desktop; only the registered mark is kept.
class WakeUpPush {
 public:
  static constexpr const char* RegisteredKey = "wakeUpRegistered";
  static bool HasRegistered();
  static void Register();
  static void Refresh() {}
  static void UnRegisterAll();
};

class PushManager {
 public:
  static void RegisterAll() {}
  static void UnRegisterAll() {}
};
