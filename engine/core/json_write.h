#pragma once
// Writing JSON that carries text from outside the program (keys, answers, file contents).
// The library throws on a string that is not UTF-8; these never throw: each byte that is not
// part of well-formed UTF-8 is written as \u00XX of its value.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, at most
// U+10FFFF), or 0; 0 also for a single-byte (ASCII) character.
std::size_t Utf8Length(const std::string& s, std::size_t i);

// The inside of a JSON string: JSON's escapes, other control characters as \u00XX, and each
// byte that is not part of well-formed UTF-8 as \u00XX of its value.
std::string JsonText(const std::string& s);

// j as compact JSON text (as j.dump()), its strings and keys written by JsonText.
std::string JsonDump(const nlohmann::json& j);
std::string JsonDump(const nlohmann::ordered_json& j);

}  // namespace engine
