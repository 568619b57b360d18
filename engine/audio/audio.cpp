#include "engine/audio/audio.h"

#include "engine/core/world.h"

namespace engine {

namespace {
struct AudioState {
  Audio::Player player;
};
AudioState& S() { return World::Current().Service<AudioState>(); }
}  // namespace

void Audio::SetPlayer(Player player) { S().player = std::move(player); }

void Audio::Play(const ClipRequest& request) {
  if (auto& p = S().player) p(request);
}

}  // namespace engine
