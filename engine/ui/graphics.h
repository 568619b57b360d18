#pragma once
// Graphics of the engine's UI system, kept as data like the other visuals.
#include <string>

#include "engine/core/clone.h"

namespace engine {

class UIImage : public Cloneable<UIImage> {
 public:
  Color color;
};

class UIText : public Cloneable<UIText> {
 public:
  std::string text;
};

}  // namespace engine
