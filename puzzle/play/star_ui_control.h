#pragma once
// The star count overlay (cleared levels). Least form: a panel with a star and the count.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TextMesh;
}

class StarUIControl : public engine::Component {
 public:
  static StarUIControl* Create(engine::GameObject* parent, engine::Vector3 at);
  void RefreshStar();
  engine::TextMesh* label = nullptr;
};
