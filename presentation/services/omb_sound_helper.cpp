/*
 * Puts the player's saved switches and volumes in front of sound, music and vibration. Calls pass
 * through Started, which on first use in a world reads the preferences, initializes OmbSound and
 * Vibration and applies the volumes. Setters save a value only when it changes and then pass
 * volumes on to what is already playing. Play calls are dropped while their switch is off, whereas
 * stop calls go through regardless.
 */
#include "presentation/services/omb_sound_helper.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace ZarnModule::OmbSound {

namespace {

struct Settings {
  bool started = false;
  bool enableSFX = true, enableBGM = true, enableHaptic = true;
  float volumeMaster = 1, volumeSFX = 1, volumeBGM = 1;
};

Settings& Started() {
  auto& s = engine::World::Current().Service<Settings>();
  if (s.started) return s;
  // Set before the work below, so a nested call returns at once instead of starting over.
  s.started = true;
  auto& prefs = engine::World::Current().prefs();
  // A missing key counts as on, and any stored value other than 1 counts as off.
  s.enableSFX = prefs.GetInt(OmbSoundHelper::kEnableSFXKey, 1) == 1;
  s.enableBGM = prefs.GetInt(OmbSoundHelper::kEnableBGMKey, 1) == 1;
  s.enableHaptic = prefs.GetInt(OmbSoundHelper::kEnableHapticKey, 1) == 1;
  s.volumeMaster = prefs.GetFloat(OmbSoundHelper::kVolumeMasterKey, 1);
  s.volumeSFX = prefs.GetFloat(OmbSoundHelper::kVolumeSFXKey, 1);
  s.volumeBGM = prefs.GetFloat(OmbSoundHelper::kVolumeBGMKey, 1);
  // Clips have to be registered before volumes are applied or names looked up. Vibration needs its
  // own Initialize as well, since haptics count as unsupported until it has run.
  OmbSound::Instance().Initialize();
  Vibration::Instance().Initialize();
  OmbSound::Instance().SetVolumeSFX(s.volumeSFX);
  OmbSound::Instance().SetVolumeBGM(s.volumeBGM);
  engine::AudioListener::SetVolume(s.volumeMaster);
  return s;
}

bool SetFlag(bool& field, bool on, const char* key) {
  // The result tells the caller whether anything changed, so an unchanged value costs no save and
  // triggers no side effect.
  if (field == on) return false;
  field = on;
  auto& prefs = engine::World::Current().prefs();
  prefs.SetInt(key, on ? 1 : 0);
  prefs.Save();
  return true;
}

bool SetVolume(float& field, float v, const char* key) {
  // An exact comparison, and the value is stored as given, without clamping to a range.
  if (field == v) return false;
  field = v;
  auto& prefs = engine::World::Current().prefs();
  prefs.SetFloat(key, v);
  prefs.Save();
  return true;
}

}  // namespace

bool OmbSoundHelper::EnableSFX() { return Started().enableSFX; }
void OmbSoundHelper::SetEnableSFX(bool on) { SetFlag(Started().enableSFX, on, kEnableSFXKey); }
bool OmbSoundHelper::EnableBGM() { return Started().enableBGM; }
void OmbSoundHelper::SetEnableBGM(bool on) {
  // Music fades out only on the change from on to off. Switching it back on resumes nothing; the
  // next PlayBGM has to start it.
  if (SetFlag(Started().enableBGM, on, kEnableBGMKey) && !on) StopBGMAll(true);
}
bool OmbSoundHelper::EnableHaptic() { return Started().enableHaptic; }
void OmbSoundHelper::SetEnableHaptic(bool on) { SetFlag(Started().enableHaptic, on, kEnableHapticKey); }

float OmbSoundHelper::VolumeMaster() { return Started().volumeMaster; }
void OmbSoundHelper::SetVolumeMaster(float v) {
  // The master volume acts on the listener, so it is not multiplied into the volumes passed to
  // Play.
  if (SetVolume(Started().volumeMaster, v, kVolumeMasterKey)) engine::AudioListener::SetVolume(v);
}
float OmbSoundHelper::VolumeSFX() { return Started().volumeSFX; }
void OmbSoundHelper::SetVolumeSFX(float v) {
  if (SetVolume(Started().volumeSFX, v, kVolumeSFXKey)) OmbSound::Instance().SetVolumeSFX(v);
}
float OmbSoundHelper::VolumeBGM() { return Started().volumeBGM; }
void OmbSoundHelper::SetVolumeBGM(float v) {
  if (SetVolume(Started().volumeBGM, v, kVolumeBGMKey)) OmbSound::Instance().SetVolumeBGM(v);
}

void OmbSoundHelper::PlayBGM(const std::string& clipName, int channel, bool loop, bool useFade) {
  const auto& s = Started();
  // A request made while music is off is dropped, not kept for later.
  if (s.enableBGM) OmbSound::Instance().PlayBGM(clipName, s.volumeBGM, channel, loop, useFade);
}

void OmbSoundHelper::StopBGM(int channel, bool useFade, float fadeTime) {
  Started();
  OmbSound::Instance().StopBGM(channel, useFade, fadeTime);
}

void OmbSoundHelper::StopBGMAll(bool useFade) {
  Started();
  OmbSound::Instance().StopBGMAll(useFade);
}

void OmbSoundHelper::Play(const std::string& clipName, bool loop, float pitch) {
  const auto& s = Started();
  if (s.enableSFX) OmbSound::Instance().Play(clipName, s.volumeSFX, loop, pitch);
}

void OmbSoundHelper::Play(const std::string& clipName, float volume, bool loop, float pitch) {
  const auto& s = Started();
  // The caller's volume scales the saved one: a setting of 0.5 and an argument of 0.8 play at 0.4.
  if (s.enableSFX) OmbSound::Instance().Play(clipName, s.volumeSFX * volume, loop, pitch);
}

void OmbSoundHelper::PlayOnce(const std::string& clipName, float volume, bool loop, float pitch) {
  // Relies on IsPlaying, which ignores sources at volume 0, so a clip that is running silently is
  // started again on another source.
  if (!IsPlaying(clipName)) Play(clipName, volume, loop, pitch);
}

bool OmbSoundHelper::IsPlaying(const std::string& clipName) {
  Started();
  return OmbSound::Instance().IsPlaying(clipName);
}

void OmbSoundHelper::Stop(const std::string& clipName) {
  Started();
  OmbSound::Instance().Stop(clipName);
}

void OmbSoundHelper::StopAll() {
  Started();
  OmbSound::Instance().StopAll();
}

void OmbSoundHelper::SetMaxChannelForClip(const std::string& clipName, int maxChn) {
  Started();
  OmbSound::Instance().SetMaxChannelForClip(clipName, maxChn);
}

void OmbSoundHelper::Vibrate(int64_t androidMillisecs, IOSVibrationType iosVibrationType) {
  const auto& s = Started();
  // The device must support haptics and the player must have them switched on; otherwise the call
  // does nothing.
  if (Vibration::Instance().IsHapticSupported() && s.enableHaptic)
    Vibration::Instance().Vibrate(androidMillisecs, iosVibrationType);
}

}  // namespace ZarnModule::OmbSound
