#pragma once
// The first-run consent flow and the targeting-ads opt-out window. Least form: no consent window
// exists yet, so the flow and the window finish at once and leave the stored consent as it is.
#include <functional>

class OmbConsentHelper {
 public:
  static void Begin(const std::function<void()>& callback) {
    if (callback) callback();
  }
  static void ShowOptOutAdsSetting(const std::function<void()>& onClose) {
    if (onClose) onClose();
  }
};
