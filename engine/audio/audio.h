#pragma once
// Clips, sources and the listener of the current world. Headless nothing sounds and nothing is
// kept of what played: a source knows only its own clip and play time. Starts and stops are
// reported as they happen to the hooks and to the one player a back end with a sound device
// sets.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds at pitch 1
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// One start or stop of a clip on a source (the source's object name).
struct ClipRequest {
  enum class Kind { Start, Stop };
  std::string clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  std::string source;
  Kind kind = Kind::Start;
};

class Audio {
 public:
  using Player = std::function<void(const ClipRequest&)>;
  static void SetPlayer(Player player);  // empty: nothing sounds
  // Hooks see every start and stop after the player, in the order added.
  static int AddHook(Player hook);
  static void RemoveHook(int key);
  static void Play(const ClipRequest& request);  // reports to the player and the hooks

  // Whether the device can vibrate (a setting of the world; on by default).
  static bool supportsVibration();
  static void SetSupportsVibration(bool value);
};

class AudioListener {
 public:
  static float volume();  // master volume, 1 by default
  static void SetVolume(float v);
  // The global pause: while set nothing is heard; sources keep their clips and times, and what
  // was playing goes on where it stopped when the flag is cleared.
  static bool pause();
  static void SetPause(bool paused);
  // The back end's pause (a sound device's), told each change of the flag; empty: none.
  static void SetPauser(std::function<void(bool)> pauser);
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  bool mute = false;

  void Play();
  void Stop();
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Until Stop, or until the clip (and every one-shot) has played its length at its pitch.
  bool isPlaying() const;

 private:
  double start_ = 0;
  bool playing_ = false;
  double oneShotEnd_ = -1;
  double Now() const;
  bool ClipRunning() const;
  void Report(const AudioClip& c, ClipRequest::Kind kind, float v, bool looped) const;
};

}  // namespace engine
