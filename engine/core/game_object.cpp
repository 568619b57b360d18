/*
 * Keeps the object tree: transforms hold the parent and child links, and game objects hold the
 * components and the activity flags that follow those links. World positions are computed on
 * demand by walking up the parents. A change of activity or parent first refreshes the cached
 * flags of the subtree and only then runs component callbacks, so callbacks see the new state
 * throughout. Messages go to the components of active objects, and a broadcast walks the
 * descendants with the same depth-first order as the child lists.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/message_interface.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Turns counterclockwise in the x-y plane and leaves z alone: (1, 0) by 90 degrees gives (0, 1).
// Zero degrees returns the input exactly, without rounding.
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  const double r = degrees * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// --- Transform -------------------------------------------------------------

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then translation, and the result is handed to the parent. With scale 2,
  // rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
  Vector3 p = Rotate(Vector3::Scale(local, localScale), localRotationZ) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // The steps of TransformPoint undone in reverse, outermost ancestor first: (5, 2) in the example
  // there goes back through (0, 2) and (2, 0) to (1, 0).
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition, -localRotationZ);
  // An axis with zero scale has no inverse; it maps to 0 instead of infinity.
  auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
  return {p.x * inv(localScale.x), p.y * inv(localScale.y), p.z * inv(localScale.z)};
}

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // no cycles
  // Activity and world values depend on the parent chain, so they are read before the links
  // change.
  const bool wasActive = owner_->activeInHierarchy();
  const Vector3 worldPos = position();
  const Vector3 worldScale = lossyScale();
  const float worldRot = rotationZ();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    // parent_ is already the new parent here, so the saved world values are converted into its
    // space.
    SetPosition(worldPos);
    SetRotationZ(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
    // World scale 3 under a parent scale of 2 gives a local scale of 1.5. A parent axis of 0
    // cannot be divided out, so the world value is kept as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  if (parent_) owner_->sceneHandle = parent_->owner_->sceneHandle;
  owner_->RefreshHierarchyFlag();
  if (wasActive != owner_->activeInHierarchy()) owner_->PropagateActivation();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index is clamped after removal, so it is the final position: moving A to 2 in [A, B, C]
  // gives [B, C, A], and larger values also put it last.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::Find(const std::string& childName) const {
  for (auto* c : children_)
    if (c->owner_->name() == childName && !c->owner_->IsDestroyRequested()) return c;
  return nullptr;
}

// --- GameObject ------------------------------------------------------------

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshHierarchyFlag() {
  const GameObject* p = parent();
  const bool active = activeSelf_ && (!p || p->activeInHierarchy_);
  // A child's flag depends on its own activeSelf_ and this flag alone, so an unchanged flag ends
  // the descent.
  if (active == activeInHierarchy_) return;  // the children's flags follow this one
  activeInHierarchy_ = active;
  for (auto* k : transform_.children_) k->owner_->RefreshHierarchyFlag();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshHierarchyFlag();
  PropagateActivation();
}

void GameObject::PropagateActivation() {
  // Copy: callbacks may add components or children.
  auto comps = components_;
  for (auto& c : comps) c->RefreshEnabledState();
  auto kids = transform_.children_;
  for (auto* k : kids) k->owner_->PropagateActivation();
}

// The owner is set first because Awake may use it. On an active object Awake runs at once, even
// for a disabled component, and awoken_ keeps the refresh from running it again. On an inactive
// object it waits until a later refresh finds the component active and enabled.
void GameObject::Attach(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // A name the component registered itself keeps that handler.
  if (auto* declared = dynamic_cast<MessageInterface*>(raw))
    for (auto& [message, handler] : declared->declared_) raw->handlers_.try_emplace(message, handler);
  components_.push_back(std::move(c));
  world_->RegisterComponent(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    raw->RefreshEnabledState();
  }
}

bool GameObject::DeliverMessage(const std::string& message, const std::any& arg) {
  if (!activeInHierarchy() || IsDestroyed()) return false;
  bool received = false;
  auto comps = components_;
  for (auto& c : comps) {
    // Checked for each component in turn, since an earlier handler may have destroyed a later one.
    if (c->IsDestroyed() || !c->HasMessageHandler(message)) continue;
    received = true;
    c->ReceiveMessage(message, arg);
  }
  return received;
}

void GameObject::SendMessage(const std::string& message, const std::any& arg, bool required) {
  // An inactive object returns silently here, even for a required message.
  if (!activeInHierarchy() || DeliverMessage(message, arg)) return;
  // An optional message with no receiver is dropped silently.
  if (required) Log::Error("SendMessage " + message + " has no receiver!");
}

void GameObject::BroadcastMessage(const std::string& message, const std::any& arg, bool required) {
  if (!activeInHierarchy()) return;
  bool received = DeliverMessage(message, arg);
  // DeliverMessage stands left of the ||, so an earlier receiver does not short-circuit delivery
  // to the remaining descendants.
  for (auto* d : Descendants(false)) received = d->DeliverMessage(message, arg) || received;
  if (!received && required) Log::Error("BroadcastMessage " + message + " has no receiver!");
}

std::vector<GameObject*> GameObject::Descendants(bool includeInactive) const {
  std::vector<GameObject*> out;
  std::vector<const Transform*> stack;
  auto pushChildren = [&](const Transform* t) {
    // Pushed in reverse so that the first child is popped first. With children [B, C] and D under
    // B, the result is B, D, C.
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  };
  pushChildren(&transform_);
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    GameObject* g = t->owner_;
    // Skipping here also leaves out everything below the object, because its children are not
    // pushed.
    if (g->IsDestroyed()) continue;
    if (!includeInactive && !g->activeInHierarchy()) continue;
    out.push_back(g);
    pushChildren(t);
  }
  return out;
}

}  // namespace engine
