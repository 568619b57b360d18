#pragma once
// A typed value bound to a toolkit text mesh: the mesh is rewritten only when the value changes.
#include <functional>
#include <string>

#include "engine/render/sprite_kit.h"
#include "foundation/util/format.h"

class SpriteTextExt {
 public:
  // Sets the text to the value's invariant text form, commits the mesh and returns it.
  template <class T>
  static engine::SpriteKitTextMesh* From(engine::SpriteKitTextMesh* mesh, const T& value) {
    if (!mesh) return nullptr;
    mesh->text = foundation::ToInvariantString(foundation::ToFormatArg(value));
    mesh->Commit();
    return mesh;
  }
};

template <class T>
class SpriteTextWrap {
 public:
  engine::Ref<engine::SpriteKitTextMesh> mesh;
  T myValue{};
  std::function<std::string(const T&)> customConv;

  explicit SpriteTextWrap(engine::SpriteKitTextMesh* m) : mesh(m) {}
  // The format text is not used.
  SpriteTextWrap(engine::SpriteKitTextMesh* m, const T& initial, const std::string& /*format*/) : mesh(m) {
    setValue(initial);
  }

  const T& Value() const { return myValue; }
  void SetValue(const T& v) {
    if (v == myValue) return;
    setValue(v);
  }
  // Stores and shows the value without comparing.
  void setValue(const T& v) {
    myValue = v;
    engine::SpriteKitTextMesh* m = mesh.Get();
    if (!m) return;
    if (!customConv) {
      SpriteTextExt::From(m, v);
      return;
    }
    std::string text = customConv(v);
    if (text == m->text) return;
    m->text = std::move(text);
    m->Commit();
  }
  void SetCustomConverter(std::function<std::string(const T&)> conv) { customConv = std::move(conv); }
};
