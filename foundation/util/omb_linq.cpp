/*
 * Keeps the reusable result lists in a registry owned by the current world, one map per element
 * type, and folds numbers in index order. ListsOf creates a type's map on its first use; the folds
 * themselves hold no state.
 */
#include "foundation/util/omb_linq.h"

#include <cmath>

#include "engine/core/world.h"

namespace OmbLinq {

namespace {

struct Registry {
  std::unordered_map<std::type_index, detail::KeyedLists> lists;
};

}  // namespace

detail::KeyedLists& detail::ListsOf(std::type_index type) {
  return engine::World::Current().Service<Registry>().lists[type];
}

float Sum(std::span<const float> values) {
  float sum = 0;
  for (size_t i = 0; i < values.size(); ++i) sum += values[i];
  return sum;
}

int32_t Sum(std::span<const int32_t> values) {
  // Added as unsigned because signed overflow is undefined: 2147483647 + 1 wraps and comes back
  // from the cast as -2147483648.
  uint32_t sum = 0;
  for (size_t i = 0; i < values.size(); ++i) sum += static_cast<uint32_t>(values[i]);
  return static_cast<int32_t>(sum);
}

float Average(std::span<const float> values) {
  if (values.empty()) return std::nanf("");
  return Sum(values) / static_cast<float>(values.size());
}

float Max(std::span<const float> values) {
  // lowest() and not min(), which for float is the smallest positive normal value and would win
  // over negative inputs. NaN compares false, so it is passed over.
  float best = std::numeric_limits<float>::lowest();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] > best) best = values[i];
  return best;
}

float Min(std::span<const float> values) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] < best) best = values[i];
  return best;
}

int32_t Max(std::span<const int32_t> values) {
  int32_t best = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] > best) best = values[i];
  return best;
}

int32_t Min(std::span<const int32_t> values) {
  int32_t best = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] < best) best = values[i];
  return best;
}

}  // namespace OmbLinq
