#pragma once
// The store module's links to the application store. Least form: the app's own page on the
// Google and Apple stores; other stores open nothing.
#include <optional>
#include <string>

class Tollivan {
 public:
  // storeParam: the package or app id, none for this app's own.
  static void OpenStore(const std::optional<std::string>& storeParam, bool reviewPage);
};
