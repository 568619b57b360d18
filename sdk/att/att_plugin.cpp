/*
 * Keeps a scripted tracking-permission state behind one mutex and reports answers to keyed
 * handlers. RequestAuthorization only marks a request as open; Answer closes it, stores the status
 * and runs the handlers on a worker thread.
 */
#include "sdk/att/att_plugin.h"

#include <thread>

#include "engine/core/world.h"

namespace sdk::att {

const char* ToString(AuthorizationStatus status) {
  switch (status) {
    case AuthorizationStatus::NOT_DETERMINED: return "NOT_DETERMINED";
    case AuthorizationStatus::RESTRICTED: return "RESTRICTED";
    case AuthorizationStatus::DENIED: return "DENIED";
    case AuthorizationStatus::AUTHORIZED: return "AUTHORIZED";
  }
  return "NOT_DETERMINED";
}

ATTPlugin& ATTPlugin::Current() { return engine::World::Current().Service<ATTPlugin>(); }

AuthorizationStatus ATTPlugin::GetAuthorizationStatus() {
  std::lock_guard l(lock_);
  return status_;
}

void ATTPlugin::RequestAuthorization() {
  std::lock_guard l(lock_);
  ++requests_;
  open_ = true;
}

int ATTPlugin::requests() {
  std::lock_guard l(lock_);
  return requests_;
}

bool ATTPlugin::awaitingAnswer() {
  std::lock_guard l(lock_);
  return open_;
}

void ATTPlugin::AddOnAuthorizationRequestDone(const std::string& key, Handler handler) {
  std::lock_guard l(lock_);
  handlers_.emplace_back(key, std::move(handler));
}

// Removes only the first handler with the key; one added twice under it needs two removals. An
// unknown key changes nothing.
void ATTPlugin::RemoveOnAuthorizationRequestDone(const std::string& key) {
  std::lock_guard l(lock_);
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
    if (it->first == key) {
      handlers_.erase(it);
      return;
    }
}

void ATTPlugin::Answer(AuthorizationStatus status) {
  // Handlers are copied under the lock and run after its release, because they may call back into
  // the plugin and std::mutex is not recursive.
  std::vector<Handler> handlers;
  {
    std::lock_guard l(lock_);
    status_ = status;
    open_ = false;
    for (auto& h : handlers_) handlers.push_back(h.second);
  }
  std::thread worker([handlers, status] {
    for (auto& h : handlers)
      if (h) h(status);
  });
  // A handler must not wait for the thread that called Answer, since that thread is blocked here.
  worker.join();
}

}  // namespace sdk::att
