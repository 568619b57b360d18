#pragma once
// Interfaces whose methods are reached by named messages derive (virtually) from MessageInterface
// and declare each of their names in their constructor, bound to the virtual method. When the
// implementing component is added to an object the engine adds those names to the component's
// handlers, so implementing the interface is all a component has to do.
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class MessageInterface {
 public:
  using MessageHandler = std::function<void(const std::any&)>;

 protected:
  MessageInterface() = default;
  // The handlers are bound to this object, so a copy could not take them; clones are made by
  // default construction and assignment (engine/core/clone.h), and assignment keeps them.
  MessageInterface(const MessageInterface&) = delete;
  MessageInterface& operator=(const MessageInterface&) { return *this; }
  virtual ~MessageInterface() = default;

  // Safe from a base constructor: the handler calls the virtual only when a message arrives.
  void DeclareMessage(std::string message, MessageHandler handler) {
    declared_.emplace_back(std::move(message), std::move(handler));
  }

 private:
  friend class GameObject;
  std::vector<std::pair<std::string, MessageHandler>> declared_;
};

}  // namespace engine
