#pragma once
// A control's value event: listeners run in the order added; a listener added with an owner
// can be removed by that owner (one owner, one listener).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  void AddListener(Fn fn, const void* owner = nullptr) { listeners_.push_back({owner, std::move(fn)}); }
  void RemoveListener(const void* owner) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return owner && l.first == owner; });
    if (it != listeners_.end()) listeners_.erase(it);
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int Count() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... a) const {
    const auto run = listeners_;
    for (auto& l : run) l.second(a...);
  }

 private:
  std::vector<std::pair<const void*, Fn>> listeners_;
};

}  // namespace engine
