#pragma once
// The tools' "--set int|float|string:KEY=VALUE" option: one preference written to the store.
#include <charconv>
#include <climits>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace tools {

// False when the entry is malformed or the value does not fit its type.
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
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || v < INT32_MIN || v > INT32_MAX)
      return false;
    prefs.SetInt(key, static_cast<int32_t>(v));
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

}  // namespace tools
