/*
 * Runs each query as an index loop over contiguous elements, with a few detail helpers doing the
 * shared work of searching, filtering, ranking and sorting. A list operation with a key first gets
 * its output from GetList, which clears a kept list, and only then reads its source. A keyed
 * result is shared with the registry, so its contents last only until the next GetList with the
 * same key and element type, even while a caller holds the pointer. Membership tests are linear,
 * which makes the set operations quadratic.
 */
#pragma once
// Query operations over lists (std::vector) and arrays (std::span) that avoid allocating a result
// list per call: a non-empty key names a result list that is kept per element type and reused
// (cleared, then refilled) by the next call with that key; an empty key gives a fresh list.
// Array variants (arrays are std::span<const T>) and Union, ToArray and Copy(array) always return
// a new vector.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace OmbLinq {

template <class T>
using List = std::shared_ptr<std::vector<T>>;

namespace detail {

using KeyedLists = std::map<std::string, std::shared_ptr<void>, std::less<>>;
// The result lists of one element type.
KeyedLists& ListsOf(std::type_index type);

// Compares with ==, so a floating-point NaN is not found even when it is present; Distinct
// therefore keeps repeated NaNs.
template <class T>
bool Has(const T* data, size_t n, const T& item) {
  for (size_t i = 0; i < n; ++i)
    if (data[i] == item) return true;
  return false;
}

// Searches the output built so far, so the first occurrence stays: 3, 1, 3, 2, 1 gives 3, 1, 2.
// out must start empty, or its old contents count as already seen.
template <class T>
void Distinct(const T* a, size_t n, std::vector<T>& out) {
  for (size_t i = 0; i < n; ++i)
    if (!Has(out.data(), out.size(), a[i])) out.push_back(a[i]);
}

// keepContained selects intersection (true) or difference (false); duplicates in a survive. With a
// = 1, 1, 2, 3 and b = 1, 3 the results are 1, 1, 3 and 2.
template <class T>
void Filter(const T* a, size_t n, const T* b, size_t m, bool keepContained, std::vector<T>& out) {
  for (size_t i = 0; i < n; ++i)
    if (Has(b, m, a[i]) == keepContained) out.push_back(a[i]);
}

// Stable ascending order by key, in place and without allocation.
template <class T, class K>
void SortByKey(std::vector<T>& v, K key) {
  // Insertion sort: the strict < stops an element behind an equal key, which makes the order
  // stable. Keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. Sorted input costs one comparison per
  // element, reversed input a quadratic number, and key runs twice per comparison, so it should be
  // cheap and repeatable.
  for (size_t i = 1; i < v.size(); ++i) {
    size_t j = i;
    while (j > 0 && key(v[j]) < key(v[j - 1])) {
      std::swap(v[j], v[j - 1]);
      --j;
    }
  }
}

// Calls key once per element and holds the result as int32_t, so fractional keys 1.2 and 1.7 both
// rank as 1. The strict comparisons leave best at the earlier of equal keys: 4, 7, 7 gives index 1
// for the greatest.
template <class T, class F>
std::optional<T> ExtremeBy(const T* a, size_t n, F key, bool greatest) {
  if (n == 0) return std::nullopt;
  size_t best = 0;
  int32_t bestKey = key(a[0]);
  for (size_t i = 1; i < n; ++i) {
    int32_t k = key(a[i]);
    if (greatest ? k > bestKey : k < bestKey) best = i, bestKey = k;
  }
  return a[best];
}

// A span may view const elements, but a vector cannot store them, so results use the type without
// const.
template <class T>
using Val = std::remove_const_t<T>;

}  // namespace detail

// The result list of a key: fresh for an empty key, else the kept list of that key and element
// type, cleared.
template <class T>
List<T> GetList(std::string_view key) {
  if (key.empty()) return std::make_shared<std::vector<T>>();
  auto& lists = detail::ListsOf(std::type_index(typeid(T)));
  auto it = lists.find(key);
  if (it != lists.end()) {
    // The stored pointer has lost its type; the cast is valid because the map was chosen by T and
    // the entries added below are vectors of T.
    auto list = std::static_pointer_cast<std::vector<T>>(it->second);
    // clear() keeps the capacity, so a repeated query stops allocating list storage once the list
    // has grown enough.
    list->clear();
    return list;
  }
  auto list = std::make_shared<std::vector<T>>();
  lists.emplace(std::string(key), list);
  return list;
}

// ---- predicates and folds (lists and arrays) ----

template <class T, class F>
std::optional<T> Aggregate(std::span<const T> a, F combine) {
  // There is no seed: the first element starts the fold, so a single element is returned without
  // calling combine. Subtraction over 10, 3, 2 gives (10 - 3) - 2 = 5.
  if (a.empty()) return std::nullopt;
  T acc = a[0];
  for (size_t i = 1; i < a.size(); ++i) acc = combine(acc, a[i]);
  return acc;
}
template <class T, class F>
std::optional<T> Aggregate(const std::vector<T>& l, F combine) {
  return Aggregate(std::span<const T>(l), combine);
}

