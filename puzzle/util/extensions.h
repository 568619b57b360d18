#pragma once
// The game's list and array helpers, each one index loop over its input that returns a new list
// (unless said otherwise), and the neighbour and block tests of the puzzle board.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/util/collection_extension.h"
#include "foundation/util/type_name.h"
#include "puzzle/board/dir.h"

class Tile;

namespace extensions_detail {

template <class T>
std::string ElementText(const T& v) {
  if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Component, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    if (!v) return "null";
    return v->gameObject()->name() + " (" + v->TypeName() + ")";
  } else {
    return collection_detail::ElementText(v);
  }
}

template <class T>
bool Has(const std::vector<T>& l, const T& item) {
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == item) return true;
  return false;
}

}  // namespace extensions_detail

class Extensions {
 public:
  template <class T, class P>
  static bool All(std::span<const T> a, P pred) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!pred(a[i])) return false;
    return true;
  }
  template <class T, class P>
  static bool All(const std::vector<T>& l, P pred) {  // also std::vector<bool>
    for (size_t i = 0; i < l.size(); ++i)
      if (!pred(l[i])) return false;
    return true;
  }

  template <class T>
  static bool Any(const std::vector<T>& l) {
    return !l.empty();
  }
  template <class T, class P>
  static bool Any(std::span<const T> a, P pred) {
    for (size_t i = 0; i < a.size(); ++i)
      if (pred(a[i])) return true;
    return false;
  }
  template <class T, class P>
  static bool Any(const std::vector<T>& l, P pred) {
    return Any(std::span<const T>(l), pred);
  }

  template <class T>
  static std::vector<T> Copy(const std::vector<T>& l) {
    return l;
  }
  template <class T>
  static std::vector<T> ToList(const std::vector<T>& l) {
    return l;
  }
  template <class T>
  static std::vector<std::remove_const_t<T>> ToList(std::span<T> a) {
    return {a.begin(), a.end()};
  }
  template <class T>
  static std::vector<T> ToArray(const std::vector<T>& l) {
    return l;
  }

  template <class T>
  static std::vector<T> Distinct(const std::vector<T>& l) {
    std::vector<T> out;
    for (size_t i = 0; i < l.size(); ++i)
      if (!extensions_detail::Has(out, l[i])) out.push_back(l[i]);
    return out;
  }
  template <class T>
  static std::vector<T> Except(const std::vector<T>& l, const std::vector<T>& l2) {
    std::vector<T> out;
    for (size_t i = 0; i < l.size(); ++i)
      if (!extensions_detail::Has(l2, l[i])) out.push_back(l[i]);
    return out;
  }

  // The first / last element that satisfies the predicate, else T's default value.
  template <class T, class P>
  static T First(const std::vector<T>& l, P pred) {
    for (size_t i = 0; i < l.size(); ++i)
      if (pred(l[i])) return l[i];
    return T{};
  }
  template <class T, class P>
  static T Last(const std::vector<T>& l, P pred) {
    for (size_t i = l.size(); i-- > 0;)
      if (pred(l[i])) return l[i];
    return T{};
  }

  template <class R, class F>
  static void ForEach(R&& source, F action) {
    for (auto&& e : source) action(e);
  }

  // Same values in both, order and counts ignored.
  template <class T>
  static bool IsSame(const std::vector<T>& l1, const std::vector<T>& l2) {
    for (size_t i = 0; i < l1.size(); ++i)
      if (!extensions_detail::Has(l2, l1[i])) return false;
    for (size_t i = 0; i < l2.size(); ++i)
      if (!extensions_detail::Has(l1, l2[i])) return false;
    return true;
  }

  template <class T, class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
  static std::vector<U> Select(const std::vector<T>& l, F fn) {
    std::vector<U> out;
    out.reserve(l.size());
    for (size_t i = 0; i < l.size(); ++i) out.push_back(fn(l[i]));
    return out;
  }
  template <class T, class P>
  static std::vector<T> Where(const std::vector<T>& l, P pred) {
    std::vector<T> out;
    for (size_t i = 0; i < l.size(); ++i)
      if (pred(l[i])) out.push_back(l[i]);
    return out;
  }

  // Wraps like 32-bit arithmetic; 0 when empty.
  template <class T, class F>
    requires std::is_invocable_r_v<int32_t, F, const T&>
  static int32_t Sum(const std::vector<T>& l, F fn) {
    uint32_t sum = 0;
    for (size_t i = 0; i < l.size(); ++i) sum += static_cast<uint32_t>(static_cast<int32_t>(fn(l[i])));
    return static_cast<int32_t>(sum);
  }

  // The first element with the smallest key; an empty list throws std::out_of_range.
  template <class T, class F>
    requires std::is_invocable_r_v<int32_t, F, const T&>
  static T Min(const std::vector<T>& l, F key) {
    if (l.empty()) throw std::out_of_range("Index was out of range.");
    size_t best = 0;
    int32_t bestKey = key(l[0]);
    for (size_t i = 1; i < l.size(); ++i)
      if (int32_t k = key(l[i]); k < bestKey) best = i, bestKey = k;
    return l[best];
  }

  // Every element once per occurrence in ascending key order; equal keys keep their order.
  template <class T, class F>
    requires std::is_invocable_r_v<int32_t, F, const T&>
  static std::vector<T> OrderBy(const std::vector<T>& l, F key) {
    std::vector<T> out = l;
    for (size_t i = 1; i < out.size(); ++i)
      for (size_t j = i; j > 0 && key(out[j]) < key(out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    return out;
  }

  // list[0], list[h], list[1], list[h + 1], ... with h = count / 2: 2h elements, so an odd count
  // leaves the last element out.
  template <class T>
  static std::vector<T> PerfectShuffle(const std::vector<T>& l) {
    const size_t h = l.size() / 2;
    std::vector<T> out;
    out.reserve(2 * h);
    for (size_t i = 0; i < h; ++i) {
      out.push_back(l[i]);
      out.push_back(l[h + i]);
    }
    return out;
  }

  // Calls fn once, on first use, and keeps its value.
  template <class F, class R = std::decay_t<std::invoke_result_t<F>>>
  static std::function<R()> Memoize(F fn) {
    auto kept = std::make_shared<std::optional<R>>();
    return [fn = std::move(fn), kept]() -> R {
      if (!*kept) kept->emplace(fn());
      return **kept;
    };
  }
  // Keeps one result per argument and calls fn only for an argument not seen yet.
  template <class A, class F, class R = std::decay_t<std::invoke_result_t<F, const A&>>>
  static std::function<R(const A&)> Memoize(F fn) {
    auto kept = std::make_shared<std::map<A, R>>();
    return [fn = std::move(fn), kept](const A& arg) -> R {
      auto it = kept->find(arg);
      if (it == kept->end()) it = kept->emplace(arg, fn(arg)).first;
      return it->second;
    };
  }

  // One engine-log line: the prefix, a newline, then each element's text and a blank.
  template <class T>
  static void Print(std::span<const T> a, const std::string& prefix) {
    std::string line = prefix + "\n";
    for (size_t i = 0; i < a.size(); ++i) line += extensions_detail::ElementText(a[i]) + " ";
    engine::Log::Info(line);
  }
  template <class T>
  static void Print(const std::vector<T>& l, const std::string& prefix) {
    Print(std::span<const T>(l), prefix);
  }

  // Fixed-type operations.
  static int32_t Max(const std::vector<int32_t>& l);  // int minimum when empty
  static int32_t Min(const std::vector<int32_t>& l);  // int maximum when empty
  static int32_t Sum(const std::vector<int32_t>& l);  // wraps; 0 when empty
  // The bytes as ints in the shared list intList_cache, cleared first and returned itself:
  // valid until the next call.
  static std::vector<int32_t>& ByteToInt(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> SelectMany(const std::vector<std::vector<uint8_t>>& rows);

  // Tiles of a line: the part from position max(n, 0) on, and the part before position n, which
  // never holds the last tile (n is cut to count - 1).
  static std::vector<Tile*> Skip(const std::vector<Tile*>& l, int n);
  static std::vector<Tile*> Take(const std::vector<Tile*>& l, int n);
  // The neighbour in that direction on the board, or none (first / last column, off the board).
  static Tile* GetNear(const Tile* tile, DIR dir);
  // Whether the neighbouring cell in that direction holds a block.
  static bool IsBlock(const Tile* tile, DIR dir);
};
