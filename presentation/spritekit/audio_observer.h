#pragma once
// Keeps an audio source's volume and mute in line with three settings shared by the world: a
// master volume factor, sound effects on or off and music on or off. Every observer follows a
// change at once; `sfx` says which of the two switches rules this source.
#include "engine/audio/audio.h"
#include "engine/core/clone.h"
#include "foundation/core/event.h"

namespace ZarnModule::SpriteKit {
class SpriteButton;
}

class AudioObserver : public engine::Cloneable<AudioObserver> {
 public:
  float _volume = 1;  // the source's own volume, taken at creation
  bool sfx = true;    // false: music

  static foundation::Event<>& onChangeVolumeRate();
  static foundation::Event<bool>& onChangeSFX();
  static foundation::Event<bool>& onChangeBGM();
  static float _volumeRate();
  static bool _sfx();
  static bool _bgm();

  // An equal value raises nothing.
  static void SetVolume(float volumeRate);
  // Raise their event also when the value is unchanged.
  static void SetSFX(bool on);
  static void SetBGM(bool on);

  void OnMsgChangeVolumeRate() { Apply(); }
  void OnMsgChangeSFX(bool on);
  void OnMsgChangeBGM(bool on);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Apply();
};

class AudioSourceExtensionsForAudioObserver {
 public:
  // The observer on the source's object, added when there is none.
  static AudioObserver* RegisterAudioObserver(engine::AudioSource* source);
};

class SpriteButtonExtensionsForAudioObserver {
 public:
  // The clip becomes the button's pressed sound when it has none; the button's object gets an
  // audio source and an observer when it lacks them.
  static AudioObserver* RegisterAudioObserver(ZarnModule::SpriteKit::SpriteButton* button,
                                              engine::AudioClipPtr buttonPressedSound);
};
