#pragma once
// Stand-ins of the Android and maker classes reached through the Java bridge: the maker's helper
// "com.ombrix.ombrixext.ombrixext" (store page, alert dialog, memory, version code) with its
// listener interfaces, java.util.Locale, the secure settings, the vibrator and the running
// activity. The advertising id client is absent on this platform unless a test installs it.
// Everything the stand-ins see and answer lives in this per-world service, so tests script it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"

namespace sdk::android {

inline constexpr const char* kOmbrixExtClass = "com.ombrix.ombrixext.ombrixext";
inline constexpr const char* kNativeInterfaceListener = "com.ombrix.ombrixext.NativeInterfaceListener";
inline constexpr const char* kMemoryListener = "com.ombrix.ombrixext.MemoryListener";
inline constexpr const char* kLocaleClass = "java.util.Locale";
inline constexpr const char* kSecureSettingsClass = "android.provider.Settings$Secure";
inline constexpr const char* kAdvertisingIdClientClass = "com.google.android.gms.ads.identifier.AdvertisingIdClient";
inline constexpr const char* kActivityClass = "com.pipeengine.player.EngineActivity";
inline constexpr const char* kVibratorClass = "android.os.Vibrator";

struct AlertRequest {
  std::string title, message, positiveButton, negativeButton;
};

struct AndroidDevice {
  // Answers.
  std::optional<std::string> localeCountry;  // unset: the region of the current culture ("en-US" -> "US")
  int64_t pssMegabytes = 128;
  int32_t bundleVersionCode = 1;
  std::vector<std::pair<std::string, std::string>> secureSettings;  // name, value
  bool hasVibrator = true;
  bool asyncTaskExists = true;  // answer of ombrixext.init
  bool rotationLock = false;     // answer of ombrixext.isRotationLock: the system's rotation lock
  float ydpi = 420;             // the display's vertical density

  // What the stand-ins were asked.
  std::vector<std::string> openedStores;
  std::vector<AlertRequest> alerts;
  std::vector<int64_t> vibrations;  // milliseconds per vibrate call
  int vibrationCancels = 0;
  engine::android::ProxyPtr nativeListener;  // set by ombrixext.setListener
  engine::android::ProxyPtr memoryListener;  // set by Application.SetListener

  // The Java side reporting back: a click on an alert button, a cancel, a low-memory notice.
  // Each returns false when no listener is set.
  bool ClickAlertButton(const std::string& label);
  bool CancelAlert();
  bool TrimMemory(int level, const std::string& pss);

  static AndroidDevice& Current();
};

// Installs the advertising id client answering `id` (absent by default).
void InstallAdvertisingIdClient(const std::string& id);

}  // namespace sdk::android
