/*
 * Gives access to the current world's application settings and turns platform and language values
 * into names. Language names come from one table indexed by the enumeration's number, which
 * parsing searches in reverse.
 */
#include "engine/core/application.h"

#include <iterator>

#include "engine/core/world.h"

namespace engine {

ApplicationSettings& Application::Settings() { return World::Current().Service<ApplicationSettings>(); }

const char* ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::WSAPlayerX86: return "WSAPlayerX86";
    case RuntimePlatform::WSAPlayerX64: return "WSAPlayerX64";
    case RuntimePlatform::WSAPlayerARM: return "WSAPlayerARM";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
  }
  // Reached only by a value outside the enumeration.
  return "Android";
}

namespace {
// The order must match SystemLanguage number for number: index 10 is English and 42 is Unknown. A
// name inserted in the middle would shift the meaning of every later number.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian",
    "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
    "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown"};
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguageNames));
}  // namespace

const char* ToString(SystemLanguage language) {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? kLanguageNames[i] : "Unknown";
}

// Case matters, and "Unknown" itself parses successfully. On failure out is left untouched.
bool TryParseSystemLanguage(const std::string& name, SystemLanguage& out) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (name == kLanguageNames[i]) {
      out = static_cast<SystemLanguage>(i);
      return true;
    }
  return false;
}

}  // namespace engine
