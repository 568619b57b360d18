#pragma once
// The first-run consent flow. Least form: no consent window exists yet, so the flow finishes at
// once and leaves the stored consent as it is.
#include <functional>

class OmbConsentHelper {
 public:
  static void Begin(const std::function<void()>& callback) {
    if (callback) callback();
  }
};
