/*
 * Fills in the report parameters for one promoted app and sends them when the tile is seen or
 * tapped. Awake builds the parameter set once, SetZone later updates its campaign entry, and
 * Impress and OnClick send it as it then stands. The app id and site id depend on the store the
 * game runs on.
 */
#include "live/promotion/cross_promotion.h"

#include "economy/ads/ad_manager.h"
#include "engine/core/game_object.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform_context.h"
#include "live/promotion/cross_promotion_manager.h"

using Ombrix::Diagnostics::Debugger;

namespace {

bool OnAmazon() { return ZarnPlatform::Core::ApplicationUtil::IsRuntimeAmazonStore(); }

}  // namespace

std::string CrossPromotion::App_id() const { return OnAmazon() ? app_id_amazon : app_id_android; }

std::string CrossPromotion::Af_siteid() const {
  auto* manager = CrossPromotionManager::Instance();
  return std::string(OnAmazon() ? siteIdPrefixAmazon : siteIdPrefixAndroid) + (manager ? manager->repositoryName : "");
}

void CrossPromotion::SetZone(const std::string& value) {
  zone = value;
  // Awake rebuilds the parameters with an empty "c", so a zone set before it would be lost from
  // the reports.
  info.Set("c", value);
}

void CrossPromotion::Awake() {
  info = ReportParameters{{"appid", App_id()},
                          {"af_siteid", Af_siteid()},
                          {"af_ad", af_ad},
                          {"pid", ""},
                          {"af_cost_model", ""},
                          {"af_cost_currency", ""},
                          {"af_cost_value", Af_cost_value()},
                          {"c", ""}};
  // "abc-x" gives "abc"; without a hyphen the whole text is kept. The manager matches remote order
  // names against this value.
  repoName = af_ad.substr(0, af_ad.find('-'));
  gameObject()->SetActive(false);
}

void CrossPromotion::Impress() {
  // Stops the frame from reporting again on its next update; enabling the tile clears the flag.
  isImpressed = true;
  Debugger::Log("Impress " + App_id());
  AppsFlyerCustomSender::SendCPImpressionEvent(info);
}

void CrossPromotion::OnClick() {
  Debugger::Log("OnClick " + App_id());
  if (auto* ads = AdManager::Instance()) ads->SkipInterstitialOnce();
  AppsFlyerCustomSender::SendCPClickEvent(info);
  NativeInterface::OpenStore(App_id());
}
