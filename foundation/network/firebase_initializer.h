#pragma once
// Start-up of the cloud app-services SDK: the push messages and tokens it delivers.
#include <map>
#include <string>

#include "foundation/core/event.h"

namespace ZarnPlatform {

// One push message: its notification part and its data dictionary.
struct FirebaseMessageArgs {
  std::string NotificationTitle;
  std::string NotificationBody;
  std::map<std::string, std::string> Data;
};

class FirebaseInitializer {
 public:
  static foundation::Event<const void*, const std::string&>& OnTokenReceived();
  static foundation::Event<const void*, const FirebaseMessageArgs&>& OnMessageReceived();
};

}  // namespace ZarnPlatform
