#include "live/season/season_event_manager.h"

#include "presentation/services/omb_sound_helper.h"

// No season maps a replacement clip yet, so the clip itself plays.
void CustomOmbSoundHelper::PlayBGM(const std::string& name, int channel, bool loop, bool useFade) {
  OmbSoundHelper::PlayBGM(name, channel, loop, useFade);
}
void CustomOmbSoundHelper::StopBGM(int channel, bool useFade) { OmbSoundHelper::StopBGM(channel, useFade); }
void CustomOmbSoundHelper::Play(const std::string& name) { OmbSoundHelper::Play(name); }
