#pragma once
// A press-and-release button on a toolkit sprite with a collider: it watches touches (or the
// mouse) itself, shrinks while held, swaps down, up and pressed sprites, plays their sounds,
// and on a release inside sends its message to its target and raises its events.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"

namespace ZarnModule::SpriteKit {

class SpriteButton : public engine::Cloneable<SpriteButton> {
 public:
  using ButtonEvent = engine::KeyedEvent<SpriteButton*>;

  engine::Ref<engine::Camera> viewCamera;  // found at the first frame when unset
  std::string buttonDownSprite, buttonUpSprite, buttonPressedSprite;
  int buttonDownSpriteId = -1, buttonUpSpriteId = -1, buttonPressedSpriteId = -1;  // -1: not changed
  engine::AudioClipPtr buttonDownSound, buttonUpSound, buttonPressedSound;
  engine::Ref<engine::GameObject> targetObject;
  std::string messageName;
  ButtonEvent ButtonPressedEvent, ButtonAutoFireEvent, ButtonDownEvent, ButtonUpEvent;
  engine::Ref<engine::SpriteKitSprite> sprite;
  bool buttonDown = false;  // a press is being handled
  float targetScale = 0.95f;  // 1 turns the scale animation off
  float scaleTime = 0.03f;
  float pressedWaitTime = 0.3f;

  const std::string& ButtonDownSprite() const { return buttonDownSprite; }
  const std::string& ButtonUpSprite() const { return buttonUpSprite; }
  const std::string& ButtonPressedSprite() const { return buttonPressedSprite; }
  // Store the name and its sprite id at once.
  void SetButtonDownSprite(const std::string& name);
  void SetButtonUpSprite(const std::string& name);
  void SetButtonPressedSprite(const std::string& name);
  // Shows the sprite and makes it the image of every state.
  void SetSpriteName(const std::string& name);
  void UpdateSpriteIds();
  void PlaySound(const engine::AudioClipPtr& clip);

  static SpriteButton* HitTest(engine::Camera* camera, engine::Vector3 screenPosition);
  static SpriteButton* HitTest(const engine::Ray& ray);
  static std::vector<SpriteButton*> HitTestAll(engine::Camera* camera, engine::Vector3 screenPosition);
  static std::vector<SpriteButton*> HitTestAll(const engine::Ray& ray);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override { sprite = gameObject()->GetComponent<engine::SpriteKitSprite>(); }
  void OnEnable() override { buttonDown = false; }
  void Start() override;
  void Update() override;

 private:
  // Whether the ray hits this button with no other collider in front of it.
  bool HitsUnblocked(const engine::Ray& ray) const;
  bool HitsThis(const engine::Ray& ray, float maxDistance, float* distance) const;
  void Show(int spriteId);
  void Enter();
  engine::Routine CoHandleButtonPress(int fingerId);
  engine::Routine CoScale(engine::Vector3 defaultScale, float startScale, float endScale);
  engine::Routine LocalWaitForSeconds(float seconds);
  double Now() const;
};

}  // namespace ZarnModule::SpriteKit
