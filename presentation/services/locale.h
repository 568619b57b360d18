#pragma once
// An older five-locale text table read from CSV text resources ("platformCommonText", then
// "StringTable"), separate from the JSON localisation. Row 1 holds the keys after a label cell;
// each further row is a locale name and its texts. Loaded on first use, per world.
#include <cstdint>
#include <map>
#include <string>

#include "engine/render/sprite_kit.h"

enum class LocaleType : int32_t { EN = 0, SE = 1, DK = 2, NO = 3, DE = 4, MAX_LOCALE = 5 };

const char* ToString(LocaleType type);

class Locale {
 public:
  // Chosen once from the device's language: Swedish SE, Danish DK, Norwegian NO, German DE,
  // anything else EN.
  static LocaleType current();
  static std::string name() { return ToString(current()); }
  // Adds the chosen locale's texts of one table; false (with a warning) when it is missing.
  static bool LoadStringTable(const std::string& resourceName);
  // The key itself when it has no text.
  static std::string GetString(const std::string& key);

 private:
  struct State {
    bool started = false;
    LocaleType current = LocaleType::MAX_LOCALE;
    std::map<std::string, std::string> stringTable;
  };
  static State& Shared();
};

// A toolkit sprite of the locale module; it adds nothing.
class LocaleSprite : public engine::Cloneable<LocaleSprite, engine::SpriteKitSprite> {};
