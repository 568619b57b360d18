#pragma once
// The coin balance overlay of the hub. Least form: a panel with a coin and the held count.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TextMesh;
}

class CoinUIControl : public engine::Component {
 public:
  // Made under parent at the local position.
  static CoinUIControl* Create(engine::GameObject* parent, engine::Vector3 at);
  void RefreshCoin();
  engine::TextMesh* label = nullptr;
};
