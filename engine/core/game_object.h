#pragma once
#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

// Position, scale and z rotation (degrees) relative to the parent; world values are derived.
// The x and y angles are kept (and tweened) but only the z rotation turns what is drawn.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* Find(const std::string& childName) const;  // direct child by exact name

  Vector3 localPosition;
  Vector3 localScale{1, 1, 1};
  float localRotationZ = 0;
  float localRotationX = 0, localRotationY = 0;

  Vector3 position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  float rotationZ() const { return parent_ ? parent_->rotationZ() + localRotationZ : localRotationZ; }
  void SetRotationZ(float world) { localRotationZ = parent_ ? world - parent_->rotationZ() : world; }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return transform_.parent_ ? transform_.parent_->gameObject() : nullptr; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive, reparenting and destruction for the whole subtree.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  int layer = 0;
  std::string tag = "Untagged";
  int sceneHandle = 0;
  int hideFlags = 0;  // the engine's hide flags, kept as given

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  // Attaches a component made elsewhere (a clone); it wakes like an added one.
  Component* AddComponentInstance(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, parent before children.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent())
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Calls the handler of that name on every component; inactive objects receive nothing.
  // A required message without any receiver writes an engine error line; an optional one is
  // dropped, with one warning per name and world when the object carries a message interface.
  void SendMessage(const std::string& message, const std::any& arg = {}, bool required = false);
  // This object and all its descendants.
  void BroadcastMessage(const std::string& message, const std::any& arg = {}, bool required = false);

  // Descendants (not this object), depth first, parent before children.
  std::vector<GameObject*> Descendants(bool includeInactive = true) const;

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and every ancestor
  bool dontDestroyOnLoad_ = false;
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;

  void Attach(std::shared_ptr<Component> c);
  void PropagateActivation();  // after a change of activeInHierarchy in this subtree
  void RefreshHierarchyFlag();  // recomputes activeInHierarchy_ here and below, no callbacks
  bool DeliverMessage(const std::string& message, const std::any& arg);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : transform_.children_) child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
};

}  // namespace engine
