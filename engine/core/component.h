#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/task/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class CloneMap;

// A behaviour attached to a game object. Life cycle: Awake at creation or first activation,
// OnEnable/OnDisable with activation, Start before the first Update, OnDestroy.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Runs the routine to its first yield now; it stops when this component is disabled or destroyed.
  Coroutine StartCoroutine(Routine routine, std::string name = {});
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // Named messages (SendMessage / BroadcastMessage).
  bool HasMessageHandler(const std::string& message) const { return handlers_.count(message) != 0; }
  void ReceiveMessage(const std::string& message, const std::any& arg);

  // Full class name for logs; defaults to the C++ type name.
  virtual std::string TypeName() const;

  // Copy for Instantiate (see engine/core/clone.h); none: the copy goes without this component.
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }
  // Runs on the copy once the whole tree is copied, to point references at the copied objects.
  virtual void OnCloned(const CloneMap&) {}

 protected:
  Component() = default;
  // Engine state (owner, life cycle, handlers) is never copied: a clone is made fresh and then
  // assigned the original's fields.
  Component(const Component&) : Object() {}
  Component& operator=(const Component&) { return *this; }
  using MessageHandler = std::function<void(const std::any&)>;
  void OnMessage(std::string message, MessageHandler handler) { handlers_[std::move(message)] = std::move(handler); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame passes' methods; the base's mark the component idle in that pass (World::Tick).
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnGUI();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  size_t orderIndex_ = 0;
  // The frame passes; a component whose pass method is the base's is idle there (found at its
  // first call: the type does not change) and leaves that pass's list.
  enum Pass : uint8_t { kFixedPass, kUpdatePass, kLatePass, kGuiPass, kPassCount };
  uint8_t idlePasses_ = 0;  // bit per Pass
  uint32_t passSlot_[kPassCount] = {};  // index in each pass's list
  std::unordered_map<std::string, MessageHandler> handlers_;

  void RefreshEnabledState();  // calls OnEnable/OnDisable to match isActiveAndEnabled
};

}  // namespace engine
