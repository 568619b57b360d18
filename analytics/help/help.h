#pragma once
// The help desk's facade: three actions the help module binds when it is created; each call
// does nothing while its action is unbound.
#include <functional>
#include <string>

#include "engine/core/world.h"

class Help {
 public:
  static std::function<void()>& OnShowHelp() { return S().onShowHelp; }
  static std::function<void()>& OnShowContact() { return S().onShowContact; }
  static std::function<void(const std::string&, const std::string&)>& OnSetCustomMetaData() {
    return S().onSetCustomMetaData;
  }

  static void ShowHelp() {
    if (auto& action = S().onShowHelp) action();
  }
  static void ShowContact() {
    if (auto& action = S().onShowContact) action();
  }
  static void SetCustomMetaData(const std::string& key, const std::string& value) {
    if (auto& action = S().onSetCustomMetaData) action(key, value);
  }
  // Binds OnShowHelp (tests and tools stand in for the help module).
  static void Bind(std::function<void()> action) { S().onShowHelp = std::move(action); }

 private:
  struct Statics {
    std::function<void()> onShowHelp, onShowContact;
    std::function<void(const std::string&, const std::string&)> onSetCustomMetaData;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};
