#pragma once
// Start-up of the cloud app-services SDK: five frames after the platform's back-end start it
// runs the SDK's dependency check, switches analytics collection by consent, registers for push
// tokens and messages, reports the token once a day, and holds user properties and actions that
// arrive before the check has ended (properties first; dropped after a failed check).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/core/event.h"

namespace ZarnPlatform {

enum class FirebaseType { Mock = 0, Implemented = 1 };

// The build's choice of SDK implementation, read once at start-up (a per-world value, so that
// tests can choose another).
struct FirebaseHelper {
  static std::string& ImplementationType();
};

// One push message: its notification part and its data dictionary.
struct FirebaseMessageArgs {
  std::string NotificationTitle;
  std::string NotificationBody;
  std::map<std::string, std::string> Data;
};

class FirebaseInitializer {
 public:
  static constexpr const char* REGISTERED_FBM_TOKEN = "registered_fbm_token";
  static constexpr const char* DEVICE_TOKEN = "devicetoken";
  static constexpr const char* DEVICE_TOKEN_SENDDATE = "firebase_devicetoken_senddate";

  static foundation::Event<const void*, const std::string&>& OnTokenReceived();
  static foundation::Event<const void*, const FirebaseMessageArgs&>& OnMessageReceived();

  static bool CheckAndFixedFirebase();
  static bool FinishedCheckFirebase();
  static const std::optional<std::string>& FirebaseDeviceToken();
  static FirebaseType Type();

  static void BeforeSceneLoad();
  static void Init();
  static void DelayInit();
  static void OnSuccessInitialize();
  static void OnFailInitialize();
  static void InitAnalyticsCollectionEnabled();
  static void RegisterFirebaseMessagingTokenReceive();
  static void RegisterFirebaseMessagingTokenReceiveAndroid();
  static void RegisterFirebaseMessagingTokenReceiveIOS();
  static void PublishOnFinishInitEvents();
  static void SendDeviceTokenDaily();
  static void OnFIRTokenReceived(const void* sender, const std::string& token);
  static void OnFIRMessageReceived(const void* sender, const FirebaseMessageArgs& e);

  // L / partLen + 1 pieces of partLen UTF-16 units (the last one the rest, empty when L is a
  // multiple of partLen).
  static std::vector<std::string> SplitStrByPartLen(const std::string& str, int partLen);
  static void SetUserPropertyWithInitSafety(const std::string& key, const std::string& value);
  static void InvokeWithInitSafety(std::function<void()> action);
  static void SafeInvoke(const std::function<void()>& action);
};

}  // namespace ZarnPlatform
