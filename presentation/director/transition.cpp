/*
 * Runs the visual part of a scene change as coroutines that start an effect and then yield for its
 * length, so the caller resumes when the time is up. Fade and spotlight hand the drawing to shared
 * objects, the delay only waits, and the interstitial yields once after asking the ad manager.
 */
#include "presentation/director/transition.h"

#include "economy/ads/ad_manager.h"
#include "foundation/runtime/debugger.h"
#include "presentation/director/gui_scene_spotlight.h"
#include "presentation/widgets/gui_scene_fader.h"

engine::Routine FadeTransition::CoTransitionOut(float duration) {
  GUISceneFader::Instance()->FadeOut(duration, 1);
  co_yield engine::WaitForSeconds{duration};
}

engine::Routine FadeTransition::CoTransitionIn(float duration) {
  GUISceneFader::Instance()->FadeIn(duration);
  co_yield engine::WaitForSeconds{duration};
}

engine::Routine DelayTransition::CoTransitionOut(float duration) {
  if (duration > 0) co_yield engine::WaitForSeconds{duration};
}

engine::Routine DelayTransition::CoTransitionIn(float duration) {
  if (duration > 0) co_yield engine::WaitForSeconds{duration};
}

engine::Routine SpotlightTransition::CoTransitionOut(float duration) {
  GUISceneSpotlight::Show(duration, Name());
  co_yield engine::WaitForSeconds{duration};
}

engine::Routine SpotlightTransition::CoTransitionIn(float duration) {
  // The entering half lasts 0.2 s longer than asked: a duration of 0.5 ends after about 0.7 s.
  co_yield engine::WaitForSeconds{0.2f};
  GUISceneSpotlight::Hide(duration, Name());
  co_yield engine::WaitForSeconds{duration};
}

engine::Routine InterstitialTransition::CoTransitionOut(float) {
  Ombrix::Diagnostics::Debugger::Log("InterstitialTransition.CoTransitionOut");
  AdManager* ad = AdManager::Instance();
  Ombrix::Diagnostics::Debugger::Assert(!sceneName.empty(), "");
  Ombrix::Diagnostics::Debugger::Assert(ad && ad->IsPossibleToShowInterstitial(sceneName, isEnter), "");
  // The callback captures this, so the transition must live until it has run. It empties
  // sceneName, so SetCond has to come again before the next use.
  if (ad) ad->ShowInterstitial(sceneName, isEnter, [this](auto) { sceneName.clear(); });
  co_yield nullptr;
}

engine::Routine InterstitialTransition::CoTransitionIn(float) { co_yield nullptr; }
