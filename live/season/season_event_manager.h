#pragma once
// The season module. Least form: no season event asset ships, so no event is ever current.
#include <string>

class SeasonEventManager {
 public:
  static void Init() {}
  static bool IsEventSeason() { return false; }
  static void ApplyEvent(bool /*toggle*/, bool /*templates*/) {}
};

// Plays the current season's replacement of a clip; with no season, the clip itself.
class CustomOmbSoundHelper {
 public:
  static void PlayBGM(const std::string& name, int channel, bool loop, bool useFade);
  static void StopBGM(int channel, bool useFade);
  static void Play(const std::string& name);
};
