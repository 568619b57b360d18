/*
 * Converts between tick counts, calendar fields and text, using the patterns and separators of a
 * Culture. Formatting expands a one-letter standard format into a custom pattern, then walks that
 * pattern run by run. Parsing walks the same pattern language against the text, collects raw
 * fields in a Parsed, and lets Build settle the year, the 12-hour clock and the range checks.
 * Calendar arithmetic goes through day counts relative to 1970-01-01, while ticks start at
 * 0001-01-01. Current time, zone offset and culture name come from the current world; without one,
 * the system clock, zero and "en-US" stand in.
 */
#include "foundation/util/date_time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace foundation {

namespace {

// 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

// Days since 1970-01-01 of a Gregorian date (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the year's very end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The five months March to July have 153 days, which gives each month's start without a table:
  // March 1 is day 0 and January 1 is day 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days; 719468 is the day count from 0000-03-01 to 1970-01-01, so
  // that date gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  unsigned month, day;
};

// The inverse of DaysFromCivil: it peels off the 400-year era, then the year within it, then the
// March-based month.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The correction terms cancel the leap days before the division by 365, so the last day of a
  // leap year does not spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}

// Whole days since 0001-01-01 less 719162, the days up to 1970-01-01. The division rounds toward
// zero, so this holds for ticks of zero or more.
Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / DateTime::kTicksPerDay - kUnixEpochTicks / DateTime::kTicksPerDay); }

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

int ZoneOffsetMinutes() {
  auto* w = engine::World::CurrentOrNull();
  return w ? w->clock().utcOffsetMinutes() : 0;
}

Culture MakeCulture(std::string name, std::string date, std::string longTime, std::string shortTime,
                    std::string am = "AM", std::string pm = "PM", std::string dateSep = "/", int yearOffset = 0) {
  Culture c;
  c.name = std::move(name);
  c.shortDatePattern = std::move(date);
  c.longTimePattern = std::move(longTime);
  c.shortTimePattern = std::move(shortTime);
  c.amDesignator = std::move(am);
  c.pmDesignator = std::move(pm);
  c.dateSeparator = std::move(dateSep);
  c.yearOffset = yearOffset;
  return c;
}

// Order matters: Get falls back to the first entry of a language, so "en-AU" gets en-US and
// "zh-HK" gets zh-CN. The vector never changes once built, which keeps references into it valid.
const std::vector<Culture>& KnownCultures() {
  static const std::vector<Culture> cultures = {
      MakeCulture("en-US", "M/d/yyyy", "h:mm:ss tt", "h:mm tt"),
      MakeCulture("en-GB", "dd/MM/yyyy", "HH:mm:ss", "HH:mm", "am", "pm"),
      MakeCulture("ko-KR", "yyyy-MM-dd", "tt h:mm:ss", "tt h:mm", "오전", "오후", "-"),
      MakeCulture("ja-JP", "yyyy/MM/dd", "H:mm:ss", "H:mm", "午前", "午後"),
      MakeCulture("zh-CN", "yyyy/M/d", "H:mm:ss", "H:mm", "上午", "下午"),
      MakeCulture("zh-TW", "yyyy/M/d", "tt hh:mm:ss", "tt hh:mm", "上午", "下午"),
      MakeCulture("th-TH", "d/M/yyyy", "H:mm:ss", "H:mm", "AM", "PM", "/", 543),
      MakeCulture("de-DE", "dd.MM.yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", "."),
      MakeCulture("fr-FR", "dd/MM/yyyy", "HH:mm:ss", "HH:mm"),
      MakeCulture("es-ES", "dd/MM/yyyy", "H:mm:ss", "H:mm", "a. m.", "p. m."),
      MakeCulture("ar-SA", "dd/MM/yyyy", "hh:mm:ss tt", "hh:mm tt", "ص", "م"),
      MakeCulture("ps-AF", "yyyy/M/d", "H:mm:ss", "H:mm", "غ.م.", "غ.و."),
      MakeCulture("ru-RU", "dd.MM.yyyy", "H:mm:ss", "H:mm", "AM", "PM", "."),
      MakeCulture("pt-BR", "dd/MM/yyyy", "HH:mm:ss", "HH:mm"),
  };
  return cultures;
}

// --- formatting ----------------------------------------------------------------------------

