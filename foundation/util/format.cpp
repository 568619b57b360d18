/*
 * Turns values into text with no regard to culture. FormatArgs walks a template and, for each
 * placeholder, passes the chosen argument and its spec to FormatValue; that handles the D, F, N
 * and X kinds and falls back to ToInvariantString when the spec does not suit the value. A
 * placeholder that cannot be resolved makes FormatArgs return the whole template as it came.
 * TimeSpan::ToString works on its own, straight from the ticks.
 */
#include "foundation/util/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace foundation {

std::string TimeSpan::ToString() const {
  // Adding 1 before negating keeps the lowest int64 from overflowing; the 1 is put back in
  // unsigned arithmetic.
  uint64_t t = ticks < 0 ? static_cast<uint64_t>(-(ticks + 1)) + 1 : static_cast<uint64_t>(ticks);
  const uint64_t perSec = kTicksPerSecond;
  const uint64_t days = t / (perSec * 86400);
  const uint64_t rest = t % (perSec * 86400);
  const uint64_t h = rest / (perSec * 3600), m = rest / (perSec * 60) % 60, s = rest / perSec % 60;
  const uint64_t frac = rest % perSec;
  char buf[64];
  std::string out = ticks < 0 ? "-" : "";
  // Days and fraction appear only when non-zero: 90061 seconds give "1.01:01:01", and 1.5 seconds
  // give "00:00:01.5000000".
  if (days) out += std::to_string(days) + ".";
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
  out += buf;
  if (frac) {
    std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(frac));
    out += buf;
  }
  return out;
}

namespace {

template <class F>
std::string Shortest(F v) {
  // NaN and infinities have no exponent in the scientific form, and the code below relies on
  // finding one.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // .NET picks the notation by the decimal exponent, not by length: scientific from 1E-05 down and
  // from 1E+15 (double) / 1E+07 (float) on, spelled E+XX / E-XX; plain digits in between.
  char buf[512];
  auto [sciEnd, sciEc] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, sciEnd);
  const auto e = s.find('e');
  const int exponent = std::stoi(s.substr(e + 1));
  constexpr int upper = std::is_same_v<F, float> ? 7 : 15;
  // So 0.0001 stays plain while 0.00001 becomes "1E-05", and 123456789 as a float becomes
  // "1.2345679E+08".
  if (exponent > -5 && exponent < upper) {
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, end);
  }
  std::string mant = s.substr(0, e), exp = s.substr(e + 1);
  char sign = '+';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
    sign = exp[0];
    exp = exp.substr(1);
  }
  while (exp.size() < 2) exp = "0" + exp;
  return mant + "E" + sign + exp;
}

// Gives nothing for a bool, a string or an empty argument, which sends FormatValue to its
// plain-text fallback.
std::optional<double> AsDouble(const FormatArg& a) {
  if (auto* p = std::get_if<int64_t>(&a)) return static_cast<double>(*p);
  if (auto* p = std::get_if<uint64_t>(&a)) return static_cast<double>(*p);
  if (auto* p = std::get_if<float>(&a)) return *p;
  if (auto* p = std::get_if<double>(&a)) return *p;
  return std::nullopt;
}

std::string Fixed(double v, int digits) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  std::string s = buf;
  // A small negative can round to zero: -0.001 with two digits prints "-0.00", and the sign is
  // dropped when no digit other than 0 is left.
  if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)) s = s.substr(1);
  return s;
}

std::string GroupThousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t dot = fixed.find('.');
  std::string ip = fixed.substr(start, (dot == std::string::npos ? fixed.size() : dot) - start);
  std::string grouped;
  for (size_t i = 0; i < ip.size(); ++i) {
    // A comma goes in where the count of digits still to come is a multiple of three:
    // "-1234567.50" gives "-1,234,567.50".
    if (i && (ip.size() - i) % 3 == 0) grouped += ',';
    grouped += ip[i];
  }
  return fixed.substr(0, start) + grouped + (dot == std::string::npos ? "" : fixed.substr(dot));
}

}  // namespace