// Stops at the first element that fails. An empty input gives true here but false in Any.
template <class T, class P>
bool All(std::span<const T> a, P pred) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!pred(a[i])) return false;
  return true;
}
template <class T, class P>
bool All(const std::vector<T>& l, P pred) {
  return All(std::span<const T>(l), pred);
}

template <class T, class P>
bool Any(std::span<const T> a, P pred) {
  for (size_t i = 0; i < a.size(); ++i)
    if (pred(a[i])) return true;
  return false;
}
template <class T, class P>
bool Any(const std::vector<T>& l, P pred) {
  return Any(std::span<const T>(l), pred);
}

// Val keeps item out of type deduction: T comes from the span alone, so item may be any value that
// converts to the element type.
template <class T>
bool Contains(std::span<T> a, const detail::Val<T>& item) {
  return detail::Has(a.data(), a.size(), item);
}

template <class T, class P>
std::optional<T> First(std::span<const T> a, P pred) {
  for (size_t i = 0; i < a.size(); ++i)
    if (pred(a[i])) return a[i];
  return std::nullopt;
}
template <class T, class P>
std::optional<T> First(const std::vector<T>& l, P pred) {
  return First(std::span<const T>(l), pred);
}

template <class T, class P>
std::optional<T> Last(std::span<const T> a, P pred) {
  // The test sees i before the decrement, so the body runs from size - 1 down to 0 and the
  // unsigned index needs no comparison with -1.
  for (size_t i = a.size(); i-- > 0;)
    if (pred(a[i])) return a[i];
  return std::nullopt;
}
template <class T, class P>
std::optional<T> Last(const std::vector<T>& l, P pred) {
  return Last(std::span<const T>(l), pred);
}

template <class T, class F>
void ForEach(std::span<T> a, F action) {
  for (size_t i = 0; i < a.size(); ++i) action(a[i]);
}
template <class T, class F>
void ForEach(const std::vector<T>& l, F action) {
  for (size_t i = 0; i < l.size(); ++i) action(l[i]);
}

// The element with the greatest / smallest key; the earliest of equal keys; none when empty.
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const T&>
std::optional<T> Max(const std::vector<T>& l, F key) {
  return detail::ExtremeBy(l.data(), l.size(), key, true);
}
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const T&>
std::optional<T> Min(const std::vector<T>& l, F key) {
  return detail::ExtremeBy(l.data(), l.size(), key, false);
}
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const T&>
std::optional<T> Max(std::span<const T> a, F key) {
  return detail::ExtremeBy(a.data(), a.size(), key, true);
}
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const T&>
std::optional<T> Min(std::span<const T> a, F key) {
  return detail::ExtremeBy(a.data(), a.size(), key, false);
}

// True when every element of each is contained in the other (order and counts ignored).
template <class T>
bool IsSame(const std::vector<T>& a, const std::vector<T>& b) {
  // One direction alone would miss extras: all of {1} is in {1, 2}, but not the reverse. {1, 1, 2}
  // and {2, 1} count as the same.
  for (size_t i = 0; i < a.size(); ++i)
    if (!detail::Has(b.data(), b.size(), a[i])) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (!detail::Has(a.data(), a.size(), b[i])) return false;
  return true;
}
// Inner lists are paired by position, so the outer order and count matter; order and counts are
// ignored only within a pair.
template <class T>
bool IsSame(const std::vector<std::vector<T>>& a, const std::vector<std::vector<T>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!IsSame(a[i], b[i])) return false;
  return true;
}

// Exchanges two elements in place; an index outside the list throws std::out_of_range.
template <class T>
void Swap(std::vector<T>& l, int a, int b) {
  if (a < 0 || b < 0 || static_cast<size_t>(a) >= l.size() || static_cast<size_t>(b) >= l.size())
    throw std::out_of_range("Index was out of range.");
  std::swap(l[static_cast<size_t>(a)], l[static_cast<size_t>(b)]);
}

// ---- list-producing operations ----

template <class T>
List<T> ToList(const std::vector<T>& l, std::string_view key) {
  auto out = GetList<T>(key);
  const size_t n = l.size();  // after GetList: a source that is the keyed list reads empty
  out->reserve(n);
  for (size_t i = 0; i < n; ++i) out->push_back(l[i]);
  return out;
}
// Unlike the other array operations that take a key, this one uses it and may return a kept list.
// The span must not view that same list, since GetList clears it before the elements are read.
template <class T>
List<detail::Val<T>> ToList(std::span<T> a, std::string_view key) {
  auto out = GetList<detail::Val<T>>(key);
  out->assign(a.begin(), a.end());
  return out;
}
template <class T>
List<T> Copy(const std::vector<T>& l, std::string_view key) {
  return ToList(l, key);
}
template <class T>
std::vector<detail::Val<T>> Copy(std::span<T> a) {
  return {a.begin(), a.end()};
}
template <class T>
std::vector<T> ToArray(const std::vector<T>& l, std::string_view) {
  return l;
}

