/*
 * Tweens the colours of a button's parts when its UI item is pressed and released. OnChangeTheme
 * first records the rest colour of each part; TweenAll then works from those lists, so parts added
 * later are ignored until it runs again. The down and up handlers are attached while the component
 * is enabled and differ just in the end colour they ask for.
 */
#include "presentation/spritekit/ui_color_up_down.h"

#include "engine/tween/tween.h"

namespace {

engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

template <class T>
std::vector<T*> PartsOf(engine::GameObject* go, bool children) {
  return children ? go->GetComponentsInChildren<T>(true) : go->GetComponents<T>();
}

}  // namespace

// A set buttonSprite overrides target on each call, and the result is written back to the field.
engine::GameObject* UIColorUpDown::Target() {
  if (buttonSprite) target = buttonSprite->gameObject();
  if (!target) target = gameObject();
  return target.Get();
}

// Call this at rest: for parts on other objects the colour they show now becomes the rest colour,
// even if it is half-way through a tween.
void UIColorUpDown::OnChangeTheme() {
  engine::GameObject* t = Target();
  spriteEntries.clear();
  spriteTextEntries.clear();
  textMeshs.clear();
  for (auto* s : PartsOf<engine::SpriteKitSprite>(t, isChildTween)) {
    const bool own = s->gameObject() == t;
    if (own) s->color = upColor;
    spriteEntries.push_back({s, s->color});
  }
  for (auto* m : PartsOf<engine::SpriteKitTextMesh>(t, isChildTween)) {
    if (m->gameObject() == t) m->color = upColor;
    spriteTextEntries.push_back({m, m->color, m->color2});
  }
  for (auto* m : PartsOf<engine::TextMesh>(t, isChildTween)) {
    // Toolkit texts are already in the list above; taking them here too would tween them twice.
    if (dynamic_cast<engine::SpriteKitTextMesh*>(m)) continue;
    const bool own = m->gameObject() == t;
    auto* r = m->gameObject()->GetComponent<engine::MeshRenderer>();
    engine::Material* mat = r ? r->material() : nullptr;
    if (own && mat) mat->color() = upColor;
    // The rest colour comes from the material when there is one, since TweenAll animates the
    // material's colour.
    textMeshs.push_back({m, own ? upColor : (mat ? mat->color() : m->color)});
  }
}

void UIColorUpDown::OnEnable() {
  if (auto* item = gameObject()->GetComponent<engine::SpriteKitUIItem>()) {
    // The handlers are registered under this component as key, which lets OnDisable remove them.
    item->OnDown.Add(this, [this](engine::SpriteKitUIItem* i) { OnDown(i); });
    item->OnUp.Add(this, [this](engine::SpriteKitUIItem* i) { OnUp(i); });
  }
}

void UIColorUpDown::OnDisable() {
  if (auto* item = gameObject()->GetComponent<engine::SpriteKitUIItem>()) {
    item->OnDown.Remove(this);
    item->OnUp.Remove(this);
  }
}

void UIColorUpDown::OnDown(engine::SpriteKitUIItem*) { TweenAll(true); }
void UIColorUpDown::OnUp(engine::SpriteKitUIItem*) { TweenAll(false); }

// The tweens are not bound to their parts, so a release runs beside an unfinished press and,
// started later, writes last.
void UIColorUpDown::TweenAll(bool down) {
  engine::GameObject* t = Target();
  auto& tweens = engine::TweenEngine::Get();
  auto to = [&](engine::Component* part, engine::Color rest) {
    if (!down) return rest;
    // A press colour of 0.5 turns a child channel of 0.8 into 0.4, while the target's own parts
    // take 0.5 itself.
    return part->gameObject() == t ? downColor : Times(downColor, rest);
  };
  auto run = [&](engine::Color& field, engine::Object* link, engine::Color end) {
    // Getter and setter refer to the colour field itself, so its owner must outlive the tween.
    tweens.To<engine::Color>([&field] { return field; }, [&field](engine::Color c) { field = c; }, end, tweenDuration)
        ->SetLink(link);
  };
  for (auto& e : spriteEntries)
    if (auto* s = e.sprite.Get()) {
      tweens.Kill(s);
      run(s->color, s, to(s, e.upColor));
    }
  for (auto& e : spriteTextEntries)
    if (auto* m = e.textMesh.Get()) {
      tweens.Kill(m);
      run(m->color, m, to(m, e.upColor));
      // The second colour is multiplied on the target's own text as well, unlike the first.
      if (m->useGradient) run(m->color2, m, down ? Times(downColor, e.upBottomColor) : e.upBottomColor);
    }
  for (auto& e : textMeshs)
    if (auto* m = e.textMesh.Get()) {
      tweens.Kill(m);
      auto* r = m->gameObject()->GetComponent<engine::MeshRenderer>();
      if (engine::Material* mat = r ? r->material() : nullptr) run(mat->color(), r, to(m, e.upColor));
    }
}
