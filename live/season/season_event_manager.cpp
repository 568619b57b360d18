#include "live/season/season_event_manager.h"

#include "presentation/services/omb_sound_helper.h"

// Music channels come with the sound service; until then music is recorded as a sound played.
void CustomOmbSoundHelper::PlayBGM(const std::string& name, int, bool loop, bool) { OmbSoundHelper::Play(name, loop, 1); }
void CustomOmbSoundHelper::StopBGM(int, bool) {}
