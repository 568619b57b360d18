#pragma once
// The star count overlay (cleared levels). Least form: a panel with a star and the count.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TextMesh;
}

class StarUIControl : public engine::Component {
 public:
  // The first top-left slot of the screens that place it.
  static constexpr engine::Vector3 TOP_LEFT_FIRST_POS{2.05f, -0.56f, -5};
  static StarUIControl* Create(engine::GameObject* parent, engine::Vector3 at);
  // The cleared-level count of PackageManager.
  void InvalidateItemCount();
  engine::TextMesh* label = nullptr;
};
