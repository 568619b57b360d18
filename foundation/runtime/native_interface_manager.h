#pragma once
// Java interface proxies of the maker's helper: the native interface listener with its eight
// events, and the low-memory listener that relays the system's notices to the log.
#include <memory>
#include <string>

#include "engine/android/java_bridge.h"
#include "foundation/core/event.h"

class NativeInterfaceManager : public engine::android::AndroidJavaProxy {
 public:
  static constexpr const char* Interface = "com.ombrix.ombrixext.NativeInterfaceListener";
  NativeInterfaceManager() : AndroidJavaProxy(Interface) {}

  engine::android::JavaValue Invoke(const std::string& method, const engine::android::JavaArgs& args) override;

  foundation::Event<std::string> onAlertButtonClicked;
  foundation::Event<> onAlertButtonCanceled;
  foundation::Event<bool> onShareClosed;
  foundation::Event<std::string> onTakePhotoSucceeded;
  foundation::Event<> onTakePhotoCanceled;
  foundation::Event<std::string> onSelectAlbumSucceeded;
  foundation::Event<> onSelectAlbumCanceled;
  foundation::Event<int> onPermissionGranted;
};

class MemoryReporter : public engine::android::AndroidJavaProxy {
 public:
  static constexpr const char* Interface = "com.ombrix.ombrixext.MemoryListener";
  MemoryReporter() : AndroidJavaProxy(Interface) {}

  // Starts the one reporter of this world; a second start only warns.
  static void StartReporting();
  static std::shared_ptr<MemoryReporter> mr();

  void onTrimMemory(int level, const std::string& pss);
  engine::android::JavaValue Invoke(const std::string& method, const engine::android::JavaArgs& args) override;
};
