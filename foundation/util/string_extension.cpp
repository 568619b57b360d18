/*
 * Hashes text, expands index queries such as "1,3-5" into numbers, stores an optional prefix and
 * postfix per world, and formats time spans. ToVector splits at commas and tries each piece first
 * as a number, then as a range; a piece that is neither is logged and skipped, while the rest
 * still counts. The StringWrapper calls all work on the same Optionals service.
 */
#include "foundation/util/string_extension.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ZarnModule::Utility {

namespace {

// UTF-16 code units of UTF-8 text; a malformed byte counts as U+FFFD.
std::vector<uint16_t> Utf16Units(std::string_view s) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) cp = b;
    else if ((b >> 5) == 0x6) len = 2, cp = b & 0x1F;
    else if ((b >> 4) == 0xE) len = 3, cp = b & 0x0F;
    else if ((b >> 3) == 0x1E) len = 4, cp = b & 0x07;
    else len = 0;
    // A byte that cannot start a sequence, or a sequence cut off by the end of the text, gives one
    // U+FFFD and advances by one byte, so decoding resumes at the next one.
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (cp >= 0x10000) {
      // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, which splits into
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
    i += len;
  }
  return out;
}

// Integer text as the int32 parser takes it: blanks around, an optional sign, digits.
std::optional<int32_t> ParseInt(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Fails on values outside int32_t and on leftover text, as in "12x".
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty parts are kept: "3-" gives "3" and "", and ToVector reads the empty part as an open end.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

struct Optionals {
  std::optional<std::string> prefix, postfix;
};
Optionals& Wrapper() { return engine::World::Current().Service<Optionals>(); }

}  // namespace

// Works on UTF-16 units, not bytes, and wraps modulo 2^64. "a" gives 5381 * 33 + 97 = 177670.
uint64_t StringExtension::Hash(std::string_view text) {
  uint64_t h = 5381;
  for (uint16_t c : Utf16Units(text)) h = h * 33 + c;
  return h;
}

std::vector<int32_t> StringExtension::IndexQuery::ToVector() const {
  std::vector<int32_t> out;
  for (const std::string& piece : Split(query_, ',')) {
    if (piece.empty()) continue;
    // Tried before splitting at the hyphen, so "-5" is the number minus five and not a range up to
    // 5. Single numbers are not checked against min_ and max_.
    if (auto n = ParseInt(piece)) {
      out.push_back(*n);
      continue;
    }
    auto ends = Split(piece, '-');
    bool ok = true;
    std::optional<int32_t> a, b;
    if (ends.size() != 2) {
      engine::Log::Info("나눠진 부분이 하이픈으로 연결되어 있지 않습니다: " + piece);
      ok = false;
    } else {
      // An open end takes its bound: with min_ 1 and max_ 5, "4-" gives 4, 5 and "-" gives 1 to 5.
      a = ends[0].empty() ? std::optional<int32_t>(min_) : ParseInt(ends[0]);
      b = ends[1].empty() ? std::optional<int32_t>(max_) : ParseInt(ends[1]);
      if (!a) {
        engine::Log::Info("하이픈 앞을 숫자로 변환할 수 없습니다: " + piece + " -> " + ends[0]);
        ok = false;
      } else if (!b) {
        engine::Log::Info("하이픈 뒤를 숫자로 변환할 수 없습니다: " + piece + " -> " + ends[1]);
        ok = false;
      } else if (*a > *b) {
        engine::Log::Info("시작 숫자가 뒤 숫자보다 큽니다. " + piece);
        ok = false;
      }
    }
    if (!ok) {
      engine::Log::Info(piece + "은 변환할 수 없습니다.");
      continue;
    }
    // A 64-bit counter can step past an end of 2147483647, where an int32_t would overflow before
    // the loop stops.
    for (int64_t i = *a; i <= *b; ++i) out.push_back(static_cast<int32_t>(i));
  }
  return out;
}

const std::optional<std::string>& StringWrapper::Prefix() { return Wrapper().prefix; }
void StringWrapper::SetPrefix(std::optional<std::string> v) { Wrapper().prefix = std::move(v); }
const std::optional<std::string>& StringWrapper::Postfix() { return Wrapper().postfix; }
void StringWrapper::SetPostfix(std::optional<std::string> v) { Wrapper().postfix = std::move(v); }
void StringWrapper::Reset() { Wrapper() = {}; }

std::string TimeSpanExtension::ToPrettyString(foundation::TimeSpan span) {
  const double days = span.TotalDays();
  // Strictly more than one day: 36 hours gives "1 days", while exactly 24 hours falls through and
  // prints as 24:00:00.
  if (days > 1.0) return foundation::Format("{0} days", static_cast<int64_t>(std::trunc(days)));
  const auto hours = static_cast<int64_t>(std::trunc(span.TotalSeconds() / 3600));
  const int64_t minutes = span.ticks / (foundation::TimeSpan::kTicksPerSecond * 60) % 60;
  const int64_t seconds = span.ticks / foundation::TimeSpan::kTicksPerSecond % 60;
  return foundation::Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, seconds);
}

}  // namespace ZarnModule::Utility
