#pragma once
// A pressable item of a screen: a touch that begins and ends on its collider sends "OnClick"
// with the item to the nearest screen handler above it (the pop-up or scene it belongs to). A
// touch that moved more than 1 % of the screen height on the way is a drag (of a list or a page
// under the button), not a click.
// Also small builders of the labelled sprites and buttons that screens make in code.
#include <string>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TextMesh;
}

class HubButton : public engine::Cloneable<HubButton> {
 public:
  HubButton();

 protected:
  // A press whose finger went away elsewhere is forgotten.
  void Update() override;

 private:
  bool pressed_ = false;
  int finger_ = -1;
  engine::Vector2 at_;
};

namespace hubui {

engine::GameObject* Sprite(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                           engine::Vector3 at, engine::Vector2 size, engine::Color color = {1, 1, 1, 1});
engine::TextMesh* Text(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vector3 at,
                       int fontSize, engine::Color color = {1, 1, 1, 1});
// A sprite with a collider, a HubButton and a centred label.
engine::GameObject* Button(engine::GameObject* parent, const std::string& name, const std::string& label,
                           engine::Vector3 at, engine::Vector2 size, const std::string& sprite = "btn");
// Puts the counters' corner anchors (upper left, upper right) inside the shown width and below
// the safe area's top, as far from the edges as on a 9:16 screen.
void AnchorCorners(engine::GameObject* upperLeft, engine::GameObject* upperRight);

}  // namespace hubui
