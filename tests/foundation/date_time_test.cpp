/*
 * Pins down how DateTime values turn into text and back, how the current time follows the engine
 * clock, and where conversion to wall time stops being exact. The table tests format or parse each
 * row and then convert it back, so a single row checks both directions. The invariant calls need
 * an exact format, while Parse takes a culture and accepts several forms. Reading the current time
 * needs a live World, whose clock supplies both the UTC instant and the zone offset.
 */
#include "foundation/util/date_time.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace {

using foundation::Culture;
using foundation::DateTime;
using foundation::DateTimeKind;

// Dereferences the result of FromParts unchecked, so callers must pass parts that form a real date
// and time.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

TEST(DateTime, InvariantFixedFormsRoundTrip) {
  const DateTime t = At(2026, 3, 7, 14, 5, 9);
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2026-03-07 14:05:09"},
      {"yyyy/MM/dd", "2026/03/07"},
      {"yyyyMM", "202603"},
      {"yyyy-MM-dd", "2026-03-07"},
      {"G", "03/07/2026 14:05:09"},
      {"yyyy-MM-dd HH:mm:ss 'GMT'", "2026-03-07 14:05:09 GMT"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(foundation::FormatInvariant(t, c.format), c.text) << c.format;
    auto back = foundation::ParseExactInvariant(c.text, c.format);
    ASSERT_TRUE(back) << c.format;
    // Compares text rather than DateTime values, because short forms lose detail: 202603 cannot
    // give back the 7th at 14:05:09.
    EXPECT_EQ(foundation::FormatInvariant(*back, c.format), c.text);
  }
  EXPECT_EQ(foundation::FormatInvariant(At(2026, 1, 2, 0, 0, 0), "h:mm tt M/d/yy"), "12:00 AM 1/2/26");
}

TEST(DateTime, ExactParseRejectsAnyMismatch) {
  // The rows break one rule each: a missing leading zero, missing seconds, a space at either end,
  // a day, month or hour out of range, empty text and another field order.
  const char* bad[] = {"2026-3-07 14:05:09", "2026-03-07 14:05", "2026-03-07 14:05:09 ", " 2026-03-07 14:05:09",
                       "2026-02-30 00:00:00", "2026-13-01 00:00:00", "2026-03-07 24:00:00", "", "12/25/2026 10:00:00"};
  for (auto* text : bad) EXPECT_FALSE(foundation::ParseExactInvariant(text, "yyyy-MM-dd HH:mm:ss")) << text;
  EXPECT_TRUE(foundation::ParseExactInvariant("2024-02-29 23:59:59", "yyyy-MM-dd HH:mm:ss"));
}

TEST(DateTime, CultureFormsAndThaiBuddhistYear) {
  const DateTime t = At(2026, 12, 25, 15, 4, 5);
  struct Case {
    const char* culture;
    const char* general;
  } cases[] = {
      {"en-US", "12/25/2026 3:04:05 PM"}, {"en-GB", "25/12/2026 15:04:05"}, {"ko-KR", "2026-12-25 오후 3:04:05"},
      {"ja-JP", "2026/12/25 15:04:05"},   {"th-TH", "25/12/2569 15:04:05"}, {"de-DE", "25.12.2026 15:04:05"},
      {"", "12/25/2026 15:04:05"},
  };
  // Parsing under the same culture must undo the year shift as well as the field order: 25/12/2569
  // in th-TH comes back as 25 December 2026.
  for (auto& c : cases) {
    const Culture& culture = Culture::Get(c.culture);
    EXPECT_EQ(t.ToString("G", culture), c.general) << c.culture;
    auto back = foundation::Parse(c.general, culture);
    ASSERT_TRUE(back) << c.culture;
    EXPECT_EQ(*back, t) << c.culture;
  }
  // The Thai year runs 543 ahead, and an explicit yyyy pattern follows it too.
  EXPECT_EQ(t.ToString("yyyy-MM-dd", Culture::Get("th-TH")), "2569-12-25");
  EXPECT_EQ(t.ToString("yyyy-MM-dd", Culture::Get("ar-SA")), "2026-12-25") << "Gregorian outside Thai";
  EXPECT_EQ(Culture::Get("en").name, "en-US") << "a language alone finds its culture";
}

