#pragma once
// Small helpers the pack and level selections share: finding their parts by name, showing
// them, and the themed sprites of a selection (time attack or normal).
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"

namespace selection {

inline engine::GameObject* Child(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (auto* t : root->transform().children())
    if (auto* f = Child(t->gameObject(), name)) return f;
  return nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* root, const std::string& name) {
  auto* go = Child(root, name);
  return go ? go->GetComponent<T>() : nullptr;
}

inline void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

inline void SetSprite(engine::SpriteRenderer* s, const std::string& name) {
  if (s) s->spriteName = name;
}

// The localised text of a key; the key itself when no text exists.
std::string Localized(const std::string& key);

struct ThemeSprites {
  engine::SpriteRenderer *title = nullptr, *scene = nullptr, *box = nullptr, *top = nullptr;
  // Found under root as "titleBar", "sceneBg", "panel" and "topDeco".
  static ThemeSprites Find(engine::GameObject* root);
  void Apply(bool timeAttack) const;
};

}  // namespace selection
