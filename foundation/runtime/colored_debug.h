#pragma once
// Coloured lines straight to the engine's plain log, outside the logger's levels and hook.
#include <string>

namespace ZarnPlatform::Diagnostics {

enum class DebugColor : int { Cyan = 0, Lime = 1, Yellow = 2, White = 3, Orange = 4, Purple = 5, Red = 6 };

class ColoredDebug {
 public:
  static void Log(const std::string& message, DebugColor color);
  static void Log(const std::string& message, const std::string& htmlColorCode);

  // Preference int "ColoredDebug_EnablePrefix" == 1.
  static bool EnablePrefix();
  static void SetEnablePrefix(bool value);
  // Preference text "ColoredDebug_Prefix".
  static std::string Prefix();
  static void SetPrefix(const std::string& value);

  // Six hex digits; a value outside the enumeration throws std::out_of_range naming "color".
  static std::string GetHtmlColorCode(DebugColor color);
};

}  // namespace ZarnPlatform::Diagnostics
