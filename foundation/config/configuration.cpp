/*
 * Keeps the settings as one parsed JSON object per world and answers typed lookups from it. Both
 * the blocking and the awaited load take the resource text through GetTextOrDefault and then
 * SetDictionaryFromJson, which parses it and stores the result. Each Lookup overload pairs its
 * type with a converter and hands both to LookupWith, which falls back to the caller's default
 * when nothing is loaded, the key is absent or the value does not convert.
 */
#include "foundation/config/configuration.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/json_read.h"
#include "engine/core/world.h"

namespace ZarnModule::ConfigurationSystem {

namespace {

struct State {
  // Empty means not loaded yet, which differs from a loaded object without keys; IsLoaded relies
  // on this.
  std::optional<OrderedJson> dictionary;
};

std::optional<OrderedJson>& Dictionary() { return engine::World::Current().Service<State>().dictionary; }

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Only `a` is folded to lower case, so `b` must be given in lower case.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Whole-text number parse, invariant: optional sign, surrounding blanks allowed.
template <class N>
std::optional<N> ParseNumber(const std::string& text) {
  std::string t = Trim(text);
  // from_chars accepts a minus sign but no plus, so "+5" is cut to "5" first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  N value{};
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The end check refuses trailing text: "12px" stops after 12 and gives no value. Overflow is
  // reported through ec.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The value as its default text form gives it in the log line.
std::string ValueText(const OrderedJson& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  // ToText uses this too, so a JSON true read as a string setting gives "True".
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) return foundation::ToInvariantString(v.get<double>());
  return v.dump();
}

std::optional<bool> ToBool(const OrderedJson& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>() != 0;
  if (v.is_number_float()) return v.get<double>() != 0.0;
  if (v.is_string()) {
    std::string t = Trim(v.get<std::string>());
    if (EqualsIgnoreCase(t, "true")) return true;
    if (EqualsIgnoreCase(t, "false")) return false;
  }
  // Other strings, such as "1", and null, arrays and objects have no bool form.
  return std::nullopt;
}

std::optional<int> ToInt(const OrderedJson& v) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // Tested first because is_number_integer also holds for unsigned values. 3000000000 exceeds the
  // int maximum 2147483647 and gives no value.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    // Half to even, as the standard numeric conversion rounds.
    double r = std::nearbyint(v.get<double>());
    // Written as a negated range test so that NaN, which fails every comparison, is refused before
    // the cast.
    if (!(r >= lo && r <= hi)) return std::nullopt;
    return static_cast<int>(r);
  }
  // Text must be a whole integer: the string "2.5" gives no value, while the number 2.5 rounds to
  // 2.
  if (v.is_string()) return ParseNumber<int>(v.get<std::string>());
  return std::nullopt;
}

std::optional<float> ToFloat(const OrderedJson& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  if (v.is_number()) return engine::JsonValueAs<float>(v);
  if (v.is_string()) return ParseNumber<float>(v.get<std::string>());
  return std::nullopt;
}

std::optional<std::string> ToText(const OrderedJson& v) {
  // Null counts as empty text here, whereas the other converters refuse it and the default
  // applies.
  if (v.is_null()) return std::string();
  if (v.is_object() || v.is_array()) return std::nullopt;
  return ValueText(v);
}

template <class T, class Convert>
T LookupWith(const std::string& key, T defaultValue, Convert convert) {
  const auto& dict = Dictionary();
  if (!dict) return defaultValue;
  auto it = dict->find(key);
  if (it == dict->end()) {
    Configuration::Set(key, defaultValue);
    return defaultValue;
  }
  // The converter's empty result marks a failed conversion, so a valid false, 0 or "" is still
  // returned.
  if (auto converted = convert(*it)) return *converted;
  engine::Log::Info(foundation::Format("{0}로 캐스팅에 실패했습니다 >> key : {1}, value : {2}", foundation::TypeName<T>(),
                                       key, ValueText(*it)));
  return defaultValue;
}

}  // namespace

void Configuration::LoadOrCreate() { SetDictionaryFromJson(LoadJson()); }

engine::Task<void> Configuration::LoadOrCreateAsync() {
  auto asset = co_await engine::Resources::LoadAsync(kResourceName);
  // Runs after the wait, so IsLoaded stays false until the resource has arrived.
  SetDictionaryFromJson(GetTextOrDefault(asset));
}

std::string Configuration::LoadJson() { return GetTextOrDefault(engine::Resources::Load(kResourceName)); }

std::string Configuration::GetTextOrDefault(const std::optional<engine::TextAsset>& asset) {
  // "{}" parses to an empty object, so a missing resource still counts as loaded.
  return asset ? asset->text() : std::string("{}");
}

void Configuration::SetDictionaryFromJson(const std::string& json) {
  OrderedJson parsed;
  try {
    parsed = OrderedJson::parse(json);
    // Thrown inside the try so that valid JSON of another shape, such as [1], gets the same error
    // line as a parse failure.
    if (!parsed.is_object()) throw std::runtime_error("the settings are not a JSON object");
  } catch (const std::exception&) {
    engine::Log::Error(json + "을 json 역직렬화할 수 없습니다.");
    throw;
  }
  // Reached only after parsing and the shape check, so a failed load leaves the previous state
  // untouched.
  Dictionary() = std::move(parsed);
}

bool Configuration::IsLoaded() { return Dictionary().has_value(); }

// Points into the world's state, not at a copy; a later load changes what it shows.
const OrderedJson* Configuration::dictionary() { return Dictionary() ? &*Dictionary() : nullptr; }

double Configuration::RealTime() { return engine::World::Current().clock().realtimeSinceStartup(); }

bool Configuration::Lookup(const std::string& key, bool defaultValue) { return LookupWith(key, defaultValue, ToBool); }
int Configuration::Lookup(const std::string& key, int defaultValue) { return LookupWith(key, defaultValue, ToInt); }
float Configuration::Lookup(const std::string& key, float defaultValue) { return LookupWith(key, defaultValue, ToFloat); }
std::string Configuration::Lookup(const std::string& key, std::string defaultValue) {
  return LookupWith(key, std::move(defaultValue), ToText);
}

}  // namespace ZarnModule::ConfigurationSystem
