#pragma once
// The largest board: 16 x 16, every cell a floor, 16 colours (one row per colour), three walls.
#include <cstdint>
#include <memory>

#include "puzzle/data/level_data.h"

namespace bench {

inline std::shared_ptr<Data::Level> LargestLevel() {
  auto lv = std::make_shared<Data::Level>();
  lv->key = "bench.0";
  lv->width = 16;
  lv->height = 16;
  for (int row = 0; row < 16; ++row)
    lv->flows.push_back({static_cast<std::uint8_t>(row * 16), static_cast<std::uint8_t>(row * 16 + 15)});
  lv->walls = {{17, 18}, {40, 56}, {100, 101}};
  return lv;
}

}  // namespace bench
