#pragma once
// Facade over the device's native calls. One implementation object answers them; the base
// class gives the answers of a platform without native support.
#include <functional>
#include <memory>
#include <string>

class NativeInterfaceBase {
 public:
  virtual ~NativeInterfaceBase() = default;
  virtual std::string GetCurrentLocaleID() { return "KR"; }
  virtual void SystemAlert(const std::string& title, const std::string& message,
                           const std::string& positiveButton, const std::string& negativeButton,
                           std::function<void(bool)> callback);
};

class NativeInterface {
 public:
  // Country code of the device; asked once and cached (an empty answer is asked again).
  static std::string GetCurrentLocaleID();
  static void SystemAlert(const std::string& title, const std::string& message,
                          const std::string& positiveButton, const std::string& negativeButton,
                          std::function<void(bool)> callback);

  static NativeInterfaceBase& impl();
  static void SetImpl(std::shared_ptr<NativeInterfaceBase> impl);  // also drops the cached country
};
