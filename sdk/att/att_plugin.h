#pragma once
// Stand-in of the iOS tracking-permission plugin: one request operation and one completion event
// with the status. The answer is scripted (Answer) and delivered on a worker thread, as the
// operating system does; handlers must hand it to the main thread themselves.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdk::att {

enum class AuthorizationStatus : int32_t { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };
const char* ToString(AuthorizationStatus status);

class ATTPlugin {
 public:
  using Handler = std::function<void(AuthorizationStatus)>;

  // The plugin of the current world.
  static ATTPlugin& Current();

  AuthorizationStatus GetAuthorizationStatus();
  // Records the request; the dialogue stays open until Answer.
  void RequestAuthorization();
  int requests();
  bool awaitingAnswer();

  // The event; Remove drops the handler added under that key.
  void AddOnAuthorizationRequestDone(const std::string& key, Handler handler);
  void RemoveOnAuthorizationRequestDone(const std::string& key);

  // Stores the status and raises the event on a worker thread (joined before return).
  void Answer(AuthorizationStatus status);

 private:
  std::mutex lock_;
  AuthorizationStatus status_ = AuthorizationStatus::NOT_DETERMINED;
  int requests_ = 0;
  bool open_ = false;
  std::vector<std::pair<std::string, Handler>> handlers_;
};

}  // namespace sdk::att
