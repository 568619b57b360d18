#pragma once
// Composite formats of the "{0}", "{1:F2}", "{0,-5:d2}" kind with invariant-culture values,
// and the time span type whose text is the constant form [-][d.]hh:mm:ss[.fffffff].
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace foundation {

struct TimeSpan {
  int64_t ticks = 0;  // 100 ns units

  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond + (s < 0 ? -0.5 : 0.5))}; }
  static TimeSpan FromDays(double d) { return FromSeconds(d * 86400); }
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  double TotalDays() const { return TotalSeconds() / 86400; }
  int Days() const { return static_cast<int>(ticks / (kTicksPerSecond * 86400)); }
  int Hours() const { return static_cast<int>(ticks / (kTicksPerSecond * 3600) % 24); }
  int Minutes() const { return static_cast<int>(ticks / (kTicksPerSecond * 60) % 60); }
  int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks / 10'000 % 1000); }
  // Constant ("c") form.
  std::string ToString() const;
  friend auto operator<=>(TimeSpan, TimeSpan) = default;
  friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
  friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
};

// One argument of a composite format. std::monostate is an absent (null) value: "".
using FormatArg = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;

template <class T>
FormatArg ToFormatArg(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) return v;
  else if constexpr (std::is_enum_v<D>) return static_cast<int64_t>(v);
  else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) return static_cast<int64_t>(v);
  else if constexpr (std::is_integral_v<D>) return static_cast<uint64_t>(v);
  else if constexpr (std::is_same_v<D, float>) return v;
  else if constexpr (std::is_floating_point_v<D>) return static_cast<double>(v);
  else if constexpr (std::is_same_v<D, std::nullptr_t>) return std::monostate{};
  else if constexpr (std::is_same_v<D, FormatArg>) return v;
  else if constexpr (std::is_convertible_v<const D&, std::string_view>) return std::string(std::string_view(v));
  else return v.ToString();
}

// The invariant text of one value, as its default ToString gives it ("True", "2.5", "1E+21").
std::string ToInvariantString(const FormatArg& arg);
// One value under a format specifier ("F2", "d2", "N0", "X", "" ...).
std::string FormatValue(const FormatArg& arg, std::string_view spec);

// Composite format. A malformed format text (unbalanced braces, an index past the arguments)
// is returned as given, never thrown.
std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
  return FormatArgs(format, std::vector<FormatArg>{ToFormatArg(args)...});
}

}  // namespace foundation
