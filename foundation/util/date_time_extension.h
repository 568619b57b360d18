#pragma once
// Exact date-time texts "yyyy-MM-dd HH:mm:ss".
#include <stdexcept>
#include <string>

#include "foundation/util/date_time.h"

namespace ZarnModule::Utility {

class DateTimeExtension {
 public:
  // Formatted with the current culture (its calendar and time separator).
  static std::string ToExactString(foundation::DateTime date) {
    return foundation::FormatDateTime(date, foundation::kDateTimeFormat, foundation::Culture::Current());
  }
  // Parsed exactly with the invariant culture; a text that does not match throws the date-time
  // type's format error (std::invalid_argument) to the caller.
  static foundation::DateTime ToExactDateTime(const std::string& text) {
    auto d = foundation::ParseExactInvariant(text, foundation::kDateTimeFormat);
    if (!d) throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
    return *d;
  }
  // The same parse; the default date-time (0001-01-01 00:00:00) when it fails.
  static foundation::DateTime ToExactDateTimeOrDefault(const std::string& text) {
    auto d = foundation::ParseExactInvariant(text, foundation::kDateTimeFormat);
    return d ? *d : foundation::DateTime{};
  }
};

}  // namespace ZarnModule::Utility
