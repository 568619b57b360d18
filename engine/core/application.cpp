#include "engine/core/application.h"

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
  return "Android";
}

}  // namespace engine
