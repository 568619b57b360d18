/*
 * Finds the parts of a gift box, sets them up for opening and supplies the small handlers that
 * move the opening along. An owner registers the handlers from AnimationEvents, fills the pointers
 * with FindParts and calls PrepareOpening before it starts the clip; the clip's events then do the
 * rest. Parts that are missing are skipped, and the fades also need the root's Effect.
 */
#include "live/gift_box/gift_box_parts.h"

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "metagame/helpers/selection_helpers.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/effects/effects.h"

using selection::Child;
using selection::Show;

void GiftBoxParts::Tint(engine::GameObject* go, engine::Color c) {
  if (auto* s = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr) s->color = c;
}

// Pairs each event name with a call of the matching method and ignores the event's argument. The
// handlers hold a plain `this`, so they must not outlive the object.
std::vector<std::pair<std::string, std::function<void(const std::any&)>>> GiftBoxParts::AnimationEvents() {
  const std::pair<const char*, void (GiftBoxParts::*)()> events[] = {
      {"FadeOutBox_closed", &GiftBoxParts::FadeOutBox_closed}, {"FadeInBox_opened", &GiftBoxParts::FadeInBox_opened},
      {"FadeOutBox_opened", &GiftBoxParts::FadeOutBox_opened}, {"FadeInNumLabel", &GiftBoxParts::FadeInNumLabel},
      {"FadeInShadow", &GiftBoxParts::FadeInShadow},           {"ActivateDust", &GiftBoxParts::ActivateDust},
      {"DeactivateDust", &GiftBoxParts::DeactivateDust},       {"ShowHint", &GiftBoxParts::ShowHint},
      {"HideHint", &GiftBoxParts::HideHint},                   {"PlayOpenSound", &GiftBoxParts::PlayOpenSound}};
  std::vector<std::pair<std::string, std::function<void(const std::any&)>>> out;
  for (const auto& e : events) out.emplace_back(e.first, [this, f = e.second](const std::any&) { (this->*f)(); });
  return out;
}

// The root must not be null, since its Effect is read from it directly. Calling this again
// replaces the earlier pointers.
void GiftBoxParts::FindParts(engine::GameObject* root) {
  check = Child(root, "check");
  x = Child(root, "x");
  numLabelGO = Child(root, "numLabel");
  numLabel = numLabelGO ? numLabelGO->GetComponent<engine::TextMesh>() : nullptr;
  shadow = Child(root, "shadow");
  box_opened = Child(root, "box_opened");
  box_closed = Child(root, "box_closed");
  dust = Child(root, "dust");
  hintSprite = Child(root, "hintSprite");
  effect = root->GetComponent<Effect>();
}

void GiftBoxParts::PrepareOpening() {
  Show(numLabelGO, false);
  Show(box_opened, true);
  Tint(box_opened, kClear);
  Show(shadow, true);
  // Black rather than kClear's white: FadeInShadow goes to 30% black, so only the alpha changes
  // and no grey shows on the way.
  Tint(shadow, {0, 0, 0, 0});
  Show(check, true);
  Tint(check, kClear);
}

void GiftBoxParts::FadeOutBox_closed() {
  if (effect && box_closed) effect->FadeOut(box_closed, 0.2f);
}
void GiftBoxParts::FadeInBox_opened() {
  if (effect && box_opened) effect->FadeIn(box_opened, 0.3f);
}
void GiftBoxParts::FadeOutBox_opened() {
  if (effect && box_opened) effect->FadeOut(box_opened, 0.3f);
}
void GiftBoxParts::FadeInNumLabel() { Show(numLabelGO, true); }
// The shadow darkens and the check mark appears over the same 0.5, so they finish together.
void GiftBoxParts::FadeInShadow() {
  if (!effect) return;
  if (shadow) effect->ChangeColor(shadow, 0.5f, kShade);
  if (check) effect->FadeIn(check, 0.5f);
}
void GiftBoxParts::ActivateDust() { Show(dust, true); }
void GiftBoxParts::DeactivateDust() { Show(dust, false); }
void GiftBoxParts::ShowHint() { Tint(hintSprite, kOpaque); }
void GiftBoxParts::HideHint() { Tint(hintSprite, kClear); }
void GiftBoxParts::PlayOpenSound() { OmbSoundHelper::Play("giftbox_open"); }
