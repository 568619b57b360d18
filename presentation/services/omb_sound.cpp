/*
 * Plays named clips on reusable audio sources, runs music with fades, and drives the vibrator.
 * Instance loads the settings, but Initialize must run before names can be found, because it
 * builds clipDic from the loaded clips. Each ClipInfo owns a growing list of sources and plays on
 * the first idle one. Music slots in clipsForBGM share those same ClipInfo objects, and their
 * fades work on source 0 of the clip. The steps of a music change are tweens under one id per
 * slot, so a new request can complete the previous change first.
 */
#include "presentation/services/omb_sound.h"

#include <nlohmann/json.hpp>

#include "engine/android/java_bridge.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"

namespace ZarnModule::OmbSound {

using Ombrix::Diagnostics::Debugger;

namespace {

constexpr float kMusicFade = 0.5f;
constexpr float kMusicGap = 0.3f;

struct SoundState {
  std::unique_ptr<OmbSound> instance;
  engine::GameObject* soundParent = nullptr;
  std::unique_ptr<Vibration> vibration;
  engine::android::AndroidJavaObject vibrator;
  // Set on the first attempt, whatever its outcome, so that a failed vibrator lookup is not
  // repeated on every call.
  bool vibratorAsked = false;
};
SoundState& S() { return engine::World::Current().Service<SoundState>(); }

std::unique_ptr<OmbSound> LoadAsset() {
  // Stays empty when the resource is absent. A clip without a "length" gets 0, but one without a
  // "name" throws, and the catch then replaces the partly filled asset with an empty one.
  auto asset = std::make_unique<OmbSound>();
  const auto text = engine::Resources::Load("OmbSoundSettings");
  if (!text) return asset;
  try {
    const auto j = nlohmann::json::parse(text->text());
    asset->warnOnSkip = j.value("warnOnSkip", true);
    if (auto it = j.find("audioClips"); it != j.end())
      for (const auto& c : *it)
        asset->audioClips.push_back(std::make_shared<engine::AudioClip>(
            engine::AudioClip{c.at("name").get<std::string>(), c.value("length", 0.0f)}));
  } catch (const std::exception& e) {
    engine::Log::Error("OmbSoundSettings: cannot read " + text->path + ": " + e.what());
    asset = std::make_unique<OmbSound>();
  }
  return asset;
}

// One step of a tween sequence: `action` runs `delay` seconds after the start.
void At(const std::string& id, float delay, std::function<void()> action) {
  // The tween animates nothing; it exists for its delay and its completion callback. Sharing an id
  // with the fades lets a single Complete call reach every step of a sequence.
  engine::TweenEngine::Get().To([] { return 0.0f; }, [](float) {}, 0, 0)->SetId(id).SetDelay(delay).OnComplete(
      std::move(action));
}

// Tweens the volume of the clip's channel 0 to `to` over `seconds` from `delay` on.
void FadeChannel0(const std::string& id, const std::shared_ptr<OmbSound::ClipInfo>& info, float delay, float to,
                  float seconds) {
  // The lambdas hold the shared_ptr, so the ClipInfo outlives the tween. GetPlayer creates source
  // 0 if the clip has none yet.
  engine::TweenEngine::Get()
      .To([info] { return info->GetPlayer(0)->volume; }, [info](float v) { info->GetPlayer(0)->volume = v; }, to,
          seconds)
      ->SetId(id)
      .SetEase(engine::Ease::Linear)
      .SetDelay(delay);
}

}  // namespace

OmbSound& OmbSound::Instance() {
  auto& s = S();
  if (!s.instance) s.instance = LoadAsset();
  return *s.instance;
}

engine::GameObject* OmbSound::soundParent() { return S().soundParent; }

void OmbSound::Initialize() {
  // With no clips, no holder object is created either. Otherwise the holder is made before any
  // ClipInfo, since AddChannel parents its sources to it.
  if (audioClips.empty()) return;
  auto& s = S();
  if (!s.soundParent) {
    auto& world = engine::World::Current();
    s.soundParent = world.CreateGameObject("+OmbSound");
    world.DontDestroyOnLoad(s.soundParent);
  }
  for (const auto& clip : audioClips) {
    if (!clip) continue;
    // A second Initialize also ends up here for each clip, which keeps the existing ClipInfo and
    // its sources.
    if (clipDic.count(clip->name)) {
      engine::Log::Warning("OmbSound: clip " + clip->name + " is listed twice; the first one plays");
      continue;
    }
    auto info = std::make_shared<ClipInfo>();
    info->clip = clip;
    clipDic[clip->name] = std::move(info);
  }
}

engine::AudioSource* OmbSound::ClipInfo::AddChannel() {
  const std::string name = clip->name + "_" + std::to_string(sources.size());
  auto* go = engine::World::Current().CreateGameObject(name, OmbSound::soundParent());
  auto* source = go->AddComponent<engine::AudioSource>();
  // A new source is silent until Play gives it a volume. Names count from 0, as in "connect_0" and
  // "connect_1".
  source->volume = 0;
  sources.push_back(source);
  return source;
}

bool OmbSound::ClipInfo::Play(float volume, bool loop, float pitch) {
  engine::AudioSource* channel = nullptr;
  for (auto* s : sources)
    if (!s->isPlaying()) {
      channel = s;
      break;
    }
  if (!channel) {
    // SetMaxChannel creates sources up to the cap in advance, so having no idle source means the
    // cap is reached: with a cap of 3, a fourth overlapping Play returns false. Without a cap the
    // list grows by one source and keeps it for later plays.
    if (maxCnt > 0) {
      if (OmbSound::Instance().warnOnSkip)
        engine::Log::Warning("OmbSoundHelper : ChannelCount(" + std::to_string(maxCnt) + ") for clip[" + clip->name +
                             "] exceeded. skipping..");
      return false;
    }
    channel = AddChannel();
  }
  channel->clip = clip;
  channel->loop = loop;
  channel->volume = volume;
  channel->pitch = pitch;
  channel->Play();
  return true;
}

void OmbSound::ClipInfo::Stop() {
  for (auto* s : sources)
    if (s->isPlaying()) {
      s->volume = 0;
      s->Stop();
    }
}

bool OmbSound::ClipInfo::IsPlaying() const {
  // A source that has been faded to 0 but not yet stopped counts as not playing, and so does a
  // clip started at volume 0.
  for (auto* s : sources)
    if (s->isPlaying() && s->volume > 0) return true;
  return false;
}

void OmbSound::ClipInfo::SetVolume(float v) {
  for (auto* s : sources) s->volume = v;
}

void OmbSound::ClipInfo::SetPitch(float p) {
  for (auto* s : sources) s->pitch = p;
}

void OmbSound::ClipInfo::SetMaxChannel(int max) {
  // Lowering the cap removes nothing: a clip that already has 5 sources can still play on all 5
  // after a cap of 3. What the cap prevents is Play adding more.
  maxCnt = max;
  while (max > 0 && static_cast<int>(sources.size()) < max) AddChannel();
}

engine::AudioSource* OmbSound::ClipInfo::GetPlayer(int index) {
  while (static_cast<int>(sources.size()) < index + 1) AddChannel();
  // The index must not be negative; any other index is valid, because the missing sources up to it
  // have just been created.
  return sources[static_cast<size_t>(index)];
}

std::shared_ptr<OmbSound::ClipInfo> OmbSound::FindClipInfoByName(const std::string& clipName) {
  auto it = clipDic.find(clipName);
  if (it != clipDic.end()) return it->second;
  Debugger::Assert(false, "Can't found audio clip - " + clipName);
  return nullptr;
}

void OmbSound::Play(const std::string& clipName, float volume, bool loop, float pitch) {
  if (auto info = FindClipInfoByName(clipName)) info->Play(volume, loop, pitch);
}

void OmbSound::Stop(const std::string& clipName) {
  if (auto info = FindClipInfoByName(clipName)) info->Stop();
}

void OmbSound::StopAll() {
  for (auto& [name, info] : clipDic) info->Stop();
}

bool OmbSound::IsPlaying(const std::string& clipName) {
  // Looks the name up directly rather than through FindClipInfoByName, so asking about an unknown
  // clip gives false without an assert.
  auto it = clipDic.find(clipName);
  return it != clipDic.end() && it->second->IsPlaying();
}

void OmbSound::SetMaxChannelForClip(const std::string& clipName, int maxChn) {
  if (auto info = FindClipInfoByName(clipName)) info->SetMaxChannel(maxChn);
}

void OmbSound::SetPitch(const std::string& clipName, float amount, bool useFade) {
  auto info = FindClipInfoByName(clipName);
  if (!info) return;
  const std::string id = "SetPitch_" + clipName;
  // A pitch tween still running would overwrite the new value, so it is finished first. The faded
  // change then moves only source 0, while the immediate one sets every source of the clip.
  engine::TweenEngine::Get().Complete(id, true);
  if (!useFade) {
    info->SetPitch(amount);
    return;
  }
  engine::TweenEngine::Get()
      .To([info] { return info->GetPlayer(0)->pitch; }, [info](float p) { info->GetPlayer(0)->pitch = p; }, amount,
          kMusicFade)
      ->SetId(id);
}

void OmbSound::PlayBGM(const std::string& clipName, float volume, int channel, bool loop, bool useFade) {
  // Music already playing on the device takes precedence, and the request is dropped rather than
  // remembered.
  if (NativeInterface::IsMusicPlaying() || channel < 0) return;
  while (static_cast<int>(clipsForBGM.size()) <= channel) clipsForBGM.push_back(nullptr);
  // Taken before the slot is overwritten, as the old clip is still needed for its fade and stop.
  // An unknown clip name returns before that point, leaving the current music alone.
  auto prev = clipsForBGM[static_cast<size_t>(channel)];
  auto cur = FindClipInfoByName(clipName);
  if (!cur) {
    Debugger::Error("OmbSound.PlayBGM fail : clip not found " + clipName);
    return;
  }
  clipsForBGM[static_cast<size_t>(channel)] = cur;
  const std::string id = "BGM_Fade_" + std::to_string(channel);
  // Completing a running fade runs its remaining steps, so the channel reaches its end state.
  engine::TweenEngine::Get().Complete(id, true);
  if (!useFade) {
    // Without a fade, asking for the music that is already playing stops it and starts it again.
    if (prev) prev->Stop();
    cur->Play(volume, loop, 1);
    return;
  }
  // The music asked for already plays here: a fade out and in would only interrupt it.
  if (prev == cur && cur->IsPlaying()) return;
  float at = 0;
  // Checked after Complete, which may have just started or stopped this clip while finishing an
  // earlier change.
  const bool fadePrev = prev && prev->IsPlaying();
  if (fadePrev) {
    FadeChannel0(id, prev, 0, 0, kMusicFade);
    at = kMusicFade + kMusicGap;
  }
  // When old music is playing, the new clip starts at 0.8 s and its volume tween ends at 1.3 s,
  // the moment the old clip is stopped. With nothing to fade out, it starts with no delay.
  At(id, at, [cur, volume, loop] { cur->Play(volume, loop, 1); });
  FadeChannel0(id, cur, at, volume, kMusicFade);
  if (fadePrev) At(id, at + kMusicFade, [prev] { prev->Stop(); });
}

void OmbSound::StopBGM(int channel, bool useFade, float fadeTime) {
  if (channel < 0 || channel >= static_cast<int>(clipsForBGM.size())) return;
  auto info = clipsForBGM[static_cast<size_t>(channel)];
  Debugger::Assert(info != nullptr, "");
  // The slot keeps its clip after a stop, so IsMusicClip still treats that clip as music and the
  // next PlayBGM sees it as the previous one.
  if (!info || !info->IsPlaying()) return;
  const std::string id = "BGM_Fade_" + std::to_string(channel);
  engine::TweenEngine::Get().Complete(id, true);
  if (!useFade) {
    info->Stop();
    return;
  }
  FadeChannel0(id, info, 0, 0, fadeTime);
  At(id, fadeTime, [info] { info->Stop(); });
}

void OmbSound::StopBGMAll(bool useFade) {
  // Each slot has its own tween id, so the fades run side by side.
  for (size_t c = 0; c < clipsForBGM.size(); ++c) StopBGM(static_cast<int>(c), useFade, kMusicFade);
}

bool OmbSound::IsPlayingBGM(int channel) {
  if (channel < 0 || channel >= static_cast<int>(clipsForBGM.size())) return false;
  auto& info = clipsForBGM[static_cast<size_t>(channel)];
  return info && info->IsPlaying();
}

bool OmbSound::IsMusicClip(const ClipInfo* info) const {
  // Comparing pointers works because the slots share the ClipInfo objects held in clipDic. A clip
  // counts as music while a slot refers to it, even when stopped, and becomes an ordinary sound
  // once replaced.
  for (const auto& m : clipsForBGM)
    if (m.get() == info) return true;
  return false;
}

void OmbSound::SetVolumeSFX(float v) {
  for (auto& [name, info] : clipDic)
    if (!IsMusicClip(info.get())) info->SetVolume(v);
}

void OmbSound::SetVolumeBGM(float v) {
  // Only source 0 is set, the same one the fades use.
  for (auto& m : clipsForBGM)
    if (m) m->GetPlayer(0)->volume = v;
}

float OmbSound::VolumeOfBGM() {
  if (clipsForBGM.empty() || !clipsForBGM[0]) return 0;
  // Reads music slot 0 only, and reads the live source, so during a fade the result is an
  // intermediate value.
  return clipsForBGM[0]->GetPlayer(0)->volume;
}

Vibration& Vibration::Instance() {
  auto& s = S();
  if (!s.vibration) s.vibration = std::make_unique<VibrationAndroid>();
  return *s.vibration;
}

void VibrationAndroid::Initialize() { isHapticSupported = engine::Audio::supportsVibration(); }

void VibrationAndroid::Vibrate(int64_t androidMillisecs, IOSVibrationType) {
  using engine::android::AndroidJavaClass;
  using engine::android::AndroidJavaObject;
  auto& s = S();
  try {
    if (!s.vibratorAsked) {
      // Set before the bridge calls, so an exception in them also counts as the one attempt. The
      // platform type argument has no effect here.
      s.vibratorAsked = true;
      auto activity = AndroidJavaClass(engine::android::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
      if (activity) s.vibrator = activity.Call<AndroidJavaObject>("getSystemService", std::string("vibrator"));
    }
    if (s.vibrator) s.vibrator.Call("vibrate", androidMillisecs);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Vibration: ") + e.what());
  }
}

}  // namespace ZarnModule::OmbSound
