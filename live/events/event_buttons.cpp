/*
 * Runs the events page: a scrolling list of rows, one for each event, and an icon that opens a
 * pack. EventSceneHandler takes the rows from the pool, fills them through EventButtons::Init,
 * places them, and moves them with a drag. It passes each click to the row that holds the clicked
 * object, or else to the hub. A row opens its pop-up and runs Init again when that closes. Rows
 * with something to collect also keep a shared blink count, which must be given back before a row
 * goes away.
 */
#include "live/events/event_buttons.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "live/daily/daily_puzzle.h"
#include "live/daily/daily_reward.h"
#include "live/events/event_controller.h"
#include "live/events/event_ui.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "metagame/packs/package_scene_handler.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/level_data.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"

using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::Show;

namespace {

void SetText(engine::TextMesh* t, const std::string& text) {
  if (t) t->text = text;
}

// Gauge and "p/m" (or "Finish") text of a row or pop-up.
template <class T>
void ShowProgress(T& self, int p, int m, engine::TextMesh* label) {
  // A threshold of 0 gives an empty gauge instead of a division by zero. The numbers are always
  // written here; Init replaces them with "Finish" at its end.
  self.SetPercent(m > 0 ? static_cast<float>(p) / static_cast<float>(m) : 0.0f);
  SetText(label, std::to_string(p) + "/" + std::to_string(m));
}

}  // namespace

// ---- EventButtons ----

EventButtons::EventButtons() = default;

void EventButtons::Awake() { Find(); }

void EventButtons::Find() {
  auto* root = gameObject();
  restStarsObj = Child(root, "restStars");
  txtRestStarCount = ChildComponent<engine::TextMesh>(root, "restStarCount");
  coinObj = Child(root, "coin");
  warningObj = Child(root, "warning");
  sprIcon = ChildComponent<engine::SpriteRenderer>(root, "icon");
  txtTitle = ChildComponent<engine::TextMesh>(root, "title");
  txtContent = ChildComponent<engine::TextMesh>(root, "content");
  txtProgress = ChildComponent<engine::TextMesh>(root, "progress");
  bgOpenSpr = ChildComponent<engine::SpriteRenderer>(root, "btn");
  gageSpr = ChildComponent<engine::SpriteRenderer>(root, "gage");
}

// percent keeps the raw value, which Init compares with 1; only the gauge is clamped to 0..1.
void EventButtons::SetPercent(float value) {
  percent = value;
  events_ui::SetGauge(gageSpr, events_ui::Lerp(kGaugeMin, kGaugeMax, std::clamp(value, 0.0f, 1.0f)), kGaugeHeight,
                      value != 0);
}

void EventButtons::SetActivate(bool value) {
  activate_ = value;
  if (bgOpenSpr) bgOpenSpr->spriteName = value ? "btn_long_green" : "btn_long_grey";
}

// The early return keeps the shared count right: a row adds 1 when it starts blinking and takes 1
// away when it stops, however often the same value is set.
void EventButtons::SetActiveBlink(bool value) {
  if (value == activeBlink_) return;
  activeBlink_ = value;
  activeBlinkCount() += value ? 1 : -1;
}

// True when at least one step's gift is available and not yet marked as received.
bool EventButtons::IsAvailableGet() const {
  for (int i = 0; i < EventController::kSteps; ++i)
    if (EventController::IsAvailableGift(eventType, i) && EventController::GetRewardReceive(eventType, i) != 1) return true;
  return false;
}

