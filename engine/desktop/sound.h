#pragma once
// The desktop back end's sound: plays the clips that the game asks for on the default sound
// device. A clip is the file <folder>/<name>.wav when one ships; without a file the short effects
// get a synthesized tone each and anything else (music) stays silent.
#include <SDL_audio.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::desktop {

class Sound {
 public:
  using Samples = std::vector<float>;  // mono, at the device's rate

  // Opens the default sound device; none, with the reason in error, when there is none.
  static std::unique_ptr<Sound> Open(std::filesystem::path folder, std::string& error);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Starts and stops as the engine's audio reports them.
  void Play(const ClipRequest& request);
  // Holds the device's output (voices keep their places) or lets it run again.
  void SetPaused(bool paused);

  // The synthesized tone of a short effect at rate samples a second; empty for other names.
  static Samples Tone(const std::string& clip, int rate);

 private:
  struct Voice {
    std::shared_ptr<const Samples> samples;
    double position = 0;
    double step = 1;
    bool loop = false;
    std::string source, clip;  // a stop of that clip on that source ends the voice
  };

  struct Library {
    void operator()(void* handle) const;
  };
  using LibraryPtr = std::unique_ptr<void, Library>;
  // The sound library SDL is about to load, its own error lines silenced; none without it.
  static LibraryPtr QuietAlsa();

  Sound() = default;
  std::shared_ptr<const Samples> Clip(const std::string& name);
  static void Mix(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const Samples>> clips_;  // null: silent
  std::vector<Voice> voices_;  // shared with the device thread under its lock
  LibraryPtr alsa_;
};

}  // namespace engine::desktop
