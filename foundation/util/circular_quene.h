#pragma once
// A list that keeps at most `count` items: Add drops the oldest (one per call), Pop takes the
// newest. The scene director keeps its history of left scene names in one.
#include <optional>
#include <vector>

template <class T>
class CircularQuene : public std::vector<T> {
 public:
  explicit CircularQuene(int maxCount) : count(maxCount) {}

  void Add(T item) {
    this->push_back(std::move(item));
    if (static_cast<int>(this->size()) > count) this->erase(this->begin());
  }
  // None on an empty list.
  std::optional<T> Pop() {
    if (this->empty()) return std::nullopt;
    T item = std::move(this->back());
    this->pop_back();
    return item;
  }

 protected:
  int count;
};

namespace ZarnModule::Core {

template <class T>
class CircularQuene : public ::CircularQuene<T> {
 public:
  using ::CircularQuene<T>::CircularQuene;
  int MaxCount() const { return this->count; }
  // Shrinks the list only through later Adds, one item each.
  void SetMaxCount(int value) { this->count = value; }
};

}  // namespace ZarnModule::Core
