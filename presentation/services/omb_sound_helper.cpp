#include "presentation/services/omb_sound_helper.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace {

struct SoundState {
  std::vector<OmbSoundHelper::Played> played;
};

SoundState& S() { return engine::World::Current().Service<SoundState>(); }

}  // namespace

void OmbSoundHelper::Play(const std::string& name, bool loop, float pitch) {
  S().played.push_back({name, loop, pitch});
  engine::Audio::Play({name, loop, pitch});
}

const std::vector<OmbSoundHelper::Played>& OmbSoundHelper::PlayedSounds() { return S().played; }
