#pragma once
// Copies of object trees: Instantiate(original) makes "<name>(Clone)" with a copy of every
// component that can be copied. A component opts in by deriving from Cloneable<Self, Base>;
// references it holds into the copied tree are re-pointed in OnCloned through the CloneMap.
#include <memory>
#include <unordered_map>

#include "engine/core/game_object.h"

namespace engine {

class CloneMap {
 public:
  void Add(const GameObject* original, GameObject* copy) { objects_[original] = copy; }
  void Add(const Component* original, Component* copy) { components_[original] = copy; }
  // The copy of an object inside the copied tree, else the object itself.
  GameObject* Map(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
  }
  template <class T>
  T* MapComponent(T* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : static_cast<T*>(it->second);
  }
  template <class T>
  Ref<T> MapRef(const Ref<T>& original) const {
    T* raw = original.Get();
    if constexpr (std::is_base_of_v<GameObject, T>) return Ref<T>(static_cast<T*>(Map(raw)));
    else return Ref<T>(MapComponent(raw));
  }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

// A clone is default-constructed (so it registers its own message handlers) and then assigned
// the original's fields; Derived must be default-constructible and copy-assignable.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> Clone() const override {
    auto copy = std::make_shared<Derived>();
    *copy = static_cast<const Derived&>(*this);
    return copy;
  }
};

// Copies `original` with its descendants; the copy is named original name + "(Clone)", placed
// under `parent` (top level when none) and woken after every component is attached.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(T* original, GameObject* parent = nullptr) {
  if (!original) return nullptr;
  GameObject* copy = Instantiate(original->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

}  // namespace engine
