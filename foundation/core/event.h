#pragma once
// Multicast event: handlers run in subscription order; Remove drops the first equal handler.
// A handler is identified by (owner, key): a member function bound to an object, or a lambda
// given an explicit key. Add/Remove swap an immutable list atomically, so raising from any
// thread is safe while another thread subscribes.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

struct HandlerKey {
  const void* owner = nullptr;
  std::string key;
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;

  template <class C, class M>
  static HandlerKey Member(const C* obj, M member) {
    std::string bytes(sizeof(M), '\0');
    std::memcpy(bytes.data(), &member, sizeof(M));
    return {obj, std::move(bytes)};
  }
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  struct Handler {
    HandlerKey key;
    Fn fn;
  };
  using List = std::vector<Handler>;

  Event() : list_(std::make_shared<const List>()) {}

  void Add(HandlerKey key, Fn fn) {
    Update([&](List& l) { l.push_back({std::move(key), std::move(fn)}); });
  }
  template <class C>
  void Add(C* obj, void (C::*member)(Args...)) {
    Add(HandlerKey::Member(obj, member), [obj, member](Args... a) { (obj->*member)(a...); });
  }
  // Removes the first handler with this key; false when none matched.
  bool Remove(const HandlerKey& key) {
    bool removed = false;
    Update([&](List& l) {
      removed = false;
      for (auto it = l.begin(); it != l.end(); ++it)
        if (it->key == key) {
          l.erase(it);
          removed = true;
          break;
        }
    });
    return removed;
  }
  template <class C>
  bool Remove(C* obj, void (C::*member)(Args...)) {
    return Remove(HandlerKey::Member(obj, member));
  }

  void Invoke(Args... args) const {
    auto snapshot = list_.load();
    for (const auto& h : *snapshot) h.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool Empty() const { return list_.load()->empty(); }
  size_t Count() const { return list_.load()->size(); }
  std::vector<HandlerKey> Keys() const {
    std::vector<HandlerKey> out;
    for (auto& h : *list_.load()) out.push_back(h.key);
    return out;
  }
  void Clear() { list_.store(std::make_shared<const List>()); }

 private:
  std::atomic<std::shared_ptr<const List>> list_;

  template <class F>
  void Update(F&& change) {
    auto current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      change(*next);
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(current, desired)) return;
    }
  }
};

}  // namespace foundation
