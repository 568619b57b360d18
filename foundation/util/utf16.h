#pragma once
// UTF-8 text as UTF-16 code units and back, for rules that count 16-bit units (paddings,
// pieces, clamps). Ill-formed UTF-8 and lone surrogates become U+FFFD, as a text reader does.
#include <string>
#include <string_view>

namespace foundation {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace foundation
