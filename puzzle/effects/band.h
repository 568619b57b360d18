#pragma once
// The praise band shown over the board after a clear. Its animation is the effects' part; here
// it keeps the text it would show. A queued text replaces the next band's usual one once.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

class Band : public engine::Component {
 public:
  std::optional<std::string> queText;
  // Texts of the bands shown so far ("" for the usual praise).
  std::vector<std::string> shown;

  void Show() {
    shown.push_back(queText.value_or(""));
    queText.reset();
  }
};
