#pragma once
// Small helpers the pack and level selections share: finding their parts by name, showing
// them, and the themed sprites of a selection (time attack or normal).
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "presentation/widgets/paged_scroller.h"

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

namespace selection {

// The selections' pager: pages side by side one page width apart, the shown one at x 0; a page
// change moves them at once and tells the listeners.
class SelectionPager : public engine::Component {
 public:
  std::vector<engine::GameObject*> customPages;
  std::vector<::IScrollPage*> listeners;
  float pageWidth = 11.25f;
  int pageIndex = 0;
  int PageCount() const { return pageCount_; }
  void SetPageCount(int value) {
    pageCount_ = value;
    pageIndex = 0;
    Place();
  }
  void ChangePage(int index, bool animated, float duration);
  void GoToNextPage() { ChangePage(pageIndex + 1, true, 0.5f); }
  void GoToPrevPage() { ChangePage(pageIndex - 1, true, 0.5f); }

 private:
  void Place();
  int pageCount_ = 0;
};

}  // namespace selection
