#pragma once
// Sound effects by registered name. Every request is recorded in order so that callers and
// tests can see what sounds, and handed to the engine's audio (heard where a back end plays).
#include <string>
#include <vector>

class OmbSoundHelper {
 public:
  struct Played {
    std::string name;
    bool loop = false;
    float pitch = 1;
  };

  static void Play(const std::string& name, bool loop = false, float pitch = 1);

  // Every effect asked for in the current world, oldest first.
  static const std::vector<Played>& PlayedSounds();
};