template <class T>
List<T> Concat(const std::vector<T>& a, const std::vector<T>& b, std::string_view key) {
  auto out = GetList<T>(key);
  // Both sizes are fixed before copying. If b is the keyed list, m is 0 here; rereading b.size()
  // in the second loop would see the elements just copied from a and grow with each push.
  const size_t n = a.size(), m = b.size();
  out->reserve(n + m);
  for (size_t i = 0; i < n; ++i) out->push_back(a[i]);
  for (size_t i = 0; i < m; ++i) out->push_back(b[i]);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Concat(std::span<T> a, std::span<T> b, std::string_view) {
  std::vector<detail::Val<T>> out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

template <class T>
List<T> Distinct(const std::vector<T>& l, std::string_view key) {
  auto out = GetList<T>(key);
  detail::Distinct(l.data(), l.size(), *out);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Distinct(std::span<T> a, std::string_view) {
  std::vector<detail::Val<T>> out;
  detail::Distinct(a.data(), a.size(), out);
  return out;
}

template <class T>
List<T> Except(const std::vector<T>& a, const std::vector<T>& b, std::string_view key) {
  // If b is itself the list kept under key, it is already empty when filtered against, and the
  // result is all of a.
  auto out = GetList<T>(key);
  detail::Filter(a.data(), a.size(), b.data(), b.size(), false, *out);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Except(std::span<T> a, std::span<T> b, std::string_view) {
  std::vector<detail::Val<T>> out;
  detail::Filter(a.data(), a.size(), b.data(), b.size(), false, out);
  return out;
}

template <class T>
List<T> Intersect(const std::vector<T>& a, const std::vector<T>& b, std::string_view key) {
  auto out = GetList<T>(key);
  detail::Filter(a.data(), a.size(), b.data(), b.size(), true, *out);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Intersect(std::span<T> a, std::span<T> b, std::string_view) {
  std::vector<detail::Val<T>> out;
  detail::Filter(a.data(), a.size(), b.data(), b.size(), true, out);
  return out;
}

// Distinct(Concat(a, b)) with empty keys: always a new list; the key is not used.
template <class T>
List<T> Union(const std::vector<T>& a, const std::vector<T>& b, std::string_view) {
  // The joined list is a temporary that lives until the full expression ends, long enough for
  // Distinct to read it. a = 2, 1 and b = 1, 3 give 2, 1, 3.
  return Distinct(*Concat(a, b, ""), "");
}
template <class T>
std::vector<detail::Val<T>> Union(std::span<T> a, std::span<T> b, std::string_view) {
  auto joined = Concat(a, b, "");
  return Distinct(std::span<const detail::Val<T>>(joined), "");
}

// All elements in ascending key order; equal keys keep their input order.
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const T&>
List<T> OrderBy(const std::vector<T>& l, F key, std::string_view listKey) {
  // Sorting the copy leaves the order of l untouched.
  auto out = ToList(l, listKey);
  detail::SortByKey(*out, key);
  return out;
}
template <class T, class F>
  requires std::is_invocable_r_v<int32_t, F, const detail::Val<T>&>
std::vector<detail::Val<T>> OrderBy(std::span<T> a, F key, std::string_view) {
  std::vector<detail::Val<T>> out(a.begin(), a.end());
  detail::SortByKey(out, key);
  return out;
}
// Numbers in ascending order.
template <class N>
  requires std::is_arithmetic_v<N>
List<N> OrderBy(const std::vector<N>& l, std::string_view listKey) {
  // The overload called here only requires a key convertible to int32_t; SortByKey compares keys
  // in their own type, so 1.7 and 1.2 are still put in order.
  return OrderBy(l, [](N v) { return v; }, listKey);
}
template <class N>
  requires std::is_arithmetic_v<detail::Val<N>>
std::vector<detail::Val<N>> OrderBy(std::span<N> a, std::string_view) {
  std::vector<detail::Val<N>> out(a.begin(), a.end());
  detail::SortByKey(out, [](detail::Val<N> v) { return v; });
  return out;
}

template <class T>
List<T> Reverse(const std::vector<T>& l, std::string_view key) {
  auto out = GetList<T>(key);
  for (size_t i = l.size(); i-- > 0;) out->push_back(l[i]);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Reverse(std::span<T> a, std::string_view) {
  return {a.rbegin(), a.rend()};
}

// U is the decayed result of selector, so returned references are stored as values. The kept list
// is looked up under U: when U differs from T, a source kept under the same key is not cleared.
template <class T, class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
List<U> Select(const std::vector<T>& l, F selector, std::string_view key) {
  auto out = GetList<U>(key);
  const size_t n = l.size();
  for (size_t i = 0; i < n; ++i) out->push_back(selector(l[i]));
  return out;
}
template <class T, class F, class U = std::decay_t<std::invoke_result_t<F, const detail::Val<T>&>>>
std::vector<U> Select(std::span<T> a, F selector, std::string_view) {
  std::vector<U> out;
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) out.push_back(selector(a[i]));
  return out;
}

template <class T>
List<T> SelectMany(const std::vector<std::vector<T>>& l, std::string_view key) {
  auto out = GetList<T>(key);
  for (size_t i = 0; i < l.size(); ++i) out->insert(out->end(), l[i].begin(), l[i].end());
  return out;
}
// The element type cannot change here, unlike in Select: what selector returns is converted to T,
// one result per inner element.
template <class T, class F>
List<T> SelectMany(const std::vector<std::vector<T>>& l, F selector, std::string_view key) {
  auto out = GetList<T>(key);
  for (size_t i = 0; i < l.size(); ++i)
    for (size_t j = 0; j < l[i].size(); ++j) out->push_back(selector(l[i][j]));
  return out;
}
template <class T>
std::vector<T> SelectMany(std::span<const std::vector<T>> a, std::string_view) {
  std::vector<T> out;
  for (size_t i = 0; i < a.size(); ++i) out.insert(out.end(), a[i].begin(), a[i].end());
  return out;
}

// From index max(n, 0) to the end; empty when n >= count.
template <class T>
List<T> Skip(const std::vector<T>& l, int n, std::string_view key) {
  auto out = GetList<T>(key);
  for (size_t i = static_cast<size_t>(std::max(n, 0)); i < l.size(); ++i) out->push_back(l[i]);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Skip(std::span<T> a, int n, std::string_view) {
  // Clamped because an iterator beyond a.end() would be invalid: n = 7 on 5 elements gives from =
  // 5, an empty range.
  const size_t from = std::min(static_cast<size_t>(std::max(n, 0)), a.size());
  return {a.begin() + static_cast<std::ptrdiff_t>(from), a.end()};
}

// Empty when n < 0; else the first min(n, count) elements.
template <class T>
List<T> Take(const std::vector<T>& l, int n, std::string_view key) {
  auto out = GetList<T>(key);
  // The sign is tested before the cast, which would turn -1 into a huge count and make min pick
  // the whole list.
  const size_t count = n < 0 ? 0 : std::min(static_cast<size_t>(n), l.size());
  for (size_t i = 0; i < count; ++i) out->push_back(l[i]);
  return out;
}
template <class T>
std::vector<detail::Val<T>> Take(std::span<T> a, int n, std::string_view) {
  const size_t count = n < 0 ? 0 : std::min(static_cast<size_t>(n), a.size());
  return {a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count)};
}

template <class T, class P>
List<T> Where(const std::vector<T>& l, P pred, std::string_view key) {
  auto out = GetList<T>(key);
  const size_t n = l.size();
  for (size_t i = 0; i < n; ++i)
    if (pred(l[i])) out->push_back(l[i]);
  return out;
}
template <class T, class P>
std::vector<detail::Val<T>> Where(std::span<T> a, P pred, std::string_view) {
  std::vector<detail::Val<T>> out;
  for (size_t i = 0; i < a.size(); ++i)
    if (pred(a[i])) out.push_back(a[i]);
  return out;
}

// ---- numbers ----

float Sum(std::span<const float> values);
int32_t Sum(std::span<const int32_t> values);  // wraps like 32-bit arithmetic
inline float Sum(const std::vector<float>& l) { return Sum(std::span<const float>(l)); }
inline int32_t Sum(const std::vector<int32_t>& l) { return Sum(std::span<const int32_t>(l)); }
// Not a number for an empty input (0 / 0).
float Average(std::span<const float> values);
inline float Average(const std::vector<float>& l) { return Average(std::span<const float>(l)); }
// Start from the lowest / highest value of the type, which an empty input returns.
float Max(std::span<const float> values);
float Min(std::span<const float> values);
int32_t Max(std::span<const int32_t> values);
int32_t Min(std::span<const int32_t> values);
inline float Max(const std::vector<float>& l) { return Max(std::span<const float>(l)); }
inline float Min(const std::vector<float>& l) { return Min(std::span<const float>(l)); }
inline int32_t Max(const std::vector<int32_t>& l) { return Max(std::span<const int32_t>(l)); }
inline int32_t Min(const std::vector<int32_t>& l) { return Min(std::span<const int32_t>(l)); }

}  // namespace OmbLinq
