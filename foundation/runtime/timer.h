#pragma once
// A countdown to a local date-time, and timers kept by key in the preference store.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/clock.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Core {

class Timer {
 public:
  using DateTime = engine::Clock::WallTime;  // local time of the world clock

  explicit Timer(DateTime dest) : destTime(dest) {}
  void Init(DateTime dest) { destTime = dest; }

  DateTime DestTime() const { return destTime; }
  // "yyyy/MM/dd HH:mm:ss".
  std::string DestTimeString() const;
  bool IsDone() const;
  // Negative once passed.
  foundation::TimeSpan Span() const;
  // "hh:mm:ss" from the hours, minutes and seconds components (days are dropped).
  std::string Display() const { return DisplayByFormat("{0:d2}:{1:d2}:{2:d2}"); }
  std::string DisplayByFormat(const std::string& format) const;

  // The text form of DestTimeString, or none when the text is not of that form.
  static std::optional<DateTime> Parse(const std::string& text);

 private:
  DateTime destTime;
};

class TimerManager {
 public:
  static void SetTimer(const std::string& key, Timer::DateTime dest);
  static void SaveTimer(const std::string& key, const Timer& timer);
  // The cached timer, else the stored one (not cached), else none.
  static std::shared_ptr<Timer> GetTimer(const std::string& key);
  static std::shared_ptr<Timer> LoadTimer(const std::string& key);
};

}  // namespace ZarnPlatform::Core
