#pragma once
// The parts of a gift box that an animator's "show" clip opens: check and cross marks, amount
// label, shadow, closed and opened box, dust and reward picture (children found by name), the
// fades of its Effect, and the handlers that the clip's animation events call by name. The
// daily reward boxes and the Christmas gift box share them.
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine
class Effect;

struct GiftBoxParts {
  engine::GameObject* check = nullptr;
  engine::GameObject* x = nullptr;
  engine::GameObject* numLabelGO = nullptr;
  engine::TextMesh* numLabel = nullptr;
  engine::GameObject* shadow = nullptr;
  engine::GameObject* box_opened = nullptr;
  engine::GameObject* box_closed = nullptr;
  engine::GameObject* dust = nullptr;
  engine::GameObject* hintSprite = nullptr;
  Effect* effect = nullptr;

  // Animation events of the "show" clip.
  void FadeOutBox_closed();
  void FadeInBox_opened();
  void FadeOutBox_opened();
  void FadeInNumLabel();
  void FadeInShadow();
  void ActivateDust();
  void DeactivateDust();
  void ShowHint();
  void HideHint();
  void PlayOpenSound();

 protected:
  static constexpr engine::Color kClear{1, 1, 1, 0}, kOpaque{1, 1, 1, 1}, kShade{0, 0, 0, 0.3f};
  // The sprite's colour, when the object has a sprite.
  static void Tint(engine::GameObject* go, engine::Color c);

  // The animation events above by name, for the owner's message handlers (its constructor
  // registers them, so a copy's handlers call the copy).
  std::vector<std::pair<std::string, std::function<void(const std::any&)>>> AnimationEvents();
  // The parts below root, and root's Effect.
  void FindParts(engine::GameObject* root);
  // The opened box, shadow and check shown see-through, the amount hidden: the clip fades them in.
  void PrepareOpening();
};
