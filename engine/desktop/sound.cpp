/*
 * Play turns each clip request into a voice, and Mix, which SDL calls on its own audio thread,
 * adds the voices together into the device's buffer. Clip supplies the samples, from a WAV file or
 * from Tone, and keeps them for later requests. The voice list is the state both threads touch, so
 * Play changes it under the device lock, which SDL also holds while Mix runs. Samples are loaded
 * before that lock is taken, so a slow disk read does not hold up the output.
 */
#include "engine/desktop/sound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/render/driver_allocations.h"

namespace engine::desktop {

namespace {

constexpr int kRate = 44100;
constexpr size_t kMaxVoices = 16;

// A sine gliding from `from` to `to` Hz over `seconds`, with a quick attack and a decay.
struct ToneShape {
  const char* clip;
  float from, to, seconds;
};
constexpr ToneShape kTones[] = {
    {"connect", 660, 990, 0.12f},      {"disconnect", 440, 220, 0.12f}, {"button_click", 1200, 1200, 0.04f},
    {"button_back", 800, 500, 0.06f},  {"popup", 520, 780, 0.10f},      {"slide", 300, 600, 0.08f},
    {"coin_earn", 1320, 1760, 0.10f},  {"coin_spend", 1760, 1320, 0.10f}, {"bestmedal", 880, 1760, 0.25f},
    {"giftbox_open", 440, 880, 0.15f}, {"giftbox_reward", 660, 1320, 0.20f},
};

// ALSA writes its own lines to stderr (no card, no default device) unless a handler takes them.
// SDL loads the library by the same name, so setting the handler first quiets what SDL's tries say;
// the game says the outcome in one line of its own.
void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// unique_ptr skips its deleter for null, so a failed dlopen never reaches dlclose.
void Sound::Library::operator()(void* handle) const { dlclose(handle); }

Sound::LibraryPtr Sound::QuietAlsa() {
  LibraryPtr lib(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL));
  if (!lib) return lib;  // no ALSA here: nothing to quiet
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  // The handler lives in the loaded library, so it lasts only while a handle keeps that library in
  // memory; this is why the caller holds on to lib.
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib.get(), "snd_lib_error_set_handler"))) set(&Silent);
  return lib;
}

std::unique_ptr<Sound> Sound::Open(std::filesystem::path folder, std::string& error) {
  [[maybe_unused]] render::DriverAllocations drivers;
  // Outlives the audio subsystem on every path (SDL's own handle to the library goes with it).
  LibraryPtr alsa = QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Created only once the subsystem is up, because the destructor always quits it.
  std::unique_ptr<Sound> s(new Sound());
  s->folder_ = std::move(folder);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Sound::Mix;
  want.userdata = s.get();
  // The 0 allows no changes to the requested format: SDL converts for the hardware itself, and Mix
  // can rely on mono floats at kRate.
  s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &s->spec_, 0);
  if (!s->device_) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL opens devices paused, so Mix starts running only from here.
  SDL_PauseAudioDevice(s->device_, 0);
  s->alsa_ = std::move(alsa);
  return s;
}

Sound::~Sound() {
  // Closing comes first: it ends the callback before the voices that Mix reads are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  alsa_.reset();  // after SDL is done with the library
}

Sound::Samples Sound::Tone(const std::string& clip, int rate) {
  for (const ToneShape& t : kTones) {
    if (clip != t.clip) continue;
    // 0.25 seconds at 44100 gives 11025 samples.
    const int n = static_cast<int>(t.seconds * static_cast<float>(rate));
    Samples out(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / n;
      // Phase is summed step by step, so the pitch glides without jumps while the frequency
      // changes at each sample.
      phase += 2 * std::numbers::pi * (t.from + (t.to - t.from) * u) / rate;
      // The attack reaches full level at u = 0.05, and the decay falls to about 0.02 by the end,
      // which avoids clicks. With the 0.3 factor, three tones at once still stay under the clamp
      // in Mix.
      const double envelope = std::min(1.0, u * 20) * std::exp(-4 * u);
      out[static_cast<size_t>(i)] = static_cast<float>(0.3 * envelope * std::sin(phase));
    }
    return out;
  }
  return {};
}

std::shared_ptr<const Sound::Samples> Sound::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // The null entry is stored before anything is tried, so a name that yields no sound is
  // remembered and not looked up again.
  std::shared_ptr<const Samples>& slot = clips_[name];
  const std::filesystem::path file = folder_ / (name + ".wav");
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (std::filesystem::is_regular_file(file) && SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec_.freq) >= 0) {
      // SDL converts in place, and the data may grow by up to len_mult on the way.
      std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
      std::copy(data, data + length, buffer.begin());
      cvt.buf = buffer.data();
      cvt.len = static_cast<int>(length);
      if (SDL_ConvertAudio(&cvt) == 0) {
        const auto* f = reinterpret_cast<const float*>(buffer.data());
        slot = std::make_shared<Samples>(f, f + cvt.len_cvt / static_cast<int>(sizeof(float)));
      }
    }
    SDL_FreeWAV(data);
    if (!slot) Log::Warning("sound: cannot read " + file.string() + ": " + SDL_GetError());
    return slot;
  }
  if (Samples tone = Tone(name, spec_.freq); !tone.empty()) slot = std::make_shared<Samples>(std::move(tone));
  return slot;
}

void Sound::SetPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Sound::Play(const ClipRequest& request) {
  if (request.kind == ClipRequest::Kind::Stop) {
    SDL_LockAudioDevice(device_);
    // Ends every voice that matches both source and clip; the same clip on another source plays
    // on.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == request.source && v.clip == request.clip; });
    SDL_UnlockAudioDevice(device_);
    return;
  }
  auto samples = Clip(request.clip);
  // Empty samples must not become a voice: a looping one would make Mix read past the end.
  if (!samples || samples->empty()) return;
  SDL_LockAudioDevice(device_);
  // When all 16 places are taken the new sound is dropped, and those already playing continue.
  if (voices_.size() < kMaxVoices)
    voices_.push_back({std::move(samples), 0, request.pitch > 0 ? request.pitch : 1.0, request.loop, request.source,
                       request.clip});
  SDL_UnlockAudioDevice(device_);
}

void Sound::Mix(void* self, Uint8* stream, int length) {
  auto& s = *static_cast<Sound*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const int n = length / static_cast<int>(sizeof(float));
  std::fill(out, out + n, 0.0f);
  for (Voice& v : s.voices_) {
    const Samples& src = *v.samples;
    for (int i = 0; i < n; ++i) {
      if (v.position >= static_cast<double>(src.size())) {
        if (!v.loop) break;
        v.position = 0;
      }
      // The fraction is cut off, not interpolated: a step of 1.5 reads samples 0, 1, 3, 4.
      out[i] += src[static_cast<size_t>(v.position)];
      v.position += v.step;
    }
  }
  std::erase_if(s.voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); });
  for (int i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::desktop
