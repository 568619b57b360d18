#pragma once
// Facade over the device's native calls (country, app version and id, vendor id, store page,
// alerts, used memory). One implementation object answers them: the Android implementation on
// every platform; the base class gives the answers of a platform without native support.
// Bridge failures of the store page, alert, memory and version-code calls are logged here and
// answered with the base answer: no failure crosses this facade.
#include <functional>
#include <memory>
#include <string>

class NativeInterfaceBase {
 public:
  virtual ~NativeInterfaceBase() = default;
  virtual bool IsMusicPlaying() { return false; }
  virtual std::string GetCurrentLocaleID() { return "KR"; }
  virtual std::string GetBundleVersion();
  virtual int GetBundleVersionCode() { return 0; }
  virtual std::string GetBundleIdentifier();
  virtual std::string VendorIdentifier() { return "empty"; }
  virtual void OpenStore(const std::string&) {}
  virtual void SystemAlert(const std::string& title, const std::string& message,
                           const std::string& positiveButton, const std::string& negativeButton,
                           std::function<void(bool)> callback);
  virtual void ShowAlert(const std::string&, const std::string&, const std::string&, std::function<void(bool)>) {}
  virtual void ShowAlert(const std::string&, const std::string&, const std::string&, const std::string&,
                         std::function<void(bool)>) {}
  virtual float GetUsedMemoryByMegabytes() { return 0; }
};

class NativeInterface {
 public:
  static bool IsMusicPlaying();
  // Country code of the device; asked once and cached (an empty answer is asked again).
  static std::string GetCurrentLocaleID();
  static std::string GetBundleVersion();
  static int GetBundleVersionCode();
  static std::string GetBundleIdentifier();
  static std::string VendorIdentifier();
  static void OpenStore(const std::string& appid);
  // Sets the recover point "alert" first. A negative label of none shows one button.
  static void SystemAlert(const std::string& title, const std::string& message,
                          const std::string& positiveButton, const std::string& negativeButton,
                          std::function<void(bool)> callback);
  // Sets the recover point "showalert" first.
  static void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                        std::function<void(bool)> callback);
  static float GetUsedMemoryByMegabytes();

  static NativeInterfaceBase& impl();
  static void SetImpl(std::shared_ptr<NativeInterfaceBase> impl);  // also drops the cached country
};