TEST(DateTime, GeneralParseReadsCultureAndIsoForms) {
  const Culture& us = Culture::Get("en-US");
  EXPECT_EQ(foundation::Parse("12/25/2026 3:04 PM", us), At(2026, 12, 25, 15, 4, 0));
  EXPECT_EQ(foundation::Parse("12/25/2026", us), At(2026, 12, 25));
  EXPECT_EQ(foundation::Parse("2026-12-25 15:04:05", us), At(2026, 12, 25, 15, 4, 5));
  EXPECT_EQ(foundation::Parse("  2026-12-25T15:04:05 ", us), At(2026, 12, 25, 15, 4, 5));
  EXPECT_EQ(foundation::Parse("12/25/2026 12:00:00 AM", us), At(2026, 12, 25, 0, 0, 0));
  // There is no month 25, and the parser must fail here instead of quietly trying the day first.
  EXPECT_FALSE(foundation::Parse("25/12/2026", us));
  EXPECT_FALSE(foundation::Parse("yesterday", us));
  EXPECT_FALSE(foundation::Parse("", us));
}

TEST(DateTime, NowComesFromTheWorldClockAndZone) {
  engine::World world;
  // 23:30 UTC plus 540 minutes is 08:30 on the next day, which carries the change through day,
  // month and year. Today must follow the local date, not the UTC one.
  world.clock().SetUtcNow(At(2026, 12, 31, 23, 30, 0).ToWallTime());
  world.clock().SetUtcOffsetMinutes(9 * 60);
  const DateTime utc = DateTime::UtcNow(), local = DateTime::Now();
  EXPECT_EQ(utc.kind, DateTimeKind::Utc);
  EXPECT_EQ(foundation::FormatInvariant(utc, "yyyy-MM-dd HH:mm:ss"), "2026-12-31 23:30:00");
  EXPECT_EQ(foundation::FormatInvariant(local, "yyyy-MM-dd HH:mm:ss"), "2027-01-01 08:30:00");
  EXPECT_EQ(local.ToUniversalTime(), utc);
  EXPECT_EQ(utc.ToLocalTime(), local);
  EXPECT_EQ(DateTime::Today(), At(2027, 1, 1));

  engine::Application::Settings().cultureName = "th-TH";
  EXPECT_EQ(Culture::Current().name, "th-TH");
  // Without a culture argument ToString uses the current one, so 2027 prints as 2027 + 543.
  EXPECT_EQ(local.ToString("yyyy"), "2570");
}

}  // namespace

TEST(DateTime, WallTimeStopsAtTheEndsOfTheClocksRange) {
  const struct {
    DateTime t;
    bool inRange;
  } cases[] = {
      {At(1970, 1, 1), true},         {At(2262, 4, 11), true},               {At(1677, 9, 22), true},
      {At(2262, 4, 12), false},       {At(9999, 12, 31, 23, 59, 59), false}, {At(1677, 9, 21), false},
      {DateTime::MinValue(), false}, {DateTime::MaxValue(), false},          {DateTime{INT64_MIN}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t.ticks);
    const auto back = DateTime::FromWallTime(c.t.ToWallTime(), DateTimeKind::Utc);
    // The bounds are those of a signed 64-bit count of nanoseconds from 1970. A value beyond them
    // must come back changed but still in 1677 or 2262, so it stops at an end of the range and
    // does not wrap to an unrelated year.
    if (c.inRange) EXPECT_EQ(back.ticks, c.t.ticks);
    else EXPECT_TRUE(back.ticks != c.t.ticks && (back.Year() == 1677 || back.Year() == 2262)) << back.Year();
  }
}
