#pragma once
// Name rules of analytics events and keys, and URI query and text helpers of the senders.
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AnalyticsUtils {
 public:
  // Characters outside this set are not allowed in event names and parameter keys.
  static constexpr const char* Pattern = "[^A-Za-z0-9_]";

  static bool IsAlphanumericOrUnderscore(const std::string& text);
  // Each disallowed character (each UTF-8 sequence of one) becomes "_".
  static std::string Convert2AlphanumericOrUnderscore(const std::string& text);

  using QueryMap = std::vector<std::pair<std::string, std::string>>;
  // Sets every entry of `map` over the URI's query and writes the query back.
  static std::string AddDict2Uri(const std::string& uri, const QueryMap& map);
  // "?a=1&b=2" -> {a:1, b:2}; any malformed pair gives an empty map.
  static QueryMap ConvertUriQuery2Dict(const std::string& query);
  // "?" + "k=v" joined by "&", unescaped; the empty text for an empty map.
  static std::string ConvertDict2UriQuery(const QueryMap& map);
  // A value of the event as a log line or a tool shows it: the push device token (the values
  // of the event "devicetoken", or the token itself) by its length only.
  static std::string ForLog(const std::string& eventName, const std::string& value);
  // Cuts to maxLen characters (UTF-16 units) with the suffix at the end; absent gives "".
  static std::string TruncateText(const std::optional<std::string>& text, int maxLen, const std::string& suffix);
};

namespace analytics_text {

// Length in UTF-16 code units, as the system counts characters.
int Utf16Length(const std::string& utf8);
// The first `units` UTF-16 units (a pair split at the cut stays whole in the rest).
std::pair<std::string, std::string> SplitAtUnits(const std::string& utf8, int units);

// (length / partLen) + 1 parts of partLen units, the last holding the rest (maybe empty).
std::vector<std::string> SplitByParts(const std::string& utf8, int partLen);

}  // namespace analytics_text
