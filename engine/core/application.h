#pragma once
// Application facts that the engine gives the game: product name, version, bundle id, runtime
// platform, culture, device language and memory. They are settings of the current world so that
// tests can change them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform {
  Android,
  IPhonePlayer,
  WindowsPlayer,
  WSAPlayerX86,
  WSAPlayerX64,
  WSAPlayerARM,
  LinuxPlayer,
  OSXPlayer,
};

// The device's language; the numbers are the platform's own (saved by the game).
enum class SystemLanguage : int32_t {
  Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English = 10, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian = 20, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
  Russian = 30, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified = 40, ChineseTraditional, Unknown = 42
};
// The language's name ("Unknown" for a number outside the enumeration); parsing needs the exact name.
const char* ToString(SystemLanguage language);
bool TryParseSystemLanguage(const std::string& name, SystemLanguage& out);

const char* ToString(RuntimePlatform platform);

struct ApplicationSettings {
  std::string productName = "pipepuzzle";
  std::string companyName = "Ombrix";
  std::string version = "1.0.0";
  std::string identifier = "com.ombrix.pipepuzzle";
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string cultureName = "en-US";  // current culture of the device; "" is the invariant culture
  bool isPlaying = true;              // false only in the authoring environment
  bool isEditor = false;
  SystemLanguage systemLanguage = SystemLanguage::English;
  int32_t systemMemorySize = 4096;  // megabytes
  // URLs handed to the system by OpenURL, in call order (the stand-in opens nothing).
  std::vector<std::string> openedURLs;
  int32_t targetFrameRate = -1;  // -1: the platform's default
  // The URL the application was opened with (a deep link); empty when opened normally.
  std::string absoluteURL;
  // Asked in order when the application is asked to quit; a false answer cancels the quit.
  std::vector<std::function<bool()>> wantsToQuit;
};

class Application {
 public:
  static ApplicationSettings& Settings();  // of the current world
  static const std::string& productName() { return Settings().productName; }
  static const std::string& companyName() { return Settings().companyName; }
  static const std::string& version() { return Settings().version; }
  static const std::string& identifier() { return Settings().identifier; }
  static RuntimePlatform platform() { return Settings().platform; }
  static const std::string& cultureName() { return Settings().cultureName; }
  static bool isPlaying() { return Settings().isPlaying; }
  static bool isEditor() { return Settings().isEditor; }
  static SystemLanguage systemLanguage() { return Settings().systemLanguage; }
  static int32_t systemMemorySize() { return Settings().systemMemorySize; }
  static const std::string& absoluteURL() { return Settings().absoluteURL; }
  static void OpenURL(const std::string& url) { Settings().openedURLs.push_back(url); }
};

}  // namespace engine
