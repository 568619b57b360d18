/*
 * Shows one event type's progress on a banner and flies a second copy of its icon into place. Init
 * sets the pictures through SetType, then fills the gauge and text, from DailyPuzzle for "puzzle"
 * and from EventController for the other types. It remembers the latter's numbers for SetFull and
 * MayNextOver. ComingObj only arms the flight; Update moves the twin and calls the callback at the
 * end.
 */
#include "live/events/event_banner.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "live/daily/daily_puzzle.h"
#include "live/events/event_controller.h"
#include "live/events/event_ui.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "presentation/director/scene.h"

using selection::Child;
using selection::ChildComponent;

EventBanner::EventBanner() {
  // The pointer form of any_cast gives null for another payload type instead of throwing, so such
  // a message is ignored.
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void EventBanner::Awake() { Find(); }

// Looks up only the parts still null, so it can be called repeatedly. SetType calls it as well and
// so does not depend on Awake having run.
void EventBanner::Find() {
  auto* root = gameObject();
  if (!imgBg) imgBg = ChildComponent<engine::SpriteRenderer>(root, "bg");
  if (!imgSpr) imgSpr = ChildComponent<engine::SpriteRenderer>(root, "icon");
  if (!gageSpr) gageSpr = ChildComponent<engine::SpriteRenderer>(root, "gage");
  if (!txtProgress) txtProgress = ChildComponent<engine::TextMesh>(root, "progress");
  if (!imgLockObj) imgLockObj = Child(root, "lock");
}

void EventBanner::SetType(const std::string& value) {
  Find();
  type = value;
  if (imgBg) imgBg->spriteName = type == "star" ? "bg_bannericon_blue" : "bg_bannericon_star";
  if (imgSpr) {
    auto& t = imgSpr->transform();
    // Clears the tilt that a former "time" type may have left on the icon.
    t.localRotationZ = 0;
    if (type == "star") imgSpr->spriteName = "img_star_event";
    else if (type == "time") {
      imgSpr->spriteName = "img_sandclock_event";
      t.localRotationZ = 10;
    } else if (type == "pipe") {
      imgSpr->spriteName = "img_pipe_" + events_ui::Lower(EventController::GetEventCollectColor());
    } else if (type == "puzzle") {
      imgSpr->spriteName = "img_calendar";
      t.localScale = {1.5f, 1.5f, 1.5f};
    }
    // Created once, hidden, after the icon's scale is set above, so a puzzle's twin starts with
    // the 1.5 scale too.
    if (!twinObj) {
      twinObj = engine::World::Current().CreateGameObject("twin", gameObject());
      twinObj->transform().localPosition = {0, 0, -5};
      twinObj->transform().localScale = t.localScale;
      twinObj->AddComponent<engine::SpriteRenderer>();
      twinObj->SetActive(false);
    }
    if (auto* s = twinObj->GetComponent<engine::SpriteRenderer>()) {
      s->spriteName = imgSpr->spriteName;
      s->size = imgSpr->size;
      // One step above the icon, so the twin is drawn over it on landing.
      s->sortingOrder = imgSpr->sortingOrder + 1;
    }
  }
}

void EventBanner::Init(const std::string& eventType) {
  SetType(eventType);
  if (type == "puzzle") {
    const int n = DailyPuzzle::NeedToBeCleared();
    // Once the reward count is 3 the banner shows full, for example "5/5", whatever Cleared
    // returns.
    const int v = DailyPuzzle::DailyPuzzleRewardCount() == 3 ? n : DailyPuzzle::Cleared();
    SetPercent(n > 0 ? static_cast<float>(v) / static_cast<float>(n) : 0.0f);
    if (txtProgress) txtProgress->text = std::to_string(v) + "/" + std::to_string(n);
    // The daily puzzle opens at 30 cleared levels; below that the lock is shown and OnClick leads
    // to a notice.
    Activate = PackageManager::ClearedLevelCount() >= 30;
    selection::Show(imgLockObj, !Activate);
    // Leaves before prevProgress and prevMax are written, so those two describe only the
    // EventController types.
    return;
  }
  const auto [p, m] = EventController::GetPartialInfo(type);
  // A threshold of 0 gives an empty gauge instead of a division by zero.
  SetPercent(m > 0 ? static_cast<float>(p) / static_cast<float>(m) : 0.0f);
  prevProgress = p;
  prevMax = m;
  // Equal numbers divide to exactly 1, so 5 of 5 reads "Finish" while 4 of 5 reads "4/5".
  if (txtProgress)
    txtProgress->text = percent == 1 ? selection::Localized("Finish") : std::to_string(p) + "/" + std::to_string(m);
  selection::Show(imgLockObj, false);
}

// percent keeps the raw value and only the gauge is clamped: 1.4 is stored as 1.4 but drawn as 1.
void EventBanner::SetPercent(float value) {
  percent = value;
  events_ui::SetGauge(gageSpr, events_ui::Lerp(kGaugeMin, kGaugeMax, std::clamp(value, 0.0f, 1.0f)), kGaugeHeight,
                      value != 0);
}

// Takes the threshold remembered by Init, so Init must have run for this event first. Unlike Init
// it writes the numbers and not "Finish".
void EventBanner::SetFull() {
  SetPercent(1);
  if (txtProgress) txtProgress->text = std::to_string(prevMax) + "/" + std::to_string(prevMax);
}

void EventBanner::OnClick(engine::GameObject*) {
  if (type != "puzzle") {
    Scene::ShowPopup("EventPopup", type);
    return;
  }
  if (Activate) {
    if (auto* hub = MainSceneHandler::Instance()) hub->OnClickDailyPuzzleBtn();
  } else {
    Scene::ShowPopup("NoticePopup", std::string("DailyPuzzleLock"));
  }
}

// A call during a flight restarts it and drops the earlier callback uncalled. With no twin the
// timer still runs, so onClose is still called.
void EventBanner::ComingObj(engine::Vector3 from, std::function<void()> onClose) {
  onClose_ = std::move(onClose);
  from_ = from;
  t_ = 0;
  if (twinObj) {
    twinObj->SetActive(true);
    twinObj->transform().localPosition = from;
  }
}

void EventBanner::Update() {
  if (t_ < 0) return;
  // Tested before the step, so the twin is seen at its target for one frame and hidden on the
  // next.
  if (t_ >= 1) {
    t_ = -1;
    if (twinObj) twinObj->SetActive(false);
    // t_ is reset and the callback moved out before the call, so a callback that starts a new
    // flight does not have it overwritten.
    if (auto done = std::move(onClose_)) done();
    return;
  }
  // Progress grows by 5 a second: a frame of 0.1 s adds 0.5. The clamp below keeps a long frame
  // from overshooting the target.
  t_ += engine::World::Current().clock().deltaTime() * 5;
  const float f = std::clamp(t_, 0.0f, 1.0f);
  const engine::Vector3 to{0, 0, -5};
  if (twinObj)
    twinObj->transform().localPosition = {from_.x + (to.x - from_.x) * f, from_.y + (to.y - from_.y) * f,
                                          from_.z + (to.z - from_.z) * f};
}
