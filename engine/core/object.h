#pragma once
// Base of everything the world owns, and the weak handle that reads none once the object is gone.
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  int GetInstanceID() const { return instanceId_; }
  // Destroy was called; the object still lives until the end of the frame.
  bool IsDestroyRequested() const { return destroyRequested_; }
  // Destruction has run: handles read none.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  Object();

 private:
  friend class World;
  friend class GameObject;
  int instanceId_;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
};

// Weak handle to a world-owned object. Compares equal to nullptr after destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* raw) {
    if (raw) ptr_ = std::shared_ptr<T>(raw->weak_from_this().lock(), raw);
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const {
    auto locked = ptr_.lock();
    if (!locked || static_cast<const Object*>(locked.get())->IsDestroyed()) return nullptr;
    return locked.get();
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
