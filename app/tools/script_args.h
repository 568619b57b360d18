#pragma once
// What the scripted tools share: "--set int|float|string:KEY=VALUE" preference entries and
// ";"- or ","-separated lists.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"

namespace tools {

inline std::optional<int64_t> Integer(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A date or time from the command line in `format`, within the clock's range (the wall clock
// ends in 2262); none for anything else.
inline std::optional<foundation::DateTime> ClockTime(std::string_view text, std::string_view format,
                                                     foundation::DateTimeKind kind = foundation::DateTimeKind::Unspecified) {
  auto t = foundation::ParseExactInvariant(text, format, kind);
  // Out of the range, the wall time is the range's nearest end.
  if (!t || foundation::DateTime::FromWallTime(t->ToWallTime(), t->kind).ticks != t->ticks) return std::nullopt;
  return t;
}

// A "--set" entry "int|float|string:KEY=VALUE" written to the store; false when malformed.
inline bool ApplySet(engine::PrefsStore& prefs, const std::string& entry) {
  const size_t colon = entry.find(':'), eq = entry.find('=', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || eq == std::string::npos || eq == colon + 1) return false;
  const std::string type = entry.substr(0, colon), key = entry.substr(colon + 1, eq - colon - 1),
                    value = entry.substr(eq + 1);
  if (type == "string") {
    prefs.SetString(key, value);
    return true;
  }
  if (type == "int") {
    const auto v = Integer(value);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
    prefs.SetInt(key, static_cast<int32_t>(*v));
    return true;
  }
  if (type == "float") {
    try {
      size_t used = 0;
      const float f = std::stof(value, &used);
      if (used != value.size()) return false;
      prefs.SetFloat(key, f);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

// Every part between separators, empty ones included.
inline std::vector<std::string> SplitAll(const std::string& s, char by) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(by, from)) != std::string::npos; from = at + 1) out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

// The first "--set" entry that does not read as "int|float|string:KEY=VALUE"; none when all do.
inline std::optional<std::string> MalformedSet(const std::vector<std::string>& sets) {
  for (const auto& s : sets) {
    engine::PrefsStore probe;
    if (!ApplySet(probe, s)) return s;
  }
  return std::nullopt;
}

// A script's blank-separated tokens, each with the action `parse` makes of it; the first token
// it makes none of stops the reading and is given back.
template <class Action, class Parse>
std::optional<std::string> ReadTokens(const std::string& script, Parse parse, std::vector<std::string>& tokens,
                                      std::vector<Action>& actions) {
  std::istringstream in(script);
  for (std::string t; in >> t;) {
    Action action = parse(t);
    if (!action) return t;
    tokens.push_back(t);
    actions.push_back(std::move(action));
  }
  return std::nullopt;
}

// Every "--set" entry in order; false, with `error` naming the first malformed one.
inline bool ApplySets(engine::PrefsStore& prefs, const std::vector<std::string>& entries, std::string& error) {
  for (const auto& s : entries)
    if (!ApplySet(prefs, s)) {
      error = "--set takes int|float|string:KEY=VALUE, not '" + s + "'";
      return false;
    }
  return true;
}

// The parts between separators, blanks trimmed; empty parts are dropped.
inline std::vector<std::string> SplitTrimmed(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(part.substr(a, b - a + 1));
  }
  return out;
}

// The store file of a scripted tool: the one given, else one in a temporary folder that is
// removed at the end.
struct StoreFile {
  std::filesystem::path path, temp;
  bool Make(const std::optional<std::string>& given, const std::string& tool) {
    if (given) {
      path = *given;
      return true;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (tool + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return false;
    temp = pattern;
    path = temp / "prefs.db";
    return true;
  }
  ~StoreFile() {
    std::error_code ec;
    if (!temp.empty()) std::filesystem::remove_all(temp, ec);
  }
};

}  // namespace tools
