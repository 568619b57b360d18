/*
 * Swaps the decimal point of an invariant number text for a comma when the language part of the
 * current culture's name is in a fixed list. "12.5" becomes "12,5" under "de-DE" and stays
 * unchanged under "en-US".
 */
#include "foundation/util/culture_number.h"

#include <string_view>

#include "foundation/util/date_time.h"

namespace foundation {

std::string CurrentCultureNumber(std::string invariantText) {
  const std::string_view name = Culture::Current().name;
  const std::string_view language = name.substr(0, name.find('-'));
  static constexpr std::string_view kCommaLanguages[] = {"de", "fr", "es", "ru", "pt",
                                                         "it", "nl", "tr", "id", "vi"};
  bool comma = false;
  for (auto l : kCommaLanguages) comma = comma || l == language;
  if (comma)
    for (char& c : invariantText)
      if (c == '.') {
        c = ',';
        break;
      }
  return invariantText;
}

}  // namespace foundation