std::string ToInvariantString(const FormatArg& arg) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(uint64_t v) const { return std::to_string(v); }
    // Floats keep their own overload: widened to double, 0.1f would print as 0.10000000149011612.
    std::string operator()(float v) const { return Shortest(v); }
    std::string operator()(double v) const { return Shortest(v); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, arg);
}

std::string FormatValue(const FormatArg& arg, std::string_view spec) {
  if (spec.empty()) return ToInvariantString(arg);
  const char kind = spec[0];
  int precision = -1;
  if (spec.size() > 1) {
    int p = 0;
    auto [ptr, ec] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
    // Characters left over after the number void the spec, so "F2x" prints the value plainly.
    if (ec != std::errc() || ptr != spec.data() + spec.size()) return ToInvariantString(arg);
    precision = p;
  }
  const bool isInt = std::holds_alternative<int64_t>(arg) || std::holds_alternative<uint64_t>(arg);
  auto num = AsDouble(arg);
  switch (kind) {
    case 'D':
    case 'd': {
      if (!isInt) break;
      std::string digits = std::holds_alternative<int64_t>(arg)
                               ? std::to_string(std::get<int64_t>(arg) < 0 ? -std::get<int64_t>(arg)
                                                                           : std::get<int64_t>(arg))
                               : std::to_string(std::get<uint64_t>(arg));
      while (precision > 0 && static_cast<int>(digits.size()) < precision) digits = "0" + digits;
      // The sign goes on after padding: -5 under D3 gives "-005".
      const bool neg = std::holds_alternative<int64_t>(arg) && std::get<int64_t>(arg) < 0;
      return (neg ? "-" : "") + digits;
    }
    case 'F':
    case 'f':
      if (num) return Fixed(*num, precision < 0 ? 2 : precision);
      break;
    case 'N':
    case 'n':
      // Two decimals when no precision is given: 1234.5 gives "1,234.50".
      if (num) return GroupThousands(Fixed(*num, precision < 0 ? 2 : precision));
      break;
    case 'X':
    case 'x': {
      if (!isInt) break;
      // A negative integer shows its 64-bit two's complement, so -1 under X gives sixteen F
      // digits.
      const uint64_t u = std::holds_alternative<int64_t>(arg) ? static_cast<uint64_t>(std::get<int64_t>(arg))
                                                              : std::get<uint64_t>(arg);
      char buf[32];
      std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(u));
      std::string s = buf;
      while (precision > 0 && static_cast<int>(s.size()) < precision) s = "0" + s;
      return s;
    }
    default:
      break;
  }
  return ToInvariantString(arg);
}

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}') {
      // A lone '}' is printed as it stands, and "}}" gives one.
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      out += '}';
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const size_t close = format.find('}', i);
    if (close == std::string_view::npos) return std::string(format);
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view spec;
    // The colon is split off first, so a comma inside the spec is not taken for an alignment:
    // "{0,-8:F2}" gives index 0, alignment -8 and spec F2.
    if (auto colon = item.find(':'); colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int align = 0;
    if (auto comma = item.find(','); comma != std::string_view::npos) {
      auto a = item.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      // An alignment that is not a number leaves align at 0, meaning no padding.
      std::from_chars(a.data(), a.data() + a.size(), align);
      item = item.substr(0, comma);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    size_t index = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
    if (ec != std::errc() || ptr != item.data() + item.size() || index >= args.size()) return std::string(format);
    std::string value = FormatValue(args[index], spec);
    const size_t width = static_cast<size_t>(align < 0 ? -align : align);
    if (value.size() < width) {
      // Positive aligns right, negative left: 42 gives "   42" for 5 and "42   " for -5. Width
      // counts bytes, and a longer value is not cut.
      if (align > 0) value = std::string(width - value.size(), ' ') + value;
      else value += std::string(width - value.size(), ' ');
    }
    out += value;
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return out;
}

}  // namespace foundation
