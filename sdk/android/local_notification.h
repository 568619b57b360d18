#pragma once
// Stand-in of the maker's local-notification class "com.ombrix.LocalNotification": a single
// object from the static "instance", scheduling by "registNotification" (message, title, date
// "MM/dd/yyyy HH:mm:ss", sound, index, big text, picture, background) and cancelling by
// "unregistNotification" (index). Nothing is posted: it records every call, holds what is
// scheduled by index and answers as scripted. The state is a per-world service.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"

namespace sdk::android {

inline constexpr const char* kLocalNotificationClass = "com.ombrix.LocalNotification";

struct LocalNotification {
  // How both calls answer: true, a false, or a thrown JavaException.
  enum class Answer { True, False, Throw };

  struct Call {
    std::string method;  // "registNotification" or "unregistNotification"
    int32_t index = 0;
    // Only for "registNotification".
    std::string message, title, date;
    bool isSoundEnabled = false, bigText = false;
    std::optional<std::string> pictureName, background;  // none: Java null
  };
  struct Scheduled {
    std::string title, message, date;
  };

  Answer answer = Answer::True;

  std::vector<Call> calls;
  // What a true "registNotification" scheduled and no true "unregistNotification" cancelled.
  std::map<int32_t, Scheduled> scheduled;

  // References to the single object that callers still hold.
  long Handles() const;
  // The single object (made on first use).
  engine::android::JavaObjectPtr Instance();

  static LocalNotification& Current();

 private:
  engine::android::JavaObjectPtr instance_;
};

}  // namespace sdk::android
