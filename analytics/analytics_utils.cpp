/*
 * Checks and cleans analytics names, reads and writes URI queries, and measures and cuts UTF-8
 * text in UTF-16 units. Utf16Length and SplitAtUnits walk the bytes by the same rule, and the
 * splitting, name cleaning and truncation build on them. Nothing here keeps state; only ForLog
 * reads outside data, the Firebase device token.
 */
#include "analytics/analytics_utils.h"

#include <algorithm>
#include <cstdint>

#include "foundation/network/firebase_initializer.h"

namespace analytics_text {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Bytes from 0xF8 up fail the test above and land here, where they count as a single stray byte.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

int Utf16Length(const std::string& utf8) {
  int units = 0;
  for (size_t i = 0; i < utf8.size();) {
    // The length is capped at the bytes left, so a sequence cut off at the end of the text cannot
    // move the index past it.
    const size_t len = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    // A four-byte sequence is a surrogate pair in UTF-16 and counts two; shorter ones count one. A
    // letter plus one such character gives 3.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

std::pair<std::string, std::string> SplitAtUnits(const std::string& utf8, int units) {
  size_t i = 0;
  int taken = 0;
  while (i < utf8.size()) {
    const size_t len = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const int cost = len == 4 ? 2 : 1;
    // Stops before a character that would pass the limit, so no sequence is cut. With one unit
    // left, a four-byte character goes whole into the rest, and head plus rest is always the
    // input.
    if (taken + cost > units) break;
    taken += cost;
    i += len;
  }
  return {utf8.substr(0, i), utf8.substr(i)};
}

std::vector<std::string> SplitByParts(const std::string& str, int partLen) {
  std::vector<std::string> parts;
  // Also keeps the division below from dividing by zero.
  if (partLen <= 0) return {str};
  std::string rest = str;
  // A length that divides evenly still gets the extra part: 128 units at 64 give 64, 64 and an
  // empty one, and an empty text gives one empty part.
  const int count = analytics_text::Utf16Length(str) / partLen + 1;
  for (int i = 0; i < count; ++i) {
    // The last part takes whatever is left without cutting, so no text is lost.
    if (i == count - 1) {
      parts.push_back(rest);
      break;
    }
    auto [head, tail] = analytics_text::SplitAtUnits(rest, partLen);
    parts.push_back(head);
    rest = tail;
  }
  return parts;
}

}  // namespace analytics_text

namespace {

bool Allowed(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Works on bytes: those of a multi-byte character are all 0x80 or above and fail the test. The
// empty text passes.
bool AnalyticsUtils::IsAlphanumericOrUnderscore(const std::string& text) {
  for (unsigned char c : text)
    if (!Allowed(c)) return false;
  return true;
}

std::string AnalyticsUtils::Convert2AlphanumericOrUnderscore(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (Allowed(c)) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // One "_" per character, also for a character of several bytes.
    const auto [head, rest] = analytics_text::SplitAtUnits(text.substr(i), 1);
    out.push_back('_');
    i += head.empty() ? 1 : head.size();
  }
  return out;
}

AnalyticsUtils::QueryMap AnalyticsUtils::ConvertUriQuery2Dict(const std::string& query) {
  std::string q = query;
  // The leading "?" is optional, so "?a=1" and "a=1" read the same.
  if (!q.empty() && q.front() == '?') q.erase(0, 1);
  QueryMap out;
  size_t start = 0;
  for (;;) {
    size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    const std::string pair = q.substr(start, end - start);
    const size_t eq = pair.find('=');
    // This also catches an empty pair, so an empty query or one ending in "&" gives the empty map.
    if (eq == std::string::npos) return {};  // a pair without a value
    const std::string key = pair.substr(0, eq);
    const size_t next = pair.find('=', eq + 1);
    for (const auto& entry : out)
      if (entry.first == key) return {};  // a key given twice
    // The value ends at a second "=", so "a=1=2" gives a the value 1. Pairs keep the order of the
    // query.
    out.emplace_back(key, pair.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1));
    if (end == q.size()) break;
    start = end + 1;
  }
  return out;
}

std::string AnalyticsUtils::ConvertDict2UriQuery(const QueryMap& map) {
  if (map.empty()) return {};
  std::string out = "?";
  for (size_t i = 0; i < map.size(); ++i) {
    if (i) out += "&";
    out += map[i].first + "=" + map[i].second;
  }
  return out;
}

// Entries already in the query change in place and new ones go to the end: "u?a=1&b=2" with b=3
// and c=4 becomes "u?a=1&b=3&c=4".
std::string AnalyticsUtils::AddDict2Uri(const std::string& uri, const QueryMap& map) {
  const size_t q = uri.find('?');
  const std::string base = q == std::string::npos ? uri : uri.substr(0, q);
  QueryMap query = q == std::string::npos ? QueryMap{} : ConvertUriQuery2Dict(uri.substr(q));
  for (const auto& [key, value] : map) {
    bool set = false;
    for (auto& [k, v] : query)
      if (k == key) {
        v = value;
        set = true;
      }
    if (!set) query.emplace_back(key, value);
  }
  return base + ConvertDict2UriQuery(query);
}

std::string AnalyticsUtils::ForLog(const std::string& eventName, const std::string& value) {
  using ZarnPlatform::FirebaseInitializer;
  const auto& token = FirebaseInitializer::FirebaseDeviceToken();
  // The event name hides the value even while the token is not yet known; the comparison hides the
  // token under other event names. The empty check keeps an empty token from matching empty
  // values.
  const bool secret =
      eventName == FirebaseInitializer::DEVICE_TOKEN || (token && !token->empty() && value == *token);
  return secret ? "(" + std::to_string(value.size()) + " characters)" : value;
}

std::string AnalyticsUtils::TruncateText(const std::optional<std::string>& text, int maxLen,
                                         const std::string& suffix) {
  if (!text) return {};
  if (analytics_text::Utf16Length(*text) <= maxLen) return *text;
  // The suffix counts towards the limit: maxLen 10 with "..." keeps 7 units of text. The floor of
  // zero applies when the suffix alone is longer than the limit.
  const int keep = std::max(0, maxLen - analytics_text::Utf16Length(suffix));
  return analytics_text::SplitAtUnits(*text, keep).first + suffix;
}
