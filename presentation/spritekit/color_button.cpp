/*
 * Swaps the colour of a target object's visuals as a sprite button goes down and up. Awake
 * subscribes to the button and finds the target's components, Start records their original colour,
 * and the two handlers then pass a colour to ChangeColor, which skips the components that were not
 * found.
 */
#include "presentation/spritekit/color_button.h"

#include "engine/core/random.h"

namespace {

// The toolkit sprite that is not a sliced one: a sliced sprite is a sprite too, but is found
// on its own.
engine::SpriteKitSprite* PlainSprite(engine::GameObject* go) {
  for (auto* s : go->GetComponents<engine::SpriteKitSprite>())
    if (!dynamic_cast<engine::SpriteKitSlicedSprite*>(s)) return s;
  return nullptr;
}

}  // namespace

// The 6 is the length of `colors`; the two have to change together.
engine::Color ColorButton::RandomPick() { return colors[static_cast<size_t>(engine::Random::Range(0, 6))]; }

void ColorButton::Awake() {
  if (button) {
    button->ButtonDownEvent.Add(this, [this](ZarnModule::SpriteKit::SpriteButton* b) { OnMsgButtonDown(b); });
    button->ButtonUpEvent.Add(this, [this](ZarnModule::SpriteKit::SpriteButton* b) { OnMsgButtonUp(b); });
  }
  if (engine::GameObject* go = targetObject.Get()) {
    sprite = PlainSprite(go);
    slicedSprite = go->GetComponent<engine::SpriteKitSlicedSprite>();
    textMesh = go->GetComponent<engine::SpriteKitTextMesh>();
    planeRound = go->GetComponent<ZarnModule::Core::PlaneRoundSpotObject>();
    planeMesh = go->GetComponent<ZarnModule::Core::PlaneMeshObject>();
  }
  if (randomColor) downColor = RandomPick();
}

// Handlers were added with this object as their key, so the key alone removes them.
void ColorButton::OnDestroy() {
  if (!button) return;
  button->ButtonDownEvent.Remove(this);
  button->ButtonUpEvent.Remove(this);
}

// Each later component overwrites the one before: a red sprite with a white text mesh records
// white. With none found, originalColor stays as it was.
void ColorButton::SetOriginalColor() {
  if (sprite) originalColor = sprite->GetColor();
  if (slicedSprite) originalColor = slicedSprite->GetColor();
  if (textMesh) originalColor = textMesh->color;
  if (planeRound) originalColor = planeRound->color();
  if (planeMesh) originalColor = planeMesh->color();
}

void ColorButton::ChangeColor(engine::Color c) {
  if (sprite) sprite->SetColor(c);
  if (slicedSprite) slicedSprite->SetColor(c);
  if (textMesh) {
    // The text mesh takes its colour through a field followed by Commit, where the others have a
    // setter.
    textMesh->color = c;
    textMesh->Commit();
  }
  if (planeRound) planeRound->SetColor(c);
  if (planeMesh) planeMesh->SetColor(c);
}

void ColorButton::OnMsgButtonDown(ZarnModule::SpriteKit::SpriteButton*) {
  if (randomColor) downColor = RandomPick();
  ChangeColor(downColor);
}

void ColorButton::OnMsgButtonUp(ZarnModule::SpriteKit::SpriteButton*) {
  ChangeColor(upColorOriginal ? originalColor : upColor);
}

// Only the two outside links are mapped; the component references are looked up from targetObject
// in Awake.
void ColorButton::OnCloned(const engine::CloneMap& map) {
  button = map.MapRef(button);
  targetObject = map.MapRef(targetObject);
}
