#pragma once
// The start-up director's statics that play reads: the reserved pack names whose wallet item
// "<name>pack" opens a pack, and the level milestones of the first regular pack.
#include <array>
#include <string_view>

class Director {
 public:
  static const std::array<std::string_view, 133> LEVEL_KEYS;

  // Each reads its saved int (1 = sent). Setting true sends "level_<n>_clear" with "success"
  // once, saves 1 and flushes the store; setting false does nothing.
  static bool IsPlayerOver19();
  static void SetIsPlayerOver19(bool value);
  static bool IsPlayerOver44();
  static void SetIsPlayerOver44(bool value);
  static bool IsPlayerOver83();
  static void SetIsPlayerOver83(bool value);

  // Language and sound at start-up and on the settings screens.
  // Initialises the texts once, then switches to Japanese on a Japanese device.
  static void LocaleInit();
  // Turn effects or music the other way (saved); music off fades out what plays.
  static void ToggleSFX();
  static void ToggleBGM();
};
