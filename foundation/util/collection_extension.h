#pragma once
// Generic helpers for every subsystem: sequence operations, neighbour look-up in lists and
// enumerations, clamping and range tests, and a serialisable enumeration-like value. Argument
// errors are thrown as std::invalid_argument with the messages callers and tests know.
#include <algorithm>
#include <any>
#include <compare>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/random.h"
#include "foundation/data/json_record.h"
#include "foundation/util/format.h"

namespace collection_detail {

template <class T>
std::string ElementText(const T& v) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(v));
  else if constexpr (std::is_same_v<T, char>) return std::string(1, v);
  else return foundation::ToInvariantString(foundation::ToFormatArg(v));
}

template <class R>
using Element = std::ranges::range_value_t<R>;

}  // namespace collection_detail

class EnumerableExtension {
 public:
  // True when every element of other is in target (true for an empty other).
  template <class A, class B>
  static bool ContainsRange(const A& target, const B& other) {
    for (const auto& o : other)
      if (std::find(std::begin(target), std::end(target), o) == std::end(target)) return false;
    return true;
  }
  template <class A, class B>
  static bool IsSubsetOf(const A& target, const B& other) {
    return ContainsRange(other, target);
  }
  template <class R, class F = std::nullptr_t>
  static void ForEach(R&& source, F&& action = nullptr) {
    for (auto&& e : source)
      if constexpr (!std::is_same_v<std::decay_t<F>, std::nullptr_t>) action(e);
  }
  // Each element's text followed by the separator, the trailing one removed; "" when empty.
  template <class R>
  static std::string Join(const R& source, const std::string& separator) {
    std::string out;
    bool first = true;
    for (const auto& e : source) {
      if (!first) out += separator;
      out += collection_detail::ElementText(e);
      first = false;
    }
    return out;
  }
  template <class R>
  static std::string Join(const R& source, char separator) {
    return Join(source, std::string(1, separator));
  }
  // The first element with the largest key; an empty source throws.
  template <class R, class K>
  static collection_detail::Element<R> MaxBy(const R& source, K keySelector) {
    auto it = std::begin(source), end = std::end(source);
    if (it == end) throw std::logic_error("Sequence contains no elements");
    auto best = it;
    auto bestKey = keySelector(*it);
    for (++it; it != end; ++it)
      if (auto k = keySelector(*it); bestKey < k) best = it, bestKey = k;
    return *best;
  }
  template <class R, class K>
  static collection_detail::Element<R> MinBy(const R& source, K keySelector) {
    auto it = std::begin(source), end = std::end(source);
    if (it == end) throw std::logic_error("Sequence contains no elements");
    auto best = it;
    auto bestKey = keySelector(*it);
    for (++it; it != end; ++it)
      if (auto k = keySelector(*it); k < bestKey) best = it, bestKey = k;
    return *best;
  }
  // Index from the engine's shared random range [0, count).
  template <class R>
  static collection_detail::Element<R> PickRandom(const R& source) {
    const auto count = static_cast<int>(std::ranges::distance(source));
    if (count == 0) throw std::invalid_argument("리스트가 null이거나 인자가 없습니다.");
    return *std::next(std::begin(source), engine::Random::Range(0, count));
  }
  template <class R>
  static std::optional<collection_detail::Element<R>> PickRandomOrDefault(const R& source) {
    if (std::ranges::empty(source)) return std::nullopt;
    return PickRandom(source);
  }

  // Walks the source again from its start each time it ends. The next element is fetched first
  // and only then the stop test asked, so the element fetched when it stops is not handed out.
  // An empty source hands out nothing and ends.
  template <class R>
  class Repeat {
   public:
    using T = collection_detail::Element<R>;
    Repeat(const R& source, std::function<bool()> stop) : source_(&source), stop_(std::move(stop)) {}
    // The next element, or none when the sequence has ended.
    std::optional<T> Next() {
      if (ended_ || std::ranges::empty(*source_)) return std::nullopt;
      if (!started_ || it_ == std::end(*source_)) it_ = std::begin(*source_), started_ = true;
      T value = *it_++;
      if (stop_ && stop_()) {
        ended_ = true;
        return std::nullopt;
      }
      return value;
    }
    // The first n elements handed out (fewer when the sequence ends first).
    std::vector<T> Take(size_t n) {
      std::vector<T> out;
      while (out.size() < n)
        if (auto v = Next()) out.push_back(*v);
        else break;
      return out;
    }

   private:
    const R* source_;
    std::function<bool()> stop_;
    decltype(std::begin(std::declval<const R&>())) it_{};
    bool started_ = false, ended_ = false;
  };
  template <class R>
  static Repeat<R> RepeatInfinitely(const R& source) {
    return Repeat<R>(source, nullptr);
  }
  template <class R>
  static Repeat<R> RepeatUntil(const R& source, std::function<bool()> condition) {
    return Repeat<R>(source, std::move(condition));
  }
  template <class R>
  static Repeat<R> RepeatWhile(const R& source, std::function<bool()> condition) {
    return Repeat<R>(source, [c = std::move(condition)] { return !c(); });
  }
};

class CollectionExtension {
 public:
  template <class C>
  static bool IsEmpty(const C& collection) {
    return std::ranges::empty(collection);
  }
  // The elements ordered by one random integer drawn per element.
  template <class C>
  static std::vector<collection_detail::Element<C>> Shuffle(const C& collection,
                                                            engine::RandomGenerator* random = nullptr) {
    engine::RandomGenerator& rng = random ? *random : RandomCache();
    std::vector<std::pair<uint32_t, collection_detail::Element<C>>> keyed;
    for (const auto& e : collection) keyed.emplace_back(rng.NextUInt() >> 1, e);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<collection_detail::Element<C>> out;
    out.reserve(keyed.size());
    for (auto& [k, e] : keyed) out.push_back(std::move(e));
    return out;
  }
  // Shared generator of these helpers, made on first use in each world.
  static engine::RandomGenerator& RandomCache();
};

