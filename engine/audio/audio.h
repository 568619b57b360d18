#pragma once
// Clips that the game asks to hear in the current world. Headless nothing sounds; a back end
// with a sound device sets a player, which then receives every request as it is made.
#include <functional>
#include <string>

namespace engine {

struct ClipRequest {
  std::string clip;
  bool loop = false;
  float pitch = 1;
};

class Audio {
 public:
  using Player = std::function<void(const ClipRequest&)>;
  static void SetPlayer(Player player);  // empty: nothing sounds
  static void Play(const ClipRequest& request);
};

}  // namespace engine