std::string Pad(int64_t v, int width) {
  // The sign is not counted in the width: -5 at width 2 gives "-05".
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width - static_cast<int>(s.size())), '0');
  return v < 0 ? "-" + s : s;
}

size_t RunLength(std::string_view f, size_t i) {
  size_t n = 1;
  while (i + n < f.size() && f[i + n] == f[i]) ++n;
  return n;
}

std::string ExpandStandard(std::string_view format, const Culture& c) {
  if (format.size() != 1) return std::string(format);
  switch (format[0]) {
    case 'd': return c.shortDatePattern;
    case 'T': return c.longTimePattern;
    case 't': return c.shortTimePattern;
    case 'G': return c.shortDatePattern + " " + c.longTimePattern;
    case 'g': return c.shortDatePattern + " " + c.shortTimePattern;
    // The quotes keep ":" literal, so the sortable form does not pick up a culture's time
    // separator.
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    default: return std::string(format);
  }
}

std::string FormatCustom(DateTime v, std::string_view f, const Culture& c) {
  const Civil civil = CivilOf(v.ticks);
  const int year = civil.year + c.yearOffset;
  std::string out;
  for (size_t i = 0; i < f.size();) {
    const char ch = f[i];
    const size_t n = RunLength(f, i);
    switch (ch) {
      case 'y':
        // One or two letters keep the last two digits: 2005 gives "5" for y and "05" for yy. The
        // culture's offset is already in, so 2024 under th-TH gives "67".
        if (n <= 2) out += Pad(year % 100, static_cast<int>(n));
        else out += Pad(year, static_cast<int>(n));
        i += n;
        break;
      case 'M': out += Pad(civil.month, n >= 2 ? 2 : 1); i += n; break;
      case 'd': out += Pad(civil.day, n >= 2 ? 2 : 1); i += n; break;
      case 'H': out += Pad(v.Hour(), n >= 2 ? 2 : 1); i += n; break;
      case 'h': {
        int h = v.Hour() % 12;
        if (h == 0) h = 12;
        out += Pad(h, n >= 2 ? 2 : 1);
        i += n;
        break;
      }
      case 'm': out += Pad(v.Minute(), n >= 2 ? 2 : 1); i += n; break;
      case 's': out += Pad(v.Second(), n >= 2 ? 2 : 1); i += n; break;
      case 'f':
      case 'F': {
        const size_t digits = n > 7 ? 7 : n;
        // A second has 10,000,000 ticks, hence seven digits. They are cut, not rounded: 1,239,999
        // ticks under fff give "123".
        std::string frac = Pad(v.ticks % DateTime::kTicksPerSecond, 7).substr(0, digits);
        if (ch == 'F') {
          while (!frac.empty() && frac.back() == '0') frac.pop_back();
          // With F, a zero fraction also takes back the point before it, so "ss.FFF" at 5 seconds
          // gives "05".
          if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += frac;
        i += n;
        break;
      }
      case 't': {
        const std::string& d = v.Hour() < 12 ? c.amDesignator : c.pmDesignator;
        out += n == 1 ? d.substr(0, d.empty() ? 0 : 1) : d;
        i += n;
        break;
      }
      case '/': out += c.dateSeparator; ++i; break;
      case ':': out += c.timeSeparator; ++i; break;
      case '\'':
      case '"': {
        // A backslash inside quotes takes the next character literally. An unclosed quote runs to
        // the end of the pattern, and the outer loop then ends.
        size_t j = i + 1;
        while (j < f.size() && f[j] != ch) {
          if (f[j] == '\\' && j + 1 < f.size()) ++j;
          out += f[j++];
        }
        i = j + 1;
        break;
      }
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        break;
      // '%' prints nothing; it makes a lone specifier two characters long, so "%d" means the day
      // and not the standard short date.
      case '%': ++i; break;
      default: out += ch; ++i; break;
    }
  }
  return out;
}

// --- parsing -------------------------------------------------------------------------------

struct Parsed {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // ticks
  int hour12 = -1;       // set by h/hh
  int pm = -1;           // set by tt: 0 am, 1 pm
  bool twoDigitYear = false;
};

// Reads greedily up to maxDigits. On failure pos and out stay untouched; with minDigits 0 and no
// digit it succeeds with 0.
bool ReadDigits(std::string_view t, size_t& pos, size_t minDigits, size_t maxDigits, int64_t& out) {
  size_t n = 0;
  int64_t v = 0;
  while (pos + n < t.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(t[pos + n]))) {
    v = v * 10 + (t[pos + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  pos += n;
  out = v;
  return true;
}

bool MatchText(std::string_view t, size_t& pos, std::string_view want, bool ignoreCase) {
  // pos must not exceed the text's length, or the unsigned subtraction would wrap. An empty want
  // counts as no match.
  if (want.empty() || t.size() - pos < want.size()) return false;
  for (size_t k = 0; k < want.size(); ++k) {
    char a = t[pos + k], b = want[k];
    if (ignoreCase) {
      a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
      b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
    }
    if (a != b) return false;
  }
  pos += want.size();
  return true;
}

// Walks pattern and text side by side and fails at the first mismatch. p may then be half filled,
// so each attempt needs a fresh Parsed.
bool ParseCustom(std::string_view t, std::string_view f, const Culture& c, Parsed& p) {
  size_t pos = 0;
  for (size_t i = 0; i < f.size();) {
    const char ch = f[i];
    const size_t n = RunLength(f, i);
    int64_t v = 0;
    switch (ch) {
      case 'y':
        if (n <= 2) {
          // y takes one or two digits, yy exactly two, yyy three or four, and longer runs exactly
          // their length.
          if (!ReadDigits(t, pos, n == 1 ? 1 : 2, 2, v)) return false;
          p.twoDigitYear = true;
        } else if (!ReadDigits(t, pos, n, n == 3 ? 4 : n, v)) {
          return false;
        }
        p.year = static_cast<int>(v);
        i += n;
        break;
      case 'M':
      case 'd':
      case 'H':
      case 'h':
      case 'm':
      case 's': {
        // One letter accepts one or two digits, two letters demand two. Ranges are left to Build,
        // so month 13 gets through here.
        if (n > 2 || !ReadDigits(t, pos, n, 2, v)) return false;
        const int iv = static_cast<int>(v);
        if (ch == 'M') p.month = iv;
        else if (ch == 'd') p.day = iv;
        else if (ch == 'H') p.hour = iv;
        else if (ch == 'h') p.hour12 = iv;
        else if (ch == 'm') p.minute = iv;
        else p.second = iv;
        i += n;
        break;
      }
      case 'f':
      case 'F': {
        if (n > 7) return false;
        const size_t start = pos;
        if (!ReadDigits(t, pos, ch == 'f' ? n : 0, n, v)) return false;
        // Scales the digits read to ticks: "25" under ff becomes 2,500,000, a quarter of a second.
        for (size_t k = pos - start; k < 7; ++k) v *= 10;
        p.fraction = v;
        i += n;
        break;
      }
      case 't': {
        const std::string am = n == 1 ? c.amDesignator.substr(0, 1) : c.amDesignator;
        const std::string pm = n == 1 ? c.pmDesignator.substr(0, 1) : c.pmDesignator;
        if (MatchText(t, pos, am, true)) p.pm = 0;
        else if (MatchText(t, pos, pm, true)) p.pm = 1;
        else return false;
        i += n;
        break;
      }
      case '/':
        if (!MatchText(t, pos, c.dateSeparator, false)) return false;
        ++i;
        break;
      case ':':
        if (!MatchText(t, pos, c.timeSeparator, false)) return false;
        ++i;
        break;
      case '\'':
      case '"': {
        size_t j = i + 1;
        std::string lit;
        while (j < f.size() && f[j] != ch) {
          if (f[j] == '\\' && j + 1 < f.size()) ++j;
          lit += f[j++];
        }
        if (!lit.empty() && !MatchText(t, pos, lit, false)) return false;
        i = j + 1;
        break;
      }
      case '\\':
        if (i + 1 >= f.size() || pos >= t.size() || t[pos] != f[i + 1]) return false;
        ++pos;
        i += 2;
        break;
      case '%': ++i; break;
      default:
        if (pos >= t.size() || t[pos] != ch) return false;
        ++pos;
        ++i;
        break;
    }
  }
  // Leftover text is a mismatch; this is what stops a date-only pattern from accepting a text that
  // also has a time.
  return pos == t.size();
}

std::optional<DateTime> Build(const Parsed& in, const Culture& c, DateTimeKind kind) {
  Parsed p = in;
  // Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950, with no culture offset. Longer
  // years are in the culture's era, so 2567 under th-TH gives 2024.
  if (p.twoDigitYear) p.year += p.year <= 49 ? 2000 : 1900;
  else p.year -= c.yearOffset;
  if (p.hour12 >= 0) {
    if (p.hour12 < 1 || p.hour12 > 12) return std::nullopt;
    // 12 wraps to 0 before the PM half-day is added: 12 AM is hour 0, 12 PM is 12, 1 PM is 13.
    // Without a designator the hour counts as AM.
    p.hour = p.hour12 % 12 + (p.pm == 1 ? 12 : 0);
  } else if (p.pm == 1 && p.hour < 12) {
    p.hour += 12;
  } else if (p.pm == 0 && p.hour == 12) {
    p.hour = 0;
  }
  auto dt = DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, 0, kind);
  if (!dt) return std::nullopt;
  // The fraction is added in ticks because FromParts takes only milliseconds. Being less than a
  // second, it cannot carry into the next one.
  dt->ticks += p.fraction;
  return dt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The pattern with each numeric field loosened to its one-letter form (1 or 2 digits).
std::string Loosen(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const char ch = pattern[i];
    const size_t n = RunLength(pattern, i);
    // Two-letter fields would demand two digits, so "dd/MM/yyyy" becomes "d/M/yyyy" and also reads
    // "1/5/2024". yyyy and tt pass unchanged.
    if ((ch == 'M' || ch == 'd' || ch == 'H' || ch == 'h' || ch == 'm' || ch == 's') && n == 2) {
      out += ch;
      i += n;
    } else {
      out.append(pattern.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string To24Hours(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == 't') continue;
    out += pattern[i] == 'h' ? 'H' : pattern[i];
  }
  // Dropping tt leaves a blank at one end: "tt h:mm" becomes " H:mm", then "H:mm". The view points
  // into out, so it is copied before returning.
  std::string_view trimmed = Trim(out);
  return std::string(trimmed);
}

}  // namespace

const Culture& Culture::Invariant() {
  static const Culture invariant = MakeCulture("", "MM/dd/yyyy", "HH:mm:ss", "HH:mm");
  return invariant;
}

const Culture& Culture::Get(std::string_view name) {
  if (name.empty()) return Invariant();
  for (auto& c : KnownCultures())
    if (c.name == name) return c;
  const std::string_view lang = name.substr(0, name.find('-'));
  for (auto& c : KnownCultures())
    if (std::string_view(c.name).substr(0, c.name.find('-')) == lang) return c;
  // Unknown culture: invariant patterns under its own name, kept for the process.
  static std::mutex mutex;
  static std::map<std::string, Culture, std::less<>> made;
  // One lock spans lookup and insertion, so two threads cannot both add a name. Map entries keep
  // their address and none is removed, so the returned reference outlives the lock.
  std::lock_guard lock(mutex);
  auto it = made.find(name);
  if (it == made.end()) {
    Culture c = Invariant();
    c.name = std::string(name);
    it = made.emplace(std::string(name), std::move(c)).first;
  }
  return it->second;
}

const Culture& Culture::Current() {
  auto* w = engine::World::CurrentOrNull();
  return Get(w ? w->Service<engine::ApplicationSettings>().cultureName : std::string("en-US"));
}

DateTime DateTime::MaxValue() { return {kMaxTicks, DateTimeKind::Unspecified}; }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  // The tests run left to right, so DaysInMonth sees only a valid year and a month that fits its
  // table.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                       kUnixEpochTicks / kTicksPerDay;
  const int64_t ticks = days * kTicksPerDay + ((hour * 60LL + minute) * 60 + second) * kTicksPerSecond +
                        millisecond * 10'000LL;
  return DateTime{ticks, kind};
}

DateTime DateTime::FromWallTime(engine::Clock::WallTime t, DateTimeKind kind) {
  // Converted to nanoseconds first, so that dividing by 100 gives ticks whatever unit the clock
  // uses; a part below 100 ns is dropped.
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  return {kUnixEpochTicks + since / 100, kind};
}

namespace {
// The wall clock's range in ticks since the Unix epoch (100 ns each).
constexpr int64_t kWallTicksMax = std::numeric_limits<int64_t>::max() / 100;
// Both divisions round toward zero, so a clamped value times 100 still fits in 64 bits.
constexpr int64_t kWallTicksMin = std::numeric_limits<int64_t>::min() / 100;

// Ticks since the Unix epoch, within the wall clock's range.
int64_t WallTicks(int64_t ticks) {
  int64_t since = 0;
  // Ticks far below zero would overflow the subtraction; they give the low end.
  if (__builtin_sub_overflow(ticks, kUnixEpochTicks, &since)) return ticks < 0 ? kWallTicksMin : kWallTicksMax;
  return std::clamp(since, kWallTicksMin, kWallTicksMax);
}
}  // namespace

// The wall clock counts nanoseconds in 64 bits (1677-09-21 to 2262-04-11); a time outside that
// range gives the nearest end of it.
engine::Clock::WallTime DateTime::ToWallTime() const {
  const int64_t since = WallTicks(ticks);
  return engine::Clock::WallTime(
      std::chrono::duration_cast<engine::Clock::WallTime::duration>(std::chrono::nanoseconds(since * 100)));
}

DateTime DateTime::UtcNow() {
  auto* w = engine::World::CurrentOrNull();
  return FromWallTime(w ? w->clock().UtcNow() : std::chrono::system_clock::now(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  // The offset is the one the world's clock reports at the call, whatever date is converted. At
  // +540 minutes, 09:00 local becomes 00:00 UTC.
  return {ticks - ZoneOffsetMinutes() * 60 * kTicksPerSecond, DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  return {ticks + ZoneOffsetMinutes() * 60 * kTicksPerSecond, DateTimeKind::Local};
}

// Gregorian values: the culture's year offset is added only when formatting. Each call repeats the
// whole calendar conversion.
int DateTime::Year() const { return CivilOf(ticks).year; }
int DateTime::Month() const { return static_cast<int>(CivilOf(ticks).month); }
int DateTime::Day() const { return static_cast<int>(CivilOf(ticks).day); }

std::string DateTime::ToString() const { return FormatDateTime(*this, "G", Culture::Current()); }
std::string DateTime::ToString(std::string_view format) const {
  return FormatDateTime(*this, format, Culture::Current());
}
std::string DateTime::ToString(std::string_view format, const Culture& culture) const {
  return FormatDateTime(*this, format, culture);
}

std::string FormatDateTime(DateTime value, std::string_view format, const Culture& culture) {
  return FormatCustom(value, ExpandStandard(format, culture), culture);
}

std::optional<DateTime> ParseExact(std::string_view text, std::string_view format, const Culture& culture,
                                   DateTimeKind kind) {
  Parsed p;
  if (!ParseCustom(text, ExpandStandard(format, culture), culture, p)) return std::nullopt;
  return Build(p, culture, kind);
}

std::optional<DateTime> Parse(std::string_view raw, const Culture& culture) {
  const std::string_view text = Trim(raw);
  if (text.empty()) return std::nullopt;
  const std::string date = Loosen(culture.shortDatePattern);
  const std::string longTime = Loosen(culture.longTimePattern), shortTime = Loosen(culture.shortTimePattern);
  // The 24-hour variants accept what a 12-hour culture would not write: under en-US "5/1/2024
  // 13:30" fails the h forms and matches "M/d/yyyy H:m".
  std::vector<std::string> forms = {date + " " + longTime, date + " " + shortTime, date + " " + To24Hours(longTime),
                                    date + " " + To24Hours(shortTime), date};
  // ISO forms are read in every culture, with the Gregorian year.
  static const char* const iso[] = {"yyyy'-'M'-'d H':'m':'s", "yyyy'-'M'-'d'T'H':'m':'s", "yyyy'-'M'-'d H':'m",
                              "yyyy'-'M'-'d", "yyyy'/'M'/'d H':'m':'s", "yyyy'/'M'/'d"};
  for (auto& f : forms) {
    // A match that Build rejects, such as month 13, does not end the search; the next form starts
    // from fresh fields.
    Parsed p;
    if (ParseCustom(text, f, culture, p))
      if (auto dt = Build(p, culture, DateTimeKind::Unspecified)) return dt;
  }
  // Reached only when no culture form gave a date, so the culture's own reading of an ambiguous
  // text wins.
  for (const char* f : iso) {
    Parsed p;
    if (ParseCustom(text, f, Culture::Invariant(), p))
      if (auto dt = Build(p, Culture::Invariant(), DateTimeKind::Unspecified)) return dt;
  }
  return std::nullopt;
}

}  // namespace foundation
