/*
 * Turns JSON failures into messages that say where the problem is. Syntax errors get a line and
 * column computed from the library's byte offset, while errors inside records collect a dotted
 * member path as they pass outward through nested reads.
 */
#include "engine/core/json_read.h"

#include <algorithm>

namespace engine {

TextPosition PositionOfByte(const std::string& text, std::size_t byte) {
  TextPosition pos;
  const std::size_t end = byte == 0 ? 0 : std::min(byte - 1, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      pos.column = 1;
    } else {
      ++pos.column;
    }
  }
  return pos;
}

std::string JsonErrorText(const nlohmann::json::exception& e, const std::string& text) {
  const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e);
  if (!syntax) return e.what();
  const TextPosition p = PositionOfByte(text, syntax->byte);
  return std::string(e.what()) + " on Line:" + std::to_string(p.line) + "  Col:" + std::to_string(p.column);
}

namespace json_read_detail {

void ThrowWrongType(const char* typeName, const std::string& expected) {
  throw nlohmann::json::type_error::create(302, "type must be " + expected + ", but is " + typeName, nullptr);
}

void ThrowOutOfRange(const std::string& number, const std::string& expected) {
  throw nlohmann::json::out_of_range::create(406, number + " is not " + expected, nullptr);
}

}  // namespace json_read_detail

namespace {

// Each level puts its key in front: key "a" around an inner path "b.c" gives "a.b.c".
std::string PathOf(const std::string& key, const nlohmann::json::exception& cause) {
  const auto* inner = dynamic_cast<const JsonMemberError*>(&cause);
  return inner ? key + "." + inner->path() : key;
}

// Takes the innermost reason, so the path prefixes already in what() are not repeated.
std::string ReasonOf(const nlohmann::json::exception& cause) {
  const auto* inner = dynamic_cast<const JsonMemberError*>(&cause);
  return inner ? inner->reason() : cause.what();
}

}  // namespace

JsonMemberError::JsonMemberError(const std::string& key, const nlohmann::json::exception& cause)
    : JsonMemberError(cause.id, PathOf(key, cause), ReasonOf(cause)) {}

// The base is initialized before the members, so the message is built while path and reason still
// hold their text.
JsonMemberError::JsonMemberError(int id, std::string path, std::string reason)
    : nlohmann::json::exception(id, (path + ": " + reason).c_str()), path_(std::move(path)), reason_(std::move(reason)) {}

}  // namespace engine
