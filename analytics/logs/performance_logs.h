#pragma once
// The per-day connection order, the scene-movement records "Performanceinfo" and the boot-time
// record "BootTime".
#include <string>

class PerformanceInfoLogger {
 public:
  static constexpr const char* ConnectionOrderKey = "PERFORMANCE_INFO_LOGGER_CONNECTION_ORDER";
  static constexpr const char* ConnectionOrderDateKey = "PERFORMANCE_INFO_LOGGER_CONNECTION_ORDER_DATE";
  enum class State : int { NONE = 0, ENTERED = 1, LEAVED = 2 };

  // After the first scene: 1 for the first start of a day, else one more; saved.
  static void Initialize();
  static int ConnectionOrder();

  // Enters at once.
  explicit PerformanceInfoLogger(std::string where);
  void Enter();
  void Leave();
  State state() const { return state_; }

 private:
  std::string where_;
  State state_ = State::NONE;
  double enteredAt_ = 0;
  int enteredFrame_ = 0;
};

class BootTimeLogger {
 public:
  static constexpr const char* BootTimeKey = "boottime";
  // Before the splash screen, when the terms are agreed: the first scene entered afterwards
  // sends "BootTime" [seconds since start, analytics session seconds] and stores the first.
  static void RegisterEvent();
};
