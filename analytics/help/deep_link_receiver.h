#pragma once
// The deep link the application was opened with, when it belongs to the game's own scheme
// ("<last part of the bundle id>-ombedu://"). Only the launch URL is looked at.
#include <functional>
#include <map>
#include <string>

class DeepLinkConstant {
 public:
  static const std::string& CurrentAppUrl();
};

class DeepLinkReceiver {
 public:
  using OnDeepLink = std::function<void(const std::string& host, const std::map<std::string, std::string>& queryParams)>;
  // Calls onDeepLink once with the host and the URL-decoded query (a key given twice maps to
  // its values joined by ","; a key without "=" maps to ""); false when not activated.
  static bool CallIfActivated(const OnDeepLink& onDeepLink);
};
