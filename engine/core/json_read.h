#pragma once
// Reading JSON that comes from outside the program (resources, stored texts, tool input).
// Every failure of the JSON library is an nlohmann::json::exception (syntax, a number beyond the
// double range, a value of another type, a missing key...); ParseJson turns it into a result.
// The library's own number conversions cast unchecked (1e10 or 2.9 into an int), so readers
// convert values with JsonAs / JsonMember, which take only values that fit the target type.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

struct TextPosition {
  int line = 1;
  int column = 1;
};
// Line and column (1-based) of a byte offset of the text; the library reports offsets one past the error.
TextPosition PositionOfByte(const std::string& text, std::size_t byte);

// The library's message; for a syntax error also " on Line:" L "  Col:" C within `text`.
std::string JsonErrorText(const nlohmann::json::exception& e, const std::string& text);

// The text as a Json value; none when the library fails on it, with JsonErrorText in *error.
template <class Json = nlohmann::json>
std::optional<Json> ParseJson(const std::string& text, std::string* error) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = JsonErrorText(e, text);
    return std::nullopt;
  }
}

// j as a T when it holds such a value: a bool only from true or false, an integer only from an
// integral number within T's range, a floating-point value only from a number within T's
// range. None for anything else.
template <class T, class Json>
std::optional<T> JsonValueAs(const Json& j) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) return j.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto u = j.template get<std::uint64_t>();
      if (std::in_range<T>(u)) return static_cast<T>(u);
    } else if (j.is_number_integer()) {
      const auto i = j.template get<std::int64_t>();
      if (std::in_range<T>(i)) return static_cast<T>(i);
    } else if (j.is_number_float()) {
      // The upper bound + 1 is a power of two, exact in a double even where the bound is not.
      const double d = j.template get<double>();
      constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
      constexpr double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
      if (std::trunc(d) == d && d >= lo && d < hi) return static_cast<T>(d);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number_integer()) return static_cast<T>(j.template get<std::int64_t>());
    if (j.is_number_unsigned()) return static_cast<T>(j.template get<std::uint64_t>());
    if (j.is_number_float()) {
      const double d = j.template get<double>();
      if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
        return static_cast<T>(d);
    }
  } else {
    static_assert(!sizeof(T), "JsonValueAs converts bools and numbers only");
  }
  return std::nullopt;
}

namespace json_read_detail {
// "an integer from <min> to <max>" and the like.
template <class T>
std::string Expected() {
  if constexpr (std::is_same_v<T, bool>)
    return "true or false";
  else if constexpr (std::is_integral_v<T>)
    return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
  else
    return "a number within the range of a " + std::to_string(sizeof(T) * 8) + "-bit float";
}
[[noreturn]] void ThrowWrongType(const char* typeName, const std::string& expected);
[[noreturn]] void ThrowOutOfRange(const std::string& number, const std::string& expected);
}  // namespace json_read_detail

// j as a T: bools and numbers as JsonValueAs, throwing the library's type_error (another JSON
// type) or out_of_range (a number that does not fit) when it gives none; any other T through
// its from_json.
template <class T, class Json>
T JsonAs(const Json& j) {
  if constexpr (std::is_arithmetic_v<T>) {
    if (auto v = JsonValueAs<T>(j)) return *v;
    if (std::is_same_v<T, bool> || !j.is_number())
      json_read_detail::ThrowWrongType(j.type_name(), json_read_detail::Expected<T>());
    json_read_detail::ThrowOutOfRange(j.dump(), json_read_detail::Expected<T>());
  } else {
    return j.template get<T>();
  }
}

// A member that does not read: the message names its path within the record, then the reason.
class JsonMemberError : public nlohmann::json::exception {
 public:
  JsonMemberError(const std::string& key, const nlohmann::json::exception& cause);
  // "rewards.count" for a member of a member.
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  JsonMemberError(int id, std::string path, std::string reason);
  std::string path_, reason_;
};

// Member `key` of the object j as JsonAs<T>, or `fallback` when j has no such member. Throws
// type_error when j is no object and JsonMemberError when the member does not read.
template <class T, class Json>
T JsonMember(const Json& j, const char* key, const T& fallback) {
  if (!j.is_object()) json_read_detail::ThrowWrongType(j.type_name(), "an object");
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return JsonAs<T>(*it);
  } catch (const nlohmann::json::exception& e) {
    throw JsonMemberError(key, e);
  }
}

}  // namespace engine
