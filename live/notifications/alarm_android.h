#pragma once
// The Android side of the local notifications: one call of "com.ombrix.LocalNotification" per
// schedule or cancel. A missing class or a thrown call counts as a failure (logged, reported as
// false); the Java handles are released on every path.
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/date_time.h"
#include "live/notifications/alarm.h"

namespace Ombrix {

class AlarmAndroid {
 public:
  static constexpr const char* ClassName = "com.ombrix.LocalNotification";
  // The date as the Java side reads it: "MM/dd/yyyy HH:mm:ss", invariant culture, 24-hour.
  static std::string DateText(foundation::DateTime date);

  static void Init() {}
  // True when the Java side scheduled it.
  static bool Register(int index, const std::string& title, const std::string& message, foundation::DateTime date,
                       bool isSoundEnabled, bool bigText, const std::optional<std::string>& pictureName,
                       const std::optional<std::string>& background);
  // One cancel per entry; the number that failed.
  static int Unregister(const std::vector<Alarm::Entry>& entries, int index);
};

}  // namespace Ombrix
