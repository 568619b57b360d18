/*
 * Keeps handlers in a service of the current world under rising keys, so map order is subscription
 * order.
 */
#include "engine/core/unhandled_exception.h"

#include <map>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

struct Handlers {
  std::map<int, UnhandledException::Handler> byKey;
  int nextKey = 1;
};

}  // namespace

int UnhandledException::Add(Handler handler) {
  auto& h = World::Current().Service<Handlers>();
  const int key = h.nextKey++;
  h.byKey.emplace(key, std::move(handler));
  return key;
}

void UnhandledException::Remove(int key) { World::Current().Service<Handlers>().byKey.erase(key); }

void UnhandledException::Raise(std::exception_ptr error) {
  World* world = World::CurrentOrNull();
  if (!world || !error) return;
  std::vector<Handler> handlers;
  // Handlers are copied before any runs, so one may add or remove others. A handler removed
  // meanwhile still receives this error.
  for (auto& [key, handler] : world->Service<Handlers>().byKey) handlers.push_back(handler);
  for (auto& handler : handlers) handler(error);
}

}  // namespace engine
