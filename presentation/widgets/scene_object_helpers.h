#pragma once
// Transform, scene-object and text helpers of the core and utility modules, the rich-text value
// label and the sprite cache.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/members.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite.h"
#include "foundation/core/singleton.h"
#include "foundation/util/format.h"
#include "foundation/util/type_name.h"

class SceneObjectExt {
 public:
  // A new object named after T's full type name, kept across scene switches, with a new T.
  template <class T>
  static T* CreateTemporarySceneObjectWithComponent(engine::GameObject* parent = nullptr) {
    auto& w = engine::World::Current();
    engine::GameObject* go = w.CreateGameObject(foundation::TypeName<T>());
    w.DontDestroyOnLoad(go);
    T* t = go->AddComponent<T>();
    if (parent) go->transform().SetParent(&parent->transform(), true);
    return t;
  }
  template <class T>
  static T* GetOrCreateComponent(engine::GameObject* go) {
    if (T* t = go->GetComponent<T>()) return t;
    return go->AddComponent<T>();
  }
  static engine::GameObject* CreateSceneObjectWithName(engine::GameObject* parent, const std::string& name);
  static engine::GameObject* GetOrCreateSceneObjectWithName(engine::GameObject* parent, const std::string& name);
  // The public field, else property, of that name as T; T's default when neither exists; a
  // member of another type throws engine::InvalidCastException.
  template <class T>
  static T GetPropValue(const engine::Component& target, const std::string& name) {
    return engine::GetPropValue<T>(target, name);
  }
  // Writes that field, else that property; nothing when neither exists.
  template <class T>
  static void SetPropValue(engine::Component& target, const std::string& name, const T& val) {
    engine::SetPropValue<T>(target, name, val);
  }
};

class RichTextExt {
 public:
  // The value's plain text in the current culture.
  template <class T>
  static engine::RichText* From(engine::RichText* mesh, const T& value) {
    if (mesh) mesh->text = foundation::Format("{0}", value);
    return mesh;
  }
};

// A value shown on a rich-text label, rewritten only when the value changes.
template <class T>
class RichTextWrap {
 public:
  explicit RichTextWrap(engine::RichText* mesh) : mesh_(mesh) {}
  RichTextWrap(engine::RichText* mesh, T initial, const std::string& /*format, unused*/)
      : mesh_(mesh), myValue_(std::move(initial)) {
    RichTextExt::From(mesh_.Get(), myValue_);
  }

  const T& Value() const { return myValue_; }
  void SetValue(T value) {
    if (value == myValue_) return;
    myValue_ = std::move(value);
    engine::RichText* mesh = mesh_.Get();
    if (!mesh) return;
    if (customConv_) {
      std::string text = customConv_(myValue_);
      if (text != mesh->text) mesh->text = std::move(text);
    } else {
      RichTextExt::From(mesh, myValue_);
    }
  }
  // Takes effect at the next change of the value.
  void SetCustomConverter(std::function<std::string(const T&)> conv) { customConv_ = std::move(conv); }

 private:
  engine::Ref<engine::RichText> mesh_;
  T myValue_{};
  std::function<std::string(const T&)> customConv_;
};

namespace ZarnModule::Utility {

class TextMeshExtension {
 public:
  static void SetSortingOrder(engine::TextMesh* textMesh, int order);
  static int GetSortingOrder(engine::TextMesh* textMesh, int order);
};

class TransformExtension {
 public:
  static void ChangeLayersRecursively(engine::Transform* trans, int layer);
  static void ChangeLayersRecursively(engine::Transform* trans, const std::string& name);
  static std::string GetFullName(const engine::Transform* trans);
  static void SetDefault(engine::Transform* trans);
};

// Sprites by name from the loose sprites and, on a miss, from the atlases in order.
class SpriteCacheManager : public SingletonComponent<SpriteCacheManager> {
 public:
  std::vector<std::shared_ptr<engine::SpriteAtlas>> atlases;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  std::map<std::string, std::shared_ptr<engine::Sprite>> spriteCache;

  std::shared_ptr<engine::Sprite> GetSprite(const std::string& spriteName);

 protected:
  void Init() override;
};

}  // namespace ZarnModule::Utility

class TransformExt {
 public:
  static void SetLocalPositionY(engine::Transform* tr, float y) { tr->localPosition.y = y; }
  static void SetLocalScaleXY(engine::Transform* tr, float x, float y) {
    tr->localScale.x = x;
    tr->localScale.y = y;
  }
};
