#pragma once
// Clips by name on small per-clip pools of audio sources ("channels"), numbered music channels
// with fades, and the device's vibrator. The settings asset is the JSON resource
// "OmbSoundSettings": {"warnOnSkip": true, "audioClips": [{"name": "connect", "length": 0.4}]}.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"

namespace ZarnModule::OmbSound {

enum class IOSVibrationType { NONE = -1, LIGHT = 0, MIDIUM = 1, HEAVY = 2 };

class OmbSound {
 public:
  class ClipInfo {
   public:
    int maxCnt = 0;  // 0 or less: no cap
    std::vector<engine::AudioSource*> sources;
    engine::AudioClipPtr clip;

    bool Play(float volume, bool loop, float pitch);
    void Stop();
    bool IsPlaying() const;  // some channel plays above volume 0
    void SetVolume(float v);
    void SetPitch(float p);
    void SetMaxChannel(int max);
    engine::AudioSource* GetPlayer(int index);

   private:
    engine::AudioSource* AddChannel();
  };

  std::vector<engine::AudioClipPtr> audioClips;
  bool warnOnSkip = true;
  std::map<std::string, std::shared_ptr<ClipInfo>> clipDic;
  std::vector<std::shared_ptr<ClipInfo>> clipsForBGM;  // by music channel; entries may be empty

  // The loaded settings asset (an empty one when the resource is missing or unreadable).
  static OmbSound& Instance();
  // "+OmbSound", the holder of every channel; none before Initialize.
  static engine::GameObject* soundParent();

  // Registers the clips of audioClips; a repeated name keeps the first clip and warns.
  void Initialize();

  void Play(const std::string& clipName, float volume = 1, bool loop = false, float pitch = 1);
  void Stop(const std::string& clipName);
  void StopAll();
  bool IsPlaying(const std::string& clipName);
  void SetMaxChannelForClip(const std::string& clipName, int maxChn);
  void SetPitch(const std::string& clipName, float amount, bool useFade = true);

  void PlayBGM(const std::string& clipName, float volume = 1, int channel = 0, bool loop = true, bool useFade = true);
  void StopBGM(int channel = 0, bool useFade = true, float fadeTime = 0.5f);
  void StopBGMAll(bool useFade = true);
  bool IsPlayingBGM(int channel = 0);

  void SetVolumeSFX(float v);
  void SetVolumeBGM(float v);
  float VolumeOfBGM();
  void SetVolumeOfBGM(float v) { SetVolumeBGM(v); }

  // Asserts "Can't found audio clip - <name>" when the name is not registered.
  std::shared_ptr<ClipInfo> FindClipInfoByName(const std::string& clipName);

 private:
  bool IsMusicClip(const ClipInfo* info) const;
};

class Vibration {
 public:
  virtual ~Vibration() = default;
  static Vibration& Instance();  // a VibrationAndroid, made at first use
  bool IsHapticSupported() const { return isHapticSupported; }
  virtual void Initialize() = 0;
  virtual void Vibrate(int64_t androidMillisecs, IOSVibrationType iosVibrationType) = 0;

 protected:
  bool isHapticSupported = false;
};

class VibrationAndroid : public Vibration {
 public:
  void Initialize() override;
  // The system vibrator's "vibrate"; a bridge failure is logged and nothing vibrates.
  void Vibrate(int64_t androidMillisecs, IOSVibrationType iosVibrationType) override;
};

}  // namespace ZarnModule::OmbSound
