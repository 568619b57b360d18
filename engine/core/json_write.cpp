/*
 * Writes JSON values as compact text without spaces, for both the key-sorted and the
 * insertion-ordered json types. A recursive writer handles the structure and sends strings and
 * keys through JsonText. Bytes that are not valid UTF-8 come out as escapes, where the library's
 * default dump would throw.
 */
#include "engine/core/json_write.h"

#include <cstdio>

namespace engine {

namespace {

template <class Json>
void Write(const Json& j, std::string& out) {
  if (j.is_string()) {
    out += '"';
    out += JsonText(j.template get_ref<const std::string&>());
    out += '"';
  } else if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += JsonText(it.key());
      out += "\":";
      Write(it.value(), out);
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& v : j) {
      if (!first) out += ',';
      first = false;
      Write(v, out);
    }
    out += ']';
  } else {
    out += j.dump();  // numbers, booleans, null, binary: no text to check
  }
}

}  // namespace

// Length of the well-formed multi-byte sequence at i, or 0 for ASCII, a stray continuation byte,
// or a broken or cut-off sequence. Lead bytes 0xc0 and 0xc1 are refused because they could only
// encode ASCII in overlong form.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = at(0);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xbf;  // range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    // The narrowed second-byte ranges exclude overlong forms (after 0xe0 and 0xf0), surrogates
    // (after 0xed) and values above U+10FFFF (after 0xf4).
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  // The size test comes first, so the later bytes are read only when they lie inside the string.
  if (i + n > s.size() || at(1) < lo || at(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (at(k) < 0x80 || at(k) > 0xbf) return 0;
  return n;
}

// Escapes the content only; the caller adds the surrounding quotes.
std::string JsonText(const std::string& s) {
  std::string out;
  auto code = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
  };
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      if (const size_t n = Utf8Length(s, i)) {
        out.append(s, i, n);
        i += n;
      } else {
        code(c);
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) code(c);
        else out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

std::string JsonDump(const nlohmann::json& j) {
  std::string out;
  Write(j, out);
  return out;
}

std::string JsonDump(const nlohmann::ordered_json& j) {
  std::string out;
  Write(j, out);
  return out;
}

}  // namespace engine