void EventButtons::Init(const std::string& type) {
  // Init may run on a row before its parts have been looked up.
  if (!txtTitle) Find();
  // A row can be filled again, also with another type, so the optional marks are switched off
  // first and each branch turns on just what it needs.
  SetActiveBlink(false);
  Show(warningObj, false);
  Show(coinObj, false);
  Show(restStarsObj, false);
  eventType = type;
  float iconScale = 0.8f;
  if (type == "puzzle") {
    SetText(txtTitle, Localized("Daily Puzzle"));
    SetText(txtContent, Localized("Try to clear daily puzzle\nand get reward!"));
    if (sprIcon) sprIcon->spriteName = "icon_dailypuzzle";
    // The daily puzzle opens at 30 cleared levels, the same bound the banner uses.
    const bool open = PackageManager::ClearedLevelCount() >= 30;
    SetActivate(open);
    const int n = DailyPuzzle::NeedToBeCleared();
    // A reward count of 3 shows the row as complete, with progress equal to the threshold.
    const int v = DailyPuzzle::DailyPuzzleRewardCount() == 3 ? n : DailyPuzzle::Cleared();
    ShowProgress(*this, v, n, txtProgress);
    const int rest = DailyPuzzle::RestStars();
    Show(restStarsObj, rest > 0 && open);
    SetText(txtRestStarCount, std::to_string(rest));
    iconScale = 1.5f;
  } else if (type == "pipe" || type == "star" || type == "time") {
    if (type == "pipe") {
      SetText(txtTitle, Localized("Connect Pipe"));
      // While the pipe event is off the row advertises yellow and does not ask for the collect
      // colour.
      if (!EventController::IsEventOn("pipe")) {
        SetText(txtContent, Localized("Clear Lv and collect\nYellow pipe to get Coins!"));
        if (sprIcon) sprIcon->spriteName = "img_pipe_yellow";
      } else {
        const std::string color = EventController::GetEventCollectColor();
        // The colour is part of the text handed to Localized, so each colour makes a different
        // text.
        SetText(txtContent, Localized("Clear Lv and collect\n" + color + " pipe to get Coins!"));
        if (sprIcon) sprIcon->spriteName = "img_pipe_" + events_ui::Lower(color);
      }
    } else if (type == "star") {
      SetText(txtTitle, Localized("Collect Stars"));
      SetText(txtContent, Localized("Clear Lv and collect stars\nto get more Coins!"));
      if (sprIcon) sprIcon->spriteName = "img_star_event";
    } else {
      SetText(txtTitle, Localized("Clear Time Attack"));
      SetText(txtContent, Localized("Challenge\nTime Attack Mode!"));
      if (sprIcon) sprIcon->spriteName = "img_sandclock_event";
    }
    SetActivate(EventController::IsEventOn(type));
    const auto [p, m] = EventController::GetPartialInfo(type);
    ShowProgress(*this, p, m, txtProgress);
    // Needs SetActivate to have run just before: an event that is off does not blink even with a
    // gift left.
    SetActiveBlink(IsAvailableGet() && activate_);
  } else if (type == "bonus") {
    Show(coinObj, true);
    SetText(txtTitle, Localized("Daily Bonus"));
    SetText(txtContent, Localized("Check this out 7 days\nin a row for FREE coins!"));
    if (sprIcon) sprIcon->spriteName = "icon_dailyreward";
    SetActivate(true);
    // The same condition under which the daily pop-up offers its get button, so the row blinks
    // only when there is a box to take.
    SetActiveBlink(DailyReward::IsAvailableReceiveToday() && engine::PlayerPrefs::GetInt("TutoDone", 0) == 1);
    const int taken = DailyReward::GetReceiveCount();
    // Counts boxes taken: 3 of 7 fills three sevenths and reads "3/7".
    SetPercent(static_cast<float>(taken) / DailyReward::kDays);
    SetText(txtProgress, std::to_string(taken) + "/" + std::to_string(DailyReward::kDays));
    iconScale = 1.5f;
  }
  if (sprIcon) sprIcon->transform().localScale = {iconScale, iconScale, 1};
  // Stays last, because the branches above set percent and write the plain numbers first.
  if (percent == 1) SetText(txtProgress, Localized("Finish"));
}

void EventButtons::OnClick(engine::GameObject*) {
  OmbSoundHelper::Play("button_click");
  // The row may be gone by the time its pop-up closes, so the callbacks hold a reference that they
  // test before use.
  engine::Ref<EventButtons> self(this);
  if (eventType == "bonus") {
    // Needs no activate_ test, since Init always activates the bonus row. On closing, the row is
    // refilled at once and the whole page half a second later, which removes the row if its cycle
    // is over.
    Scene::ShowPopup("DailyRewardPopup", {}, [self](std::any) {
      if (!self) return;
      self->Init(self->eventType);
      if (auto* page = EventSceneHandler::Instance()) page->InvokeRefresh(0.5f);
    });
    return;
  }
  // A locked puzzle or a star or time event that is off explains itself in a notice; a pipe row
  // only plays the click.
  if (!activate_) {
    if (eventType == "puzzle") Scene::ShowPopup("NoticePopup", std::string("DailyPuzzleLock"));
    else if (eventType == "star" || eventType == "time")
      Scene::ShowPopup("UnlockEventPopup",
                       std::vector<std::any>{std::string(eventType == "star" ? "Collect Stars" : "Time Attack"),
                                             std::string("come tomorrow and check again.")});
    return;
  }
  if (eventType == "puzzle") {
    if (auto* hub = MainSceneHandler::Instance()) hub->OnClickDailyPuzzleBtn();
    return;
  }
  // Filled again on closing, so gifts taken in the pop-up no longer make the row blink.
  Scene::ShowPopup("EventPopup", eventType, [self](std::any) {
    if (self) self->Init(self->eventType);
  });
}

