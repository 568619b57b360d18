#pragma once
// Single-instance bases of managers: Singleton<T> for plain objects, SingletonComponent<T> for
// managers that live on a scene object and survive scene changes, SingletonScriptableBase<T> for
// a data asset read from the resources. WhiteBoard maps names to scene objects;
// BaseInterfaceList<T> is a list of listeners walked in order. Each instance is per world.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/util/type_name.h"

template <class T>
class Singleton {
 public:
  static T& Instance() {
    auto& instance = Shared().instance;
    if (!instance) instance = std::make_unique<T>();
    return *instance;
  }
  static bool HasInstance() { return Shared().instance != nullptr; }

 protected:
  Singleton() = default;

 private:
  struct Statics {
    std::unique_ptr<T> instance;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};

template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The registered component; else the first active T in the loaded scenes; else a new object
  // "Temp Instance of <type>" carrying a T.
  static T* Instance() {
    auto& world = engine::World::Current();
    auto& instance = Shared(world).instance;
    if (!instance) instance = world.FindObjectOfType<T>();
    if (!instance) {
      const std::string type = foundation::TypeName<T>();
      engine::Log::Warning("No instance of " + type + ", a temporary one is created.");
      auto* go = world.CreateGameObject("Temp Instance of " + type);
      T* created = go->AddComponent<T>();
      if (!instance) instance = created;
    }
    if (!instance) engine::Log::Error("Problem during the creation of " + foundation::TypeName<T>());
    return instance.Get();
  }
  // Whether this component is the instance (looking one up or creating one if needed).
  bool IsValid() { return Instance() == static_cast<T*>(this); }
  void Idle() {}
  static bool HasInstance() { return static_cast<bool>(Shared(engine::World::Current()).instance); }

  void OnApplicationQuit() override { Shared(world()).instance = nullptr; }

 protected:
  // Subclasses that override Awake call this first.
  void Awake() override {
    world().DontDestroyOnLoad(gameObject());
    T* self = static_cast<T*>(this);
    auto& instance = Shared(world()).instance;
    if (instance && instance.Get() != self) {
      engine::Log::Error("Destroying a duplicate singleton " + foundation::TypeName<T>() + " on " +
                         gameObject()->name() + "; the instance stays on " + instance->gameObject()->name());
      world().Destroy(this);
      return;
    }
    instance = self;
    Init();
  }
  // One-time set-up of the instance.
  virtual void Init() {}

 private:
  struct Statics {
    engine::Ref<T> instance;
  };
  // The instance of the component's own world, which need not be the current one.
  static Statics& Shared(engine::World& world) { return world.Service<Statics>(); }
};

// A data asset read from the resources: T gives its resource path and reads the asset's text.
template <class T>
class SingletonScriptableBase {
 public:
  virtual ~SingletonScriptableBase() = default;

  static T* Instance() {
    auto& instance = Shared().instance;
    return instance ? instance.get() : Load();
  }
  // None when the asset is missing; the next Instance tries again.
  static T* Load() {
    auto& instance = Shared().instance;
    const std::string path = T().GetPathUnderResourcesFolder();
    auto asset = engine::Resources::Load(path);
    if (!asset) {
      instance.reset();
      return nullptr;
    }
    instance = std::make_unique<T>();
    instance->ReadAsset(*asset);
    instance->OnInitialize();
    return instance.get();
  }

  virtual void OnInitialize() {}
  virtual std::string GetPathUnderResourcesFolder() const = 0;
  // Fills the fields from the asset's text.
  virtual void ReadAsset(const engine::TextAsset&) {}

 private:
  struct Statics {
    std::unique_ptr<T> instance;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};

class WhiteBoard : public Singleton<WhiteBoard> {
 public:
  std::map<std::string, engine::Ref<engine::GameObject>> boards;

  void Write(const std::string& key, engine::GameObject* object) { boards[key] = object; }
  void Erase(const std::string& key) { boards.erase(key); }
  engine::GameObject* Read(const std::string& key) const {
    auto it = boards.find(key);
    return it == boards.end() ? nullptr : it->second.Get();
  }
  template <class T>
  T* Read(const std::string& key) const {
    auto* go = Read(key);
    return go ? go->GetComponent<T>() : nullptr;
  }
};

// Registers its object on the white board under the simple type name of T while it lives.
template <class T>
class WhiteBoardComponent : public engine::Component {
 public:
  static std::string Name() { return foundation::SimpleTypeName<T>(); }
  static T* Instance() { return WhiteBoard::Instance().Read<T>(Name()); }

 protected:
  void Awake() override { WhiteBoard::Instance().Write(Name(), gameObject()); }
  void OnDestroy() override { WhiteBoard::Instance().Erase(Name()); }
};

template <class T>
class BaseInterfaceList {
 public:
  std::vector<T> list;

  // Calls the action on every entry in order. The list must not change meanwhile: when it does,
  // the walk stops with an error line and the result is false.
  bool Traverse(const std::function<void(T&)>& action) {
    const size_t count = list.size();
    const T* data = list.data();
    for (size_t i = 0; i < count; ++i) {
      action(list[i]);
      if (list.size() != count || list.data() != data) {
        engine::Log::Error("BaseInterfaceList<" + foundation::TypeName<T>() + ">.Traverse: the list changed during the walk");
        return false;
      }
    }
    return true;
  }
};
