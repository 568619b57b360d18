#pragma once
// Recolours a target object while a sprite button is held and restores a colour on release:
// the target's toolkit sprite, sliced sprite, text mesh, round spot and plane mesh, each when
// present. With
// randomColor the down colour is drawn from `colors` at each press.
#include <array>

#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_kit.h"
#include "presentation/spritekit/sprite_button.h"
#include "presentation/widgets/plane_mesh_object.h"

class ColorButton : public engine::Cloneable<ColorButton> {
 public:
  static constexpr std::array<engine::Color, 6> colors = {{{1, 0, 0, 1},
                                                           {0, 1, 0, 1},
                                                           {0, 0, 1, 1},
                                                           {0, 1, 1, 1},
                                                           {1, 0, 1, 1},
                                                           {1, 0.92156863f, 0.015686275f, 1}}};

  engine::Ref<ZarnModule::SpriteKit::SpriteButton> button;
  engine::Ref<engine::GameObject> targetObject;
  bool upColorOriginal = false;
  engine::Color downColor, upColor, originalColor;
  engine::Ref<engine::SpriteKitSprite> sprite;
  engine::Ref<engine::SpriteKitSlicedSprite> slicedSprite;
  engine::Ref<engine::SpriteKitTextMesh> textMesh;
  engine::Ref<ZarnModule::Core::PlaneRoundSpotObject> planeRound;
  engine::Ref<ZarnModule::Core::PlaneMeshObject> planeMesh;
  bool randomColor = false;

  // The colour of the last found component, in the order sprite, sliced sprite, text mesh,
  // round spot, plane mesh.
  void SetOriginalColor();
  void ChangeColor(engine::Color c);
  void OnMsgButtonDown(ZarnModule::SpriteKit::SpriteButton* pressed);
  void OnMsgButtonUp(ZarnModule::SpriteKit::SpriteButton* released);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override { SetOriginalColor(); }
  void OnDestroy() override;

 private:
  static engine::Color RandomPick();
};
