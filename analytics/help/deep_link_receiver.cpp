/*
 * Matches the launch URL against a scheme built from the application identifier, then splits a
 * match into host and decoded query for the caller's callback. The app URL is built on first use
 * and kept per world, so later calls reuse it.
 */
#include "analytics/help/deep_link_receiver.h"

#include <optional>

#include "engine/core/application.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"

namespace {
struct Statics {
  std::optional<std::string> currentAppUrl;
};
}  // namespace

const std::string& DeepLinkConstant::CurrentAppUrl() {
  auto& s = engine::World::Current().Service<Statics>();
  if (!s.currentAppUrl) {
    const std::string& id = engine::Application::identifier();
    s.currentAppUrl = id.substr(id.rfind('.') == std::string::npos ? 0 : id.rfind('.') + 1) + "-ombedu://";
  }
  return *s.currentAppUrl;
}

bool DeepLinkReceiver::CallIfActivated(const OnDeepLink& onDeepLink) {
  const std::string url = engine::Application::absoluteURL();
  const std::string& app = DeepLinkConstant::CurrentAppUrl();
  // Drops the three characters of "://", leaving "puzzle-ombedu". The prefix test below also
  // guarantees that the separator comparison starts within the URL.
  const std::string scheme = app.substr(0, app.size() - 3);
  if (url.empty() || !url.starts_with(scheme)) return false;
  // scheme://host[/path][?query][#fragment]
  if (url.compare(scheme.size(), 3, "://") != 0) return false;
  const size_t hostStart = scheme.size() + 3;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  std::map<std::string, std::string> query;
  if (const size_t q = url.find('?', hostStart); q != std::string::npos) {
    const size_t hash = url.find('#', q);
    const std::string text = url.substr(q + 1, hash == std::string::npos ? std::string::npos : hash - q - 1);
    size_t at = 0;
    // An item without "&" after it ends at the text's end, and the next start then lies past it,
    // which stops the loop. "a=1&b&&a=2" gives a = "1,2" and b = "", the empty item being skipped.
    while (at <= text.size()) {
      size_t amp = text.find('&', at);
      if (amp == std::string::npos) amp = text.size();
      const std::string item = text.substr(at, amp - at);
      at = amp + 1;
      if (item.empty()) continue;
      const size_t eq = item.find('=');
      const std::string key = engine::UnEscapeURL(item.substr(0, eq));
      const std::string value = eq == std::string::npos ? "" : engine::UnEscapeURL(item.substr(eq + 1));
      if (key.empty()) continue;
      auto [it, fresh] = query.emplace(key, value);
      if (!fresh) it->second += "," + value;
    }
  }
  Ombrix::Diagnostics::Debugger::Verbose("DeepLinkReceiver.OnDeepLinkActivated passed " + url);
  if (onDeepLink) onDeepLink(host, query);
  return true;
}
