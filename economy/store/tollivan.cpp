/*
 * Builds a link for the store in use and hands it to the engine to open. OpenStore picks the link
 * by the store the game is running from, while SearchStore picks it by the configured store, so
 * the two can take different branches. A store that matches no branch opens nothing. PercentEncode
 * turns free text into a form that can stand inside a link.
 */
#include "economy/store/tollivan.h"

#include <cctype>
#include <cstdio>

#include "engine/core/application.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"

namespace ZarnPlatform::Store {

using Core::ApplicationUtil;

std::string Tollivan::PercentEncode(const std::string& text) {
  std::string out;
  // Read as unsigned because isalnum needs a non-negative value and a sign-extended byte would
  // print more than two hex digits. A space becomes %20, and the two UTF-8 bytes of "é" become
  // %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

void Tollivan::OpenStore(const std::optional<std::string>& storeParam, bool reviewPage) {
  Ombrix::Platform::SetRecoverPoint("tollivan");
  const auto& config = ::PlatformContext::ConfigurationTable();
  const std::string bundle = engine::Application::identifier();
  std::string url;
  if (ApplicationUtil::IsRuntimeAppleStore()) {
    const std::string id = storeParam.value_or(config.storekey.value_or(""));
    url = reviewPage ? "https://itunes.apple.com/app/id" + id + "?mt=8&action=write-review"
                     : "http://itunes.apple.com/app/id" + id + "?mt=8";
  } else if (ApplicationUtil::IsRuntimeGoogleStore()) {
    // The package falls back to the running application's identifier, not to the configured store
    // key. The link is the same for the review page.
    url = "market://details?id=" + PercentEncode(storeParam.value_or(bundle));
  } else if (ApplicationUtil::IsRuntimeAmazonStore()) {
    url = "amzn://apps/android?p=" + PercentEncode(bundle);
  } else if (ApplicationUtil::IsRuntimeWindowsStore()) {
    const std::string id = PercentEncode(config.storekey.value_or(""));
    url = reviewPage ? "ms-windows-store://review/?ProductId=" + id : "ms-windows-store://pdp/?ProductId=" + id;
  }
  // The url is still empty when no store matched.
  if (!url.empty()) engine::Application::OpenURL(url);
}

void Tollivan::SearchStore(const std::string& keyword) {
  Ombrix::Platform::SetRecoverPoint("tollivan");
  Ombrix::Diagnostics::Debugger::Assert(!keyword.empty(), "SearchStore needs a keyword");
  if (keyword.empty()) return;
  if (ApplicationUtil::IsAppleStore())
    engine::Application::OpenURL("itms-apps://search.itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&submit=media&term=" +
                                 PercentEncode(keyword));
  else if (ApplicationUtil::IsGoogleStore())
    engine::Application::OpenURL("market://search?c=apps&q=" + PercentEncode(keyword));
}

}  // namespace ZarnPlatform::Store
