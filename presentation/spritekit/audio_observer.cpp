/*
 * Spreads shared sound settings to the audio sources that carry an observer. The static setters
 * store the new value in the world's Settings and raise an event; observers subscribe in Awake,
 * and each then recomputes its source in Apply. The source's own volume is kept apart in _volume,
 * so muting and scaling can be undone.
 */
#include "presentation/spritekit/audio_observer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "presentation/spritekit/sprite_button.h"

namespace {

struct Settings {
  foundation::Event<> onChangeVolumeRate;
  foundation::Event<bool> onChangeSFX, onChangeBGM;
  float volumeRate = 1;
  bool sfx = true, bgm = true;
};
Settings& S() { return engine::World::Current().Service<Settings>(); }

}  // namespace

foundation::Event<>& AudioObserver::onChangeVolumeRate() { return S().onChangeVolumeRate; }
foundation::Event<bool>& AudioObserver::onChangeSFX() { return S().onChangeSFX; }
foundation::Event<bool>& AudioObserver::onChangeBGM() { return S().onChangeBGM; }
float AudioObserver::_volumeRate() { return S().volumeRate; }
bool AudioObserver::_sfx() { return S().sfx; }
bool AudioObserver::_bgm() { return S().bgm; }

void AudioObserver::SetVolume(float volumeRate) {
  if (volumeRate == S().volumeRate) return;
  // Stored before the event is raised, because the observers' Apply reads the shared value and not
  // an argument.
  S().volumeRate = volumeRate;
  S().onChangeVolumeRate.Invoke();
}

void AudioObserver::SetSFX(bool on) {
  S().sfx = on;
  S().onChangeSFX.Invoke(on);
}

void AudioObserver::SetBGM(bool on) {
  S().bgm = on;
  S().onChangeBGM.Invoke(on);
}

// Stores the value as well, so raising onChangeSFX directly has the same effect on the setting as
// SetSFX.
void AudioObserver::OnMsgChangeSFX(bool on) {
  S().sfx = on;
  Apply();
}

void AudioObserver::OnMsgChangeBGM(bool on) {
  S().bgm = on;
  Apply();
}

void AudioObserver::Awake() {
  onChangeVolumeRate().Add(this, &AudioObserver::OnMsgChangeVolumeRate);
  onChangeSFX().Add(this, &AudioObserver::OnMsgChangeSFX);
  onChangeBGM().Add(this, &AudioObserver::OnMsgChangeBGM);
  // Must come before Apply, which overwrites the source's volume with the scaled one.
  if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) _volume = source->volume;
  Apply();
}

// The events hold this object's address, so it has to leave them before it is gone.
void AudioObserver::OnDestroy() {
  onChangeVolumeRate().Remove(this, &AudioObserver::OnMsgChangeVolumeRate);
  onChangeSFX().Remove(this, &AudioObserver::OnMsgChangeSFX);
  onChangeBGM().Remove(this, &AudioObserver::OnMsgChangeBGM);
}

void AudioObserver::Apply() {
  auto* source = gameObject()->GetComponent<engine::AudioSource>();
  if (!source) return;
  const bool enabled = sfx ? _sfx() : _bgm();
  // Starts from _volume each time, so factors do not pile up: 0.8 at a rate of 0.5 gives 0.4,
  // switching off gives 0, and switching on again gives 0.4.
  source->volume = enabled ? _volume * _volumeRate() : 0;
  source->mute = !enabled;
}

// A new observer follows the effects switch; for music the caller sets sfx to false, which counts
// from the next Apply.
AudioObserver* AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(engine::AudioSource* source) {
  if (!source) return nullptr;
  engine::GameObject* go = source->gameObject();
  if (auto* o = go->GetComponent<AudioObserver>()) return o;
  return go->AddComponent<AudioObserver>();
}

AudioObserver* SpriteButtonExtensionsForAudioObserver::RegisterAudioObserver(
    ZarnModule::SpriteKit::SpriteButton* button, engine::AudioClipPtr buttonPressedSound) {
  if (!button) return nullptr;
  if (!button->buttonPressedSound && buttonPressedSound) button->buttonPressedSound = std::move(buttonPressedSound);
  engine::GameObject* go = button->gameObject();
  // The source goes on before the observer, whose Awake reads its volume.
  if (!go->GetComponent<engine::AudioSource>()) go->AddComponent<engine::AudioSource>();
  if (auto* o = go->GetComponent<AudioObserver>()) return o;
  return go->AddComponent<AudioObserver>();
}
