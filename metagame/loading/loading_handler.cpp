/*
 * Times the start-up, waits frame by frame until the consent flow reports back, gives the cloud
 * SDK its user id if the Firebase check succeeds, then moves on to "play".
 */
#include "metagame/loading/loading_handler.h"

#include <memory>
#include <string>

#include "analytics/analytics_helper.h"
#include "analytics/consent/omb_consent.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"
#include "metagame/director/director.h"
#include "sdk/cloud/cloud_sdk.h"

void LoadingHandler::Start() { Run().Forget(); }

engine::Task<> LoadingHandler::Run() {
  auto& clock = world().clock();
  AnalyticsHelper::LogEvent("LoadCompleteTime",
                            {foundation::ToInvariantString(static_cast<float>(clock.realtimeSinceStartup())),
                             std::string("IN")});
  AnalyticsHelper::LogEvent("LoadGameTime", {foundation::ToInvariantString(clock.time())});
  consentFinished = false;
  engine::Ref<engine::GameObject> self = gameObject();
  // The callback holds its own share of this flag, so it can still fire after the component is
  // destroyed without touching a dead member.
  auto finished = std::make_shared<bool>(false);
  OmbConsentHelper::Begin([finished] { *finished = true; });
  while (!*finished) co_await engine::NextFrame();
  // The wait may outlast the object, so the member is written only while the object still exists.
  if (self) consentFinished = true;
  Director::StartupLog().emplace_back("consent");
  if (ZarnPlatform::FirebaseInitializer::CheckAndFixedFirebase()) {
    sdk::cloud::CloudSdk::Current().SetUserId(Ombrix::Profile::VID());
    co_await engine::NextFrame();
  }
  engine::SceneManager::Get().LoadSceneAsync("play");
  Director::StartupLog().emplace_back("load play");
}
