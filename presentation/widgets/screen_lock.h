#pragma once
// Full-screen input locks with a waiting indicator. The core lock is one flag (one Unlock ends
// any number of Locks); the utility lock forwards to it; the counted lock keeps its own count
// and its own indicator.
#include <string>

namespace ZarnModule::Core {

class ScreenLock {
 public:
  static void Lock() { Lock(false, ""); }
  static void Lock(bool enableCurtain) { Lock(enableCurtain, "Loading..."); }
  static void Lock(const std::string& message) { Lock(true, message); }
  static void Lock(const char* message) { Lock(true, std::string(message)); }
  static void Lock(bool enableCurtain, const std::string& message);
  static void Unlock();
  static bool IsLock();
  static std::string Text();
  static void SetText(const std::string& text);
};

class ScreenMultiLock {
 public:
  static void Lock() { Lock(false, ""); }
  static void Lock(bool enableCurtain) { Lock(enableCurtain, "Loading..."); }
  static void Lock(const std::string& message) { Lock(true, message); }
  static void Lock(const char* message) { Lock(true, std::string(message)); }
  static void Lock(bool enableCurtain, const std::string& message);
  static void Unlock();
  static void Initialize();
  static bool IsLock();
  static int lockCount();
  static std::string Text();
  static void SetText(const std::string& text);
};

}  // namespace ZarnModule::Core

namespace ZarnModule::Utility {

class ScreenLock {
  using Core = ZarnModule::Core::ScreenLock;

 public:
  static void Lock() { Lock(false, ""); }
  static void Lock(bool enableCurtain) { Lock(enableCurtain, "Loading..."); }
  static void Lock(const std::string& message) { Lock(true, message); }
  static void Lock(const char* message) { Lock(true, std::string(message)); }
  static void Lock(bool enableCurtain, const std::string& message) { Core::Lock(enableCurtain, message); }
  static void Unlock() { Core::Unlock(); }
  static bool IsLock() { return Core::IsLock(); }
  static std::string Text() { return Core::Text(); }
  static void SetText(const std::string& text) { Core::SetText(text); }
};

}  // namespace ZarnModule::Utility