void EventButtons::Update() {
  tick += engine::World::Current().clock().deltaTime();
  // Shown in even seconds and hidden in odd ones: a tick of 2.4 shows the mark, 3.1 hides it.
  const bool on = activeBlink_ && static_cast<int>(std::floor(tick)) % 2 == 0;
  if (warningObj && warningObj->activeSelf() != on) warningObj->SetActive(on);
}

// Gives this row's share of the blink count back.
void EventButtons::OnDestroy() { SetActiveBlink(false); }

// ---- EventSceneHandler ----

EventSceneHandler::EventSceneHandler() {
  OnMessage("OnClick", [this](const std::any& item) {
    auto* go = std::any_cast<engine::GameObject*>(&item);
    if (!go || !*go) return;
    // The clicked object is usually a part inside a row, so the parents are climbed until a row is
    // found. The search stops at the page itself.
    for (engine::GameObject* g = *go; g && g != gameObject(); g = g->parent())
      if (auto* row = g->GetComponent<EventButtons>()) return row->OnClick(*go);
    // The page's other buttons (the data-sync button) are the hub's.
    if (auto* hub = MainSceneHandler::Instance()) hub->gameObject()->SendMessage("OnClick", *go);
  });
}

void EventSceneHandler::Awake() {
  if (!shopItemRoot) shopItemRoot = Child(gameObject(), "shopItemRoot");
  // With no list root the page stands in for it, and Drag then refuses to scroll, as that would
  // move the whole page.
  if (!shopItemRoot) shopItemRoot = gameObject();
  if (!scroll) scroll = Child(gameObject(), "scroll");
}

void EventSceneHandler::Start() { Instance() = this; }

void EventSceneHandler::OnDestroy() {
  // Cleared only if it still points here, so a page that has registered since keeps its place.
  if (Instance() == this) Instance() = nullptr;
}

void EventSceneHandler::ActiveEventTap() {
  // Registers the page in case it is opened before Start has run.
  if (!Instance()) Instance() = this;
  cam = MainSceneHandler::cams();
  RefreshScroll();
}

void EventSceneHandler::RefreshShopItems() {
  std::vector<std::string> names(std::begin(kNames), std::end(kNames));
  // Rows that no longer exist are dropped first, because the code below dereferences what is left.
  std::erase_if(btnList, [](const engine::Ref<EventButtons>& b) { return !b; });
  if (DailyReward::GetReceiveCount() >= DailyReward::kDays || DailyReward::IsExpired()) {
    // Relies on "bonus" being the last entry of kNames, and so the last row. It is left out once
    // all days are taken or the cycle has expired.
    names.pop_back();
    if (!btnList.empty() && btnList.back()->eventType == "bonus") {
      // Must come before Abandon, or a row handed back while blinking would stay in the shared
      // count.
      btnList.back()->SetActiveBlink(false);
      OmbPool::Abandon(btnList.back()->gameObject());
      btnList.pop_back();
    }
  }
  // Rows are made only while the list is empty; later calls refill the existing ones in the same
  // order.
  if (btnList.empty()) {
    for (const auto& n : names) {
      auto* row = OmbPool::GetItem<EventButtons>(EventButtons::kTemplate, shopItemRoot);
      if (!row) {
        engine::Log::Error(std::string("Events: no pooled \"") + EventButtons::kTemplate + "\" template");
        return;
      }
      row->gameObject()->SetName(n);
      row->Init(n);
      btnList.push_back(row);
    }
    return;
  }
  for (size_t i = 0; i < btnList.size() && i < names.size(); ++i) btnList[i]->Init(names[i]);
}

void EventSceneHandler::RefreshScroll() {
  RefreshShopItems();
  for (size_t i = 0; i < btnList.size(); ++i)
    btnList[i]->transform().localPosition = {0, btnStartY - btnGapY * static_cast<float>(i), -1};
  // Twice the orthographic size is the camera's full height, so a size of 5 gives 10 units,
  // shifted by the y of "scroll".
  visibleLength = (cam ? 2 * cam->orthographicSize : 0) + (scroll ? scroll->transform().localPosition.y : 0);
  // Three row gaps more than there are rows: a list of 5 counts 8 gaps.
  contentLength = padding + btnStartY + btnGapY * static_cast<float>(btnList.size() + 3);
  Clip();
}

