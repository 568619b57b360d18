/*
 * Recognises clicks from raw touch messages and builds the sprites, texts and buttons that send
 * them. A press is remembered from OnTouchBegan until OnTouchEnded judges it or Update finds its
 * finger gone. A valid click climbs the parents to the first object with an IHandlerBase
 * component, so a button works under any screen without being wired to it. Button assembles the
 * collider, HubButton and tween that this needs.
 */
#include "metagame/hub/hub_button.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/director/button_tween.h"

HubButton::HubButton() {
  OnMessage("OnTouchBegan", [this](const std::any& a) {
    pressed_ = true;
    const auto* t = std::any_cast<engine::Touch>(&a);
    // A message without a touch gets finger -1 and the origin as its place.
    finger_ = t ? t->fingerId : -1;
    at_ = t ? t->position : engine::Vector2{};
  });
  OnMessage("OnTouchEnded", [this](const std::any& a) {
    if (!pressed_) return;
    pressed_ = false;
    if (const auto* t = std::any_cast<engine::Touch>(&a)) {
      const float dx = t->position.x - at_.x, dy = t->position.y - at_.y;
      // On a screen 1920 high the limit is 19.2 pixels. A move of 12 across and 16 down is 20
      // long, so 400 exceeds 368.64 and no click is sent. Squares are compared to avoid a root.
      const float slop = 0.01f * static_cast<float>(engine::Screen::height());
      if (t->fingerId != finger_ || dx * dx + dy * dy > slop * slop) return;
    }
    for (engine::GameObject* g = gameObject()->parent(); g; g = g->parent())
      for (auto& c : g->components())
        if (dynamic_cast<IHandlerBase*>(c.get())) {
          // The search stops at the nearest handler; without the return, screens further up would
          // get the same click too.
          g->SendMessage("OnClick", gameObject());
          return;
        }
  });
}

void HubButton::Update() {
  if (!pressed_) return;
  for (int i = 0; i < engine::Input::touchCount(); ++i)
    if (engine::Input::GetTouch(i).fingerId == finger_) return;
  // Reached only when no current touch has the remembered finger, so a later end message cannot
  // complete the old press.
  pressed_ = false;
}

namespace hubui {

engine::GameObject* Sprite(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                           engine::Vector3 at, engine::Vector2 size, engine::Color color) {
  auto* go = engine::World::Current().CreateGameObject(name, parent);
  go->transform().localPosition = at;
  auto* s = go->AddComponent<engine::SpriteRenderer>();
  s->spriteName = sprite;
  s->size = {size.x, size.y, 0};
  s->color = color;
  return go;
}

engine::TextMesh* Text(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vector3 at,
                       int fontSize, engine::Color color) {
  auto* go = engine::World::Current().CreateGameObject(name, parent);
  go->transform().localPosition = at;
  auto* t = go->AddComponent<engine::TextMesh>();
  t->text = text;
  t->fontSize = fontSize;
  t->characterSize = 0.1f;
  t->anchor = engine::TextAnchor::MiddleCenter;
  t->color = color;
  return t;
}

engine::GameObject* Button(engine::GameObject* parent, const std::string& name, const std::string& label,
                           engine::Vector3 at, engine::Vector2 size, const std::string& sprite) {
  auto* go = Sprite(parent, name, sprite, at, size);
  // Built asleep, so the press tween wakes with its settings, as a scene description's does.
  const bool active = go->activeSelf();
  // Components added from here on stay asleep until the object gets its former state back at the
  // end.
  go->SetActive(false);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size = {size.x, size.y, 0.2f};
  go->AddComponent<HubButton>();
  go->AddComponent<engine::SpriteKitUIItem>();
  go->AddComponent<ButtonTween>()->InternalSetUseOnReleaseInsteadOfOnUp(true);
  if (!label.empty()) {
    // The font size follows the button's height, so 1.2 units give 48. The small negative z sets
    // the label off from the sprite, and its box of 86 % by 80 % keeps a margin when the text is
    // fitted.
    auto* t = Text(go, name + "_label", label, {0, 0, -0.1f}, static_cast<int>(size.y * 40));
    t->box = {size.x * 0.86f, size.y * 0.8f};
    t->bestFit = true;
  }
  go->SetActive(active);
  return go;
}

void AnchorCorners(engine::GameObject* upperLeft, engine::GameObject* upperRight, const engine::Camera* camera) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return;
  // What the scene's camera shows: 10 units of height at 9:16, the same width on taller screens.
  const float halfHeight = camera ? camera->orthographicSize : 5 * std::max(1.0f, (9.0f / 16) / (w / h));
  // At 1080 by 1920 the half height is 5 and the half width 2.8125, so the left anchor lands at
  // -2.75.
  const float halfWidth = halfHeight * w / h;
  const engine::Rect safe = engine::Screen::safeArea();
  // The safe area is measured from the bottom, so y + height is its top edge. At 1080 by 2400 with
  // that edge at 2280, the half height is 6.25 and the inset 120 / 2400 * 12.5 = 0.625, which puts
  // the anchors at 6.25 - 0.45 - 0.625 = 5.175.
  const float topInset = std::max(0.0f, (h - (safe.y + safe.height)) / h * 2 * halfHeight);
  const float y = halfHeight - 0.45f - topInset;
  if (upperLeft) upperLeft->transform().localPosition = {-halfWidth + 0.0625f, y, upperLeft->transform().localPosition.z};
  if (upperRight) upperRight->transform().localPosition = {halfWidth - 0.0625f, y, upperRight->transform().localPosition.z};
}

}  // namespace hubui
