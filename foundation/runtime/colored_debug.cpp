/*
 * Wraps a message in a colour tag and writes it to the engine log as an info line. The optional
 * prefix is a separate line in the same colour, and its switch and text are read from the
 * preferences on every call, so changes apply to the next line.
 */
#include "foundation/runtime/colored_debug.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Diagnostics {

namespace {
constexpr const char* kEnablePrefixKey = "ColoredDebug_EnablePrefix";
constexpr const char* kPrefixKey = "ColoredDebug_Prefix";
constexpr const char* kDefaultPrefix = "#####################";

// Code "D77265" and text "hi" give "<color=#D77265>hi</color>".
void Write(const std::string& code, const std::string& text) {
  engine::Log::Info(foundation::Format("<color=#{0}>{1}</color>", code, text));
}
}  // namespace

void ColoredDebug::Log(const std::string& message, DebugColor color) {
  Log(message, GetHtmlColorCode(color));
}

void ColoredDebug::Log(const std::string& message, const std::string& htmlColorCode) {
  if (EnablePrefix()) Write(htmlColorCode, Prefix());
  Write(htmlColorCode, message);
}

bool ColoredDebug::EnablePrefix() { return engine::PlayerPrefs::GetInt(kEnablePrefixKey, 0) == 1; }
void ColoredDebug::SetEnablePrefix(bool value) {
  engine::PlayerPrefs::SetInt(kEnablePrefixKey, value ? 1 : 0);
}
std::string ColoredDebug::Prefix() { return engine::PlayerPrefs::GetString(kPrefixKey, kDefaultPrefix); }
void ColoredDebug::SetPrefix(const std::string& value) { engine::PlayerPrefs::SetString(kPrefixKey, value); }

// There is no default case, so a compiler that checks enum switches can point out a new colour
// without a code. The throw after the switch catches integers cast to the enum.
std::string ColoredDebug::GetHtmlColorCode(DebugColor color) {
  switch (color) {
    case DebugColor::Cyan:
      return "00FFFF";
    case DebugColor::Lime:
      return "00FF22";
    case DebugColor::Yellow:
      return "FFFF00";
    case DebugColor::White:
      return "FFFFFF";
    case DebugColor::Orange:
      return "FAD656";
    case DebugColor::Purple:
      return "C99BFF";
    case DebugColor::Red:
      return "D77265";
  }
  throw std::out_of_range("color");
}

}  // namespace ZarnPlatform::Diagnostics