class ListExtension {
 public:
  template <class T>
  static T NextOf(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    if (i + 1 == list.size()) throw std::invalid_argument("마지막 아이템입니다.");
    return list[i + 1];
  }
  template <class T>
  static std::optional<T> NextOrDefault(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    if (i + 1 == list.size()) return std::nullopt;
    return list[i + 1];
  }
  template <class T>
  static T NextOrFirst(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    return i + 1 == list.size() ? list.front() : list[i + 1];
  }
  template <class T>
  static T PrevOf(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    if (i == 0) throw std::invalid_argument("첫 번째 아이템입니다.");
    return list[i - 1];
  }
  template <class T>
  static std::optional<T> PrevOrDefault(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    if (i == 0) return std::nullopt;
    return list[i - 1];
  }
  template <class T>
  static T PrevOrLast(const std::vector<T>& list, const T& item) {
    size_t i = IndexOf(list, item);
    return i == 0 ? list.back() : list[i - 1];
  }

 private:
  template <class T>
  static size_t IndexOf(const std::vector<T>& list, const T& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) throw std::invalid_argument("포함된 아이템이 아닙니다.");
    return static_cast<size_t>(it - list.begin());
  }
};

// The declared values of an enumeration, for EnumExtension: ZARN_ENUM_VALUES(E, E::A, E::B, ...)
// next to the enumeration, in its namespace (found by argument-dependent lookup).
#define ZARN_ENUM_VALUES(E, ...) \
  [[maybe_unused]] inline std::vector<E> ZarnEnumValues(E) { return {__VA_ARGS__}; }

class EnumExtension {
 public:
  // The next declared value in ascending numeric order, wrapping to the first.
  template <class E>
  static E NextOrFirst(E value) {
    auto values = Sorted<E>();
    auto it = std::find(values.begin(), values.end(), value);
    if (it == values.end() || std::next(it) == values.end()) return values.front();
    return *std::next(it);
  }
  template <class E>
  static E PrevOrLast(E value) {
    auto values = Sorted<E>();
    auto it = std::find(values.begin(), values.end(), value);
    if (it == values.end() || it == values.begin()) return values.back();
    return *std::prev(it);
  }

 private:
  template <class E>
  static std::vector<E> Sorted() {
    auto values = ZarnEnumValues(E{});
    std::stable_sort(values.begin(), values.end());
    return values;
  }
};

class ComparableExtension {
 public:
  template <class T>
  static T Clamp(const T& val, const T& min, const T& max) {
    if (val < min) return min;
    if (!(max < val)) return val;
    return max;
  }
  template <class T>
  static T ClampMax(const T& val, const T& max) {
    return max < val ? max : val;
  }
  template <class T>
  static T ClampMin(const T& val, const T& min) {
    return val < min ? min : val;
  }
  template <class T>
  static bool IsIn(const T& val, const T& min, const T& max) {
    return !(val < min) && !(max < val);
  }
  template <class T, class... Rest>
  static T Max(const T& val, const Rest&... others) {
    T best = val;
    ((best = best < others ? T(others) : best), ...);
    return best;
  }
  template <class T, class... Rest>
  static T Min(const T& val, const Rest&... others) {
    T best = val;
    ((best = others < best ? T(others) : best), ...);
    return best;
  }
};

// An enumeration-like value: compares, equals and hashes by val; its text is name.
template <class T>
class EnumAlt {
 public:
  int val = 0;
  std::string name;

  EnumAlt() = default;
  EnumAlt(int v, std::string n) : val(v), name(std::move(n)) {}
  explicit EnumAlt(int v) : val(v) {}
  explicit operator int() const { return val; }

  // Another EnumAlt<T> or an int; anything else is an argument error.
  int CompareTo(const std::any& other) const {
    int o = OtherVal(other);
    return val < o ? -1 : (val > o ? 1 : 0);
  }
  bool Equals(const std::any& other) const { return OtherVal(other) == val; }
  bool Equals(int other) const { return val == other; }
  bool Equals(const EnumAlt& other) const { return val == other.val; }
  int GetHashCode() const { return val; }
  const std::string& ToString() const { return name; }

  friend bool operator==(const EnumAlt& a, const EnumAlt& b) { return a.val == b.val; }
  friend bool operator==(const EnumAlt& a, int b) { return a.val == b; }
  friend auto operator<=>(const EnumAlt& a, const EnumAlt& b) { return a.val <=> b.val; }
  friend auto operator<=>(const EnumAlt& a, int b) { return a.val <=> b; }

  ZARN_JSON_RECORD_TEMPLATE
  friend void to_json(BasicJsonType& j, const EnumAlt& e) {
    j = BasicJsonType::object();
    j["val"] = e.val;
    j["name"] = e.name;
  }
  ZARN_JSON_RECORD_TEMPLATE
  friend void from_json(const BasicJsonType& j, EnumAlt& e) {
    e.val = engine::JsonMember(j, "val", 0);
    e.name = engine::JsonMember(j, "name", std::string());
  }

 private:
  static int OtherVal(const std::any& other) {
    if (other.type() == typeid(EnumAlt)) return std::any_cast<const EnumAlt&>(other).val;
    if (other.type() == typeid(int)) return std::any_cast<int>(other);
    throw std::invalid_argument("EnumAlt compares only with EnumAlt or int");
  }
};
