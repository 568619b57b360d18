/*
 * Builds the support site's addresses and hands them to the application to open. Both page methods
 * fetch the base address first and return early when it is empty, before a recover point is set.
 * SendFeedback gathers its fields into one query string, with the publisher part cut from the
 * bundle identifier by GetPubId.
 */
#include "foundation/network/share.h"

#include <algorithm>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"

namespace OmbCommon {

namespace {

// The site's address, or none (after an error line) when the setting is missing.
bool SiteUrl(std::string& base) {
  base = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(Share::kUrlSetting, "");
  if (!base.empty()) return true;
  ZarnPlatform::Diagnostics::Debugger::Error("Setting \"support_site_url\" is not set: the support pages stay closed");
  return false;
}

std::string Os() { return engine::ToString(engine::Application::platform()); }

}  // namespace

std::string Share::GetPubId() {
  const std::string bundleId = NativeInterface::GetBundleIdentifier();
  engine::Log::Info("bundleId");
  std::vector<std::string> parts;
  size_t at = 0;
  // Empty parts are kept and the last piece is added before the loop ends, so parts has at least
  // one entry and parts[0] is valid even for an empty identifier.
  for (;;) {
    const size_t dot = bundleId.find('.', at);
    parts.push_back(bundleId.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  // For example, kr.x.acme.game and com.acme.game both give acme, while a bare com has no second
  // part and gives an empty string.
  if (parts[0] == "kr") return parts.size() > 2 ? parts[2] : "";
  if (parts[0] == "com") return parts.size() > 1 ? parts[1] : "";
  return "";
}

void Share::SendFeedback() {
  std::string base;
  if (!SiteUrl(base)) return;
  // Without a platform context the appid field is still sent, but empty.
  std::string appId = PlatformContext::Instance() ? PlatformContext::Instance()->appID() : "";
  appId.erase(std::remove(appId.begin(), appId.end(), ' '), appId.end());
  const std::string pubId = GetPubId();
  const std::string url = base + "/faq/?" + "vid=" + Ombrix::Profile::VID() + "&appid=" + appId +
                          "&app_version=" + NativeInterface::GetBundleVersion() + "&os=" + Os() + "&pubid=" + pubId;
  engine::Log::Info(pubId);
  Ombrix::Platform::SetRecoverPoint("support");
  engine::Application::OpenURL(url);
}

void Share::ShowPrivacyPolicyNotice() {
  std::string base;
  if (!SiteUrl(base)) return;
  Ombrix::Platform::SetRecoverPoint("privacypolicynotice");
  engine::Application::OpenURL(base + "/faq/terms_private?os=" + Os());
}

}  // namespace OmbCommon
