#pragma once
// Dates and times of the system: a date-time value in 100 ns ticks since 0001-01-01 with its
// kind (UTC, local, unspecified), the current time from the world clock, and culture-aware
// formatting and parsing. Stored dates use the invariant culture; the current culture (an
// engine setting) is used only where a text is shown or was written by older builds. The Thai
// culture counts years in the Buddhist era; every other culture uses the Gregorian calendar.
//
// Custom format specifiers: yyyy yyy yy y, MM M, dd d, HH H, hh h, mm m, ss s, f.. (up to 7),
// tt t, "/" (date separator), ":" (time separator), 'quoted' and "quoted" literals, \c.
// A one-letter format is a standard one: d (short date), T (long time), t (short time),
// G (short date and long time), g (short date and short time), s (sortable).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/clock.h"
#include "foundation/util/format.h"

namespace foundation {

enum class DateTimeKind { Unspecified, Utc, Local };

struct Culture {
  std::string name;  // "" is the invariant culture
  std::string shortDatePattern;
  std::string longTimePattern;
  std::string shortTimePattern;
  std::string amDesignator, pmDesignator;
  std::string dateSeparator = "/", timeSeparator = ":";
  int yearOffset = 0;  // Thai Buddhist era: 543

  static const Culture& Invariant();
  // The engine's current culture setting; an unknown name falls back to its language, then to
  // the invariant patterns under that name.
  static const Culture& Current();
  static const Culture& Get(std::string_view name);
};

struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static DateTime MinValue() { return {}; }
  static DateTime MaxValue();
  // Calendar date (Gregorian); none when a part is out of range.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromWallTime(engine::Clock::WallTime t, DateTimeKind kind);

  // Current time from the current world's clock (UTC and local with the world's zone offset).
  static DateTime Now();
  static DateTime UtcNow();
  static DateTime Today() { return Now().Date(); }

  engine::Clock::WallTime ToWallTime() const;  // reads the ticks as UTC
  // Local is UTC + the world's zone offset. Unspecified counts as local for ToUniversalTime and
  // as UTC for ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  DateTime WithKind(DateTimeKind k) const { return {ticks, k}; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks / (kTicksPerSecond * 3600) % 24); }
  int Minute() const { return static_cast<int>(ticks / (kTicksPerSecond * 60) % 60); }
  int Second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks / 10'000 % 1000); }
  int DayOfWeek() const { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }  // Sunday 0
  DateTime Date() const { return {ticks - ticks % kTicksPerDay, kind}; }

  DateTime Add(TimeSpan span) const { return {ticks + span.ticks, kind}; }
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
  DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }
  friend TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks - b.ticks}; }
  friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

  // Current culture: the general form ("G") and a given format.
  std::string ToString() const;
  std::string ToString(std::string_view format) const;
  std::string ToString(std::string_view format, const Culture& culture) const;
};

// Formats (custom or standard) under a culture.
std::string FormatDateTime(DateTime value, std::string_view format, const Culture& culture);
inline std::string FormatInvariant(DateTime value, std::string_view format) {
  return FormatDateTime(value, format, Culture::Invariant());
}

// Exact parse: the whole text must match the format under the culture (no white-space slack).
// The result has the given kind.
std::optional<DateTime> ParseExact(std::string_view text, std::string_view format, const Culture& culture,
                                   DateTimeKind kind = DateTimeKind::Unspecified);
inline std::optional<DateTime> ParseExactInvariant(std::string_view text, std::string_view format,
                                                   DateTimeKind kind = DateTimeKind::Unspecified) {
  return ParseExact(text, format, Culture::Invariant(), kind);
}

// General parse of a date-time text as a culture writes it: the culture's date forms with
// or without a time (long or short, 12 or 24 hours), and the ISO forms "yyyy-MM-dd[ HH:mm:ss]",
// "yyyy-MM-ddTHH:mm:ss" and "yyyy/MM/dd[ HH:mm:ss]". Leading and trailing blanks are ignored.
std::optional<DateTime> Parse(std::string_view text, const Culture& culture);

// The fixed forms used for stored dates.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kDateFormat = "yyyy-MM-dd";
inline constexpr const char* kSlashDateFormat = "yyyy/MM/dd";
inline constexpr const char* kMonthFormat = "yyyyMM";

}  // namespace foundation
