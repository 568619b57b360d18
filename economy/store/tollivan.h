#pragma once
// The store module's links: the game's page in the running store (or its review page) and a
// keyword search in the configured store.
#include <optional>
#include <string>

namespace ZarnPlatform::Store {

class Tollivan {
 public:
  // storeParam: the app id (Apple) or package (Google) to open; none: the configured one.
  static void OpenStore(const std::optional<std::string>& storeParam, bool reviewPage);
  // The keyword is percent-encoded, so that it cannot add parameters to the search link.
  static void SearchStore(const std::string& keyword);
  // RFC 3986: unreserved characters stay, every other byte becomes %XX.
  static std::string PercentEncode(const std::string& text);
};

}  // namespace ZarnPlatform::Store
