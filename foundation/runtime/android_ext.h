#pragma once
// The Android implementation of the native calls, through the engine's Java bridge: the default
// locale, the advertising id client or the secure settings, and the maker's helper class
// "com.ombrix.ombrixext.ombrixext" (store page, alert dialog, used memory, version code).
#include <string>

#include "foundation/runtime/native_interface.h"

class AndroidExt : public NativeInterfaceBase {
 public:
  static constexpr const char* HelperClass = "com.ombrix.ombrixext.ombrixext";

  std::string GetCurrentLocaleID() override;
  int GetBundleVersionCode() override;
  std::string VendorIdentifier() override;
  void OpenStore(const std::string& appid) override;
  void SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                   const std::string& negativeButton, std::function<void(bool)> callback) override;
  void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                 std::function<void(bool)> callback) override;
  void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                 const std::string& negativeButton, std::function<void(bool)> callback) override;
  float GetUsedMemoryByMegabytes() override;

  // "empty" on any failure (logged as a warning).
  static std::string AdvertiserIdentifier();
  // The stored device id, or the advertising id, or a generated one; stored and saved.
  static std::string StaticAdvertiserIdentifier();
  static bool IsValidAdvertisingId(const std::string& id);
  // Whether an alert is open (its callback not yet called).
  static bool IsAlertPending();
};