// A new call replaces the time still left. A negative delay becomes 0, because a negative
// refreshIn_ means that none is pending.
void EventSceneHandler::InvokeRefresh(float tick) { refreshIn_ = std::max(0.0f, tick); }

EventButtons* EventSceneHandler::Row(const std::string& type) const {
  for (const auto& b : btnList)
    if (b && b->eventType == type) return b.Get();
  return nullptr;
}

namespace {
// The rows are shown between the banners and the tab bar (world y).
constexpr float kBandTop = 2.35f, kBandBottom = -3.5f;
}  // namespace

void EventSceneHandler::Clip() {
  // Nothing masks the list: rows reaching outside the band are shrunk away.
  const float half = shopItemRoot ? 1.35f * shopItemRoot->transform().lossyScale().y : 1.35f;
  for (auto& b : btnList) {
    if (!b) continue;
    const float y = b->transform().position().y;
    // A row must fit the band whole, with 0.05 to spare at each end. With half at 1.35, a row
    // centred at y 1.0 reaches 2.35 and is shown; at 1.1 it reaches 2.45, beyond 2.40, and is
    // hidden.
    const float s = y - half >= kBandBottom - 0.05f && y + half <= kBandTop + 0.05f ? 1.0f : 0.0f;
    // Hidden by scale and not by SetActive, so the row stays active.
    b->transform().localScale = {s, s, s};
  }
}

// A vertical drag on the page moves the list, never above its start nor past its end.
void EventSceneHandler::Drag() {
  if (engine::Input::touchCount() == 0 || !cam || engine::Screen::height() <= 0 || shopItemRoot == gameObject()) {
    dragging_ = false;
    return;
  }
  const float scale = shopItemRoot->transform().lossyScale().y;
  // Turns screen pixels into world units: 200 pixels on a screen 2000 high with an orthographic
  // size of 5 are 1 unit.
  const float y = engine::Input::GetTouch(0).position.y * 2 * cam->orthographicSize / static_cast<float>(engine::Screen::height());
  // The first frame of a touch only records its position, so the list does not jump to the finger.
  if (dragging_ && y != lastY_ && scale > 0) {
    // The range is in the list's own units, hence the division by scale. Content of 16 with 10
    // visible at scale 1 can move 6; content that fits gives 0.
    const float range = std::max(0.0f, contentLength - visibleLength / scale);
    auto& root = shopItemRoot->transform().localPosition;
    // 0 is the start of the list. The range is scaled back here because the root's position is in
    // its parent's units.
    root.y = std::clamp(root.y + (y - lastY_), 0.0f, range * scale);
    Clip();
  }
  dragging_ = true;
  lastY_ = y;
}

void EventSceneHandler::Update() {
  if (refreshIn_ >= 0) {
    refreshIn_ -= engine::World::Current().clock().deltaTime();
    // The refresh leaves refreshIn_ negative, so it runs once for each request.
    if (refreshIn_ < 0) RefreshScroll();
  }
  // Drags count only on hub tab 2, with the hub as the current scene and no pop-up open. Otherwise
  // dragging_ is cleared, so the next drag starts from a fresh position.
  if (!Scene::IsPopupOpen() && MainSceneHandler::currentPackageIndex() == 2 && MainSceneHandler::Instance() &&
      MainSceneHandler::currentScene() == MainSceneHandler::Instance()->gameObject())
    Drag();
  else
    dragging_ = false;
}

// ---- EventPackageIcon ----

EventPackageIcon::EventPackageIcon() {
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClickEventPackageIcon(*go);
  });
}

void EventPackageIcon::OnEnable() {
  // The icon switches itself off on being enabled in a year other than eventYear, going by the
  // clock's current date.
  if (foundation::DateTime::Now().Year() != eventYear) gameObject()->SetActive(false);
}

void EventPackageIcon::OnClickEventPackageIcon(engine::GameObject*) {
  OmbSoundHelper::Play("button_click");
  auto root = DataContainer<Data::Root>::Data();
  // With no data loaded or an index outside the pack list, the click ends after its sound.
  if (!root || packageIndex < 0 || packageIndex >= static_cast<int>(root->packs.size())) return;
  auto pack = root->packs[static_cast<size_t>(packageIndex)];
  // An open pack is handed to the level scene together with "MainScene"; a locked one goes to the
  // lock pop-up, marked as coming from an event.
  if (PackageManager::IsOpen(*pack)) MainSceneHandler::ChangeTap(gameObject(), "LevelScene", std::vector<std::any>{pack, std::string("MainScene")});
  else Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{pack, PACKLOCKPOPUP_FROM::EVENT});
}
