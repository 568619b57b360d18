#pragma once
// Small helpers the pack and level selections share: finding their parts by name, showing
// them, and the themed sprites of a selection (time attack or normal).
#include <any>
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

// Closes the pop-up when it is the one shown, recording the answer (or no value) for tools and
// tests.
bool ClosePopup(const std::string& name, const std::string& result);
bool ClosePopup(const std::string& name);

// A copy of a template (by resource name) under parent at the local position, named `name`;
// none (and an error line) when the template or its component T is missing.
engine::GameObject* CopyOfTemplate(const char* templateName, const std::string& name, engine::GameObject* parent,
                                   engine::Vector3 localPosition);
template <class T>
T* CopyOf(const char* templateName, const std::string& name, engine::GameObject* parent, engine::Vector3 localPosition) {
  auto* go = CopyOfTemplate(templateName, name, parent, localPosition);
  return go ? go->GetComponent<T>() : nullptr;
}

// A screen whose back key and clicked items (sent by its buttons) reach OnEscape and OnClick.
class ClickScreen : public engine::Component {
 public:
  virtual void OnEscape() = 0;
  virtual void OnClick(engine::GameObject* item) = 0;

 protected:
  ClickScreen();
};

struct ThemeSprites {
  engine::SpriteRenderer *title = nullptr, *scene = nullptr, *box = nullptr, *top = nullptr;
  // Found under root as "titleBar", "sceneBg", "panel" and "topDeco".
  static ThemeSprites Find(engine::GameObject* root);
  void Apply(bool timeAttack) const;
};

}  // namespace selection

class CoinUIControl;
class StarUIControl;
class SettingUIControl;

namespace selection {

// What the pack and level selections share: their title, theme sprites, overlay anchors, pager
// and arrows found by name, the arrows, the back button and key, and the three top overlays.
class SelectionScreen : public ClickScreen {
 public:
  void OnEscape() override { OnClickBackButton(); }
  virtual void OnClickBackButton() = 0;
  virtual void RefreshUI() = 0;
  void OnClickArrowLeft();
  void OnClickArrowRight();

  engine::SpriteRenderer* sprTitleBg = nullptr;
  engine::SpriteRenderer* sprSceneBg = nullptr;
  engine::SpriteRenderer* sprPopupBg = nullptr;
  engine::SpriteRenderer* sprTopBg = nullptr;
  engine::GameObject* offsetUL = nullptr;
  engine::GameObject* offsetUR = nullptr;
  PagedScroller* pager = nullptr;
  engine::TextMesh* titleLabel = nullptr;
  engine::TextMesh* titleShadow = nullptr;
  engine::GameObject* arrowLeft = nullptr;
  engine::GameObject* arrowRight = nullptr;
  CoinUIControl* coinUIControl = nullptr;
  StarUIControl* starUIControl = nullptr;
  SettingUIControl* settingUIControl = nullptr;

 protected:
  // Finds the shared parts under the screen's object.
  void FindParts();
  // The back button and the arrows; false for any other item.
  bool ClickShared(engine::GameObject* item);
  // Makes the overlays on the first entry (their row at y under the anchors) and refreshes them.
  void ShowOverlays(float y);
  void ApplyTheme(bool timeAttack) const { ThemeSprites{sprTitleBg, sprSceneBg, sprPopupBg, sprTopBg}.Apply(timeAttack); }
};

}  // namespace selection
