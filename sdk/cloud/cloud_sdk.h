#pragma once
// Stand-in of the cloud app-services SDK: the dependency check, the default app, analytics
// (collection switch, user id, user properties), and push messaging (token request, token
// registration on init, token and message events). Scripted and recording through this
// per-world service; asynchronous answers complete on the next frame.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/task.h"

namespace sdk::cloud {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };

// The check task's failure when its inner cause is an invalid-operation error.
class InvalidOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

struct Notification {
  std::string title, body;
};
struct PushMessage {
  std::map<std::string, std::string> data;
  std::optional<Notification> notification;
};

struct CloudSdk {
  // Script.
  enum class Check { Available, Unavailable, Fault, InvalidOperationFault, ThrowOnStart };
  Check check = Check::Available;
  std::optional<std::string> token = "stand-in-token";  // none: the token request fails
  std::string tokenError = "token request failed";

  // Records.
  int checksStarted = 0;
  int defaultAppRequests = 0;
  int defaultAppDisposals = 0;
  std::vector<bool> collectionSwitches;
  std::optional<std::string> userId;
  std::vector<std::pair<std::string, std::string>> userProperties;  // in call order
  int tokenRequests = 0;
  bool tokenRegistrationOnInitEnabled = false;

  // Observer of every operation as it is called: (operation name, its arguments).
  std::function<void(const std::string&, const std::vector<std::string>&)> onCall;

  // Event subscribers, in subscription order.
  std::vector<std::function<void(const std::string&)>> tokenReceived;
  std::vector<std::function<void(const PushMessage&)>> messageReceived;

  // The SDK's operations.
  engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
  void DefaultInstance();
  void DisposeDefaultInstance();
  void SetAnalyticsCollectionEnabled(bool enabled);
  void SetUserId(const std::string& id);
  void SetUserProperty(const std::string& key, const std::string& value);
  engine::Task<std::string> GetTokenAsync();
  void SetTokenRegistrationOnInitEnabled(bool enabled);

  // The service side: deliver a token or a message to the subscribers.
  void DeliverToken(const std::string& t);
  void DeliverMessage(const PushMessage& m);

  static CloudSdk& Current();

 private:
  void Called(const std::string& op, const std::vector<std::string>& args = {}) {
    if (onCall) onCall(op, args);
  }
};

}  // namespace sdk::cloud
