#pragma once
// The game's sound facade: clips by name under the player's six saved settings (effects, music
// and vibration on or off; master, effect and music volumes). The first use reads the settings,
// registers the clips and probes vibration.
#include <cstdint>
#include <string>

#include "presentation/services/omb_sound.h"

namespace ZarnModule::OmbSound {

class OmbSoundHelper {
 public:
  static constexpr const char* kEnableSFXKey = "Sound.enableSFX";
  static constexpr const char* kEnableBGMKey = "Sound.enableBGM";
  static constexpr const char* kEnableHapticKey = "Sound.enableHaptic";
  static constexpr const char* kVolumeMasterKey = "Sound.volumeMaster";
  static constexpr const char* kVolumeSFXKey = "Sound.volumeSFX";
  static constexpr const char* kVolumeBGMKey = "Sound.volumeBGM";

  // Writes save the setting and flush the preference store when the value changes.
  static bool EnableSFX();
  static void SetEnableSFX(bool on);
  static bool EnableBGM();
  static void SetEnableBGM(bool on);  // off fades every music channel out over 0.5 s
  static bool EnableHaptic();
  static void SetEnableHaptic(bool on);
  static float VolumeMaster();
  static void SetVolumeMaster(float v);
  static float VolumeSFX();
  static void SetVolumeSFX(float v);
  static float VolumeBGM();
  static void SetVolumeBGM(float v);

  static void PlayBGM(const std::string& clipName, int channel = 0, bool loop = true, bool useFade = true);
  static void StopBGM(int channel = 0, bool useFade = true, float fadeTime = 0.5f);
  static void StopBGMAll(bool useFade = true);
  static void Play(const std::string& clipName, bool loop = false, float pitch = 1);
  static void Play(const std::string& clipName, float volume, bool loop = false, float pitch = 1);
  static void PlayOnce(const std::string& clipName, float volume = 1, bool loop = false, float pitch = 1);
  static bool IsPlaying(const std::string& clipName);
  static void Stop(const std::string& clipName);
  static void StopAll();
  static void SetMaxChannelForClip(const std::string& clipName, int maxChn);
  static void Vibrate(int64_t androidMillisecs, IOSVibrationType iosVibrationType = IOSVibrationType::NONE);
};

}  // namespace ZarnModule::OmbSound

using ZarnModule::OmbSound::OmbSoundHelper;
