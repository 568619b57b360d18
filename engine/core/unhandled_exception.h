#pragma once
// The application domain's unhandled-exception event of the current world: an exception the
// engine catches and logs (a forgotten task, a component, a routine) reaches its handlers.
#include <exception>
#include <functional>

namespace engine {

class UnhandledException {
 public:
  using Handler = std::function<void(std::exception_ptr)>;
  // Returns a key for Remove.
  static int Add(Handler handler);
  static void Remove(int key);
  // Calls every handler in subscription order; nothing without a current world.
  static void Raise(std::exception_ptr error);
};

}  // namespace engine
