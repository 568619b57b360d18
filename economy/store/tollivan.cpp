#include "economy/store/tollivan.h"

#include "engine/core/application.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"

void Tollivan::OpenStore(const std::optional<std::string>& storeParam, bool reviewPage) {
  using StoreType = PlatformContext::StoreType;
  Ombrix::Platform::SetRecoverPoint("tollivan");
  const auto store = PlatformContext::storeType();
  const auto platform = engine::Application::platform();
  if (store == StoreType::GoogleStore && platform == engine::RuntimePlatform::Android) {
    engine::Application::OpenURL("https://play.google.com/store/apps/details?id=" +
                                 storeParam.value_or(engine::Application::identifier()));
  } else if (store == StoreType::AppleStore && platform == engine::RuntimePlatform::IPhonePlayer) {
    const std::string id = storeParam.value_or(PlatformContext::ConfigurationTable().storekey.value_or(""));
    engine::Application::OpenURL(reviewPage ? "https://itunes.apple.com/app/id" + id + "?mt=8&action=write-review"
                                            : "itms-apps://itunes.apple.com/app/id" + id + "?mt=8");
  }
}
