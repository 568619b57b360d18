#pragma once
// Text checks shared by the tools that print input they did not make.
#include <cstddef>
#include <string>

namespace tools {

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, at most
// U+10FFFF), or 0; 0 also for a single-byte (ASCII) character.
std::size_t Utf8Length(const std::string& s, std::size_t i);

}  // namespace tools
