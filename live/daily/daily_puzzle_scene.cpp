/*
 * Runs the daily puzzle screen: a month calendar, a gift gauge and a play button around the date
 * held by DailyPuzzle. The scene handler links the parts in Awake and routes clicks to them by
 * object name. Choosing a day rebuilds the pack and refreshes the play button; moving to another
 * month redraws the calendar, chooses a day in it and refreshes the gauge. A gift can be taken
 * from the gauge or the play button, and both then read the counts again. The parts keep little of
 * their own, so after any change to the chosen date or the gift count they must be refreshed by
 * hand.
 */
#include "live/daily/daily_puzzle_scene.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "live/daily/daily_puzzle.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/effects.h"
#include "puzzle/play/special_level_clear.h"
#include "puzzle/play/star_ui_control.h"
#include "puzzle/play/stop_watch.h"

using foundation::DateTime;
using selection::Child;
using selection::ChildComponent;
using selection::Show;
using Ombrix::Diagnostics::Debugger;

namespace {

// Both month tables start at January, so they are read with the month less one. These are the keys
// handed to the localizer.
constexpr const char* kMonthKeys[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthSprites[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The same key is used to check the limit and to count against it; the two must stay equal or the
// limit would never fill.
constexpr const char* kLimit = "Daily5";

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// A missing object or one without a box collider is left alone.
void SetCollider(engine::GameObject* go, bool on) {
  if (auto* box = go ? go->GetComponent<engine::BoxCollider>() : nullptr) box->SetEnabled(on);
}

// False when there is no collider, so a gift without one cannot be taken.
bool ColliderOn(const engine::GameObject* go) {
  auto* box = go ? go->GetComponent<engine::BoxCollider>() : nullptr;
  return box && box->enabled();
}

// The result is unwrapped without a test, so the day must exist in the chosen month. Callers pass
// 1, a day the calendar shows, or a clamped one.
DateTime Chosen(int day) { return *DateTime::FromParts(DailyPuzzle::year(), DailyPuzzle::month(), day); }

bool IsCurrentMonth() {
  const DateTime today = DateTime::Today();
  return DailyPuzzle::year() == today.Year() && DailyPuzzle::month() == today.Month();
}

// Rounds in double to three places, so a float 1.2 is reported as 1.2 and not as 1.2000000477.
double R3(float v) { return std::round(static_cast<double>(v) * 1000) / 1000; }

nlohmann::json Position(const engine::Component* c) {
  if (!c) return nullptr;
  const auto& p = c->transform().localPosition;
  return {R3(p.x), R3(p.y), R3(p.z)};
}

}  // namespace

// --- DailyPuzzleDay -----------------------------------------------------------

void DailyPuzzleDay::Awake() {
  if (!dayLabel) dayLabel = ChildComponent<engine::TextMesh>(gameObject(), "dayLabel");
  if (!star) star = Child(gameObject(), "star");
  if (!choose) choose = Child(gameObject(), "choose");
}

// True when the chosen month lies after today's. With today in March 2024, April 2024 gives true
// and December 2023 gives false, so Set greys the months still to come.
bool DailyPuzzleDay::IsElapsed() const {
  const DateTime today = DateTime::Today();
  return DailyPuzzle::year() == today.Year() ? today.Month() < DailyPuzzle::month() : today.Year() < DailyPuzzle::year();
}

void DailyPuzzleDay::Set(int d) {
  day = d;
  if (DailyPuzzle::IsDayClear(Chosen(d))) {
    // The star takes the number's place on a cleared day.
    if (dayLabel) dayLabel->text.clear();
    Show(star, true);
    return;
  }
  Show(star, false);
  if (!dayLabel) return;
  dayLabel->text = std::to_string(d);
  // In the current month only the days after today are grey; in another month all uncleared days
  // share one colour.
  const bool grey = IsCurrentMonth() ? d > DateTime::Today().Day() : IsElapsed();
  dayLabel->color = grey ? kGrey : kBlue;
}

void DailyPuzzleDay::Choose(bool isPick) { Show(choose, isPick); }

// The cell keeps only its day number; the year and month come from the calendar's month at the
// time of the click.
void DailyPuzzleDay::OnClick(engine::GameObject*) {
  if (dailyPuzzleScene) dailyPuzzleScene->ChooseDay(Chosen(day));
}

// --- DailyPuzzleCalendar ------------------------------------------------------

void DailyPuzzleCalendar::Awake() {
  if (!dayRoot) dayRoot = Child(gameObject(), "dayRoot");
  if (!yearLabel) yearLabel = ChildComponent<engine::TextMesh>(gameObject(), "yearLabel");
  if (!monthLabel) monthLabel = ChildComponent<engine::TextMesh>(gameObject(), "monthLabel");
  if (!leftArrow) leftArrow = Child(gameObject(), "leftArrow");
  if (!rightArrow) rightArrow = Child(gameObject(), "rightArrow");
}

int DailyPuzzleCalendar::FirstDayOfWeek() const { return Chosen(1).DayOfWeek(); }

int DailyPuzzleCalendar::LastDayOfMonth() const {
  return DailyPuzzleLevelManager::DaysInMonth(DailyPuzzle::year(), DailyPuzzle::month());
}

// Column is the weekday, row the week, with weeks starting on Sunday. The day less its weekday is
// the date of that week's Sunday; at 1 or below it is the first row.
engine::Vector2 DailyPuzzleCalendar::GetCoordi(int day) const {
  const int weekday = Chosen(std::clamp(day, 1, LastDayOfMonth())).DayOfWeek();
  int row = 0;
  // When the month starts on Sunday or Monday, the second Sunday is the 8th or 7th and the
  // division already gives 1. For a later start it is the 2nd to 6th and gives 0, so one row is
  // added. In a month starting on Wednesday, the 5th gets 0 + 1 and the 12th gets 1 + 1.
  if (day - weekday > 1) row = (day - weekday) / 7 + (FirstDayOfWeek() >= 2 ? 1 : 0);
  return {static_cast<float>(weekday), static_cast<float>(row)};
}

// The row height follows the number of weeks so that six rows still fit: they run from 2.6 down to
// -2.65, five from 2.5 to -2. Columns run from -3.6 to 3.6.
engine::Vector3 DailyPuzzleCalendar::GetPos(engine::Vector2 coordi) const {
  const int lastRow = static_cast<int>(GetCoordi(LastDayOfMonth()).y);
  const float top = lastRow == 5 ? 2.6f : lastRow == 3 ? 2.4f : 2.5f;
  const float step = lastRow == 5 ? 1.05f : lastRow == 3 ? 1.2f : 1.125f;
  return {1.2f * coordi.x - 3.6f, top - coordi.y * step, -1};
}

void DailyPuzzleCalendar::Display() {
  // The cells are made once and reused for every month. If the template is missing the list stays
  // empty, and the next Display tries again.
  if (dayList.empty())
    for (int i = 0; i < 31; ++i) {
      auto* cell = OmbPool::GetItem<DailyPuzzleDay>(DailyPuzzleDay::kTemplate, dayRoot);
      if (!cell) {
        Debugger::LogError("DailyPuzzleCalendar: no template \"" + std::string(DailyPuzzleDay::kTemplate) + "\"");
        break;
      }
      cell->gameObject()->SetName("day" + std::to_string(i + 1));
      dayList.push_back(cell);
    }
  const int last = LastDayOfMonth();
  for (size_t i = 0; i < dayList.size(); ++i) {
    auto* cell = dayList[i];
    const int day = static_cast<int>(i) + 1;
    // Days past the month's end are hidden, not given back, so the cell at index i is still day i
    // + 1. ChooseDay relies on that.
    if (day > last) {
      cell->gameObject()->SetActive(false);
      continue;
    }
    cell->gameObject()->SetActive(true);
    // Without this link a click on the cell does nothing.
    cell->dailyPuzzleScene = dailyPuzzleScene;
    cell->Set(day);
    cell->transform().localPosition = GetPos(GetCoordi(day));
  }
  if (yearLabel) yearLabel->text = std::to_string(DailyPuzzle::year());
  if (monthLabel) monthLabel->text = selection::Localized(kMonthKeys[std::clamp(DailyPuzzle::month(), 1, 12) - 1]);
  const bool cheat = Player::EnableCheat();
  // Reading the first month of use also stores it, when this is the first time it is asked for.
  const bool startMonth = DailyPuzzle::year() == DailyPuzzle::StartYear() && DailyPuzzle::month() == DailyPuzzle::StartMonth();
  // Browsing runs from the first month of use to the current one; the cheat opens both ends.
  Show(leftArrow, !startMonth || cheat);
  Show(rightArrow, !IsCurrentMonth() || cheat);
}

// Handles a step of one month either way: back from January 2024 gives December 2023. A larger
// step could pass more than one year's end and would need more than these two tests.
void DailyPuzzleCalendar::MoveMonth(int by) {
  int m = DailyPuzzle::month() + by, y = DailyPuzzle::year();
  if (m < 1) m = 12, --y;
  if (m > 12) m = 1, ++y;
  DailyPuzzle::year() = y;
  DailyPuzzle::month() = m;
  // ChooseDay writes only the day, and returns early for a future date, so the day is put to one
  // that every month has.
  DailyPuzzle::day() = 1;
  Display();
  // The current month opens on today, another month on its first day. This also rebuilds the pack
  // and refreshes the play button; the gauge needs its own call below.
  if (dailyPuzzleScene) dailyPuzzleScene->ChooseDay(IsCurrentMonth() ? DateTime::Today() : Chosen(1));
  if (gauge) gauge->Refresh();
}

void DailyPuzzleCalendar::OnClickLeft(engine::GameObject*) { MoveMonth(-1); }
void DailyPuzzleCalendar::OnClickRight(engine::GameObject*) { MoveMonth(1); }

// --- DailyPuzzleGauge ---------------------------------------------------------

void DailyPuzzleGauge::Awake() {
  if (!calendarDay) calendarDay = ChildComponent<engine::SpriteRenderer>(gameObject(), "calendarDay");
  if (!bar) bar = ChildComponent<engine::SpriteRenderer>(gameObject(), "bar");
  if (!label) label = ChildComponent<engine::TextMesh>(gameObject(), "label");
  // The breath sits on the same child as the label.
  if (!labelBreath) labelBreath = ChildComponent<Breath>(gameObject(), "label");
  if (!gift) gift = Child(gameObject(), "gift");
  if (!giftBreath && gift) giftBreath = gift->GetComponent<Breath>();
  // The bar's left edge. CoShow changes the width and moves the centre by half of it, so this edge
  // stays in place and the bar grows to the right.
  if (bar) barLeft = bar->transform().localPosition.x - bar->size.x / 2;
}

// At most three gifts a month, each when enough days are cleared since the last one.
bool DailyPuzzleGauge::CheckOnCondition() const {
  return DailyPuzzle::DailyPuzzleRewardCount() < 3 && DailyPuzzle::Cleared() >= DailyPuzzle::NeedToBeCleared();
}

engine::Routine DailyPuzzleGauge::CoShow() {
  const int n = DailyPuzzle::NeedToBeCleared();
  // With the third gift taken the gauge is shown full: a finished month of 31 days reads 11/11,
  // where the plain count would read 1/11.
  const int v = DailyPuzzle::DailyPuzzleRewardCount() == 3 ? n : DailyPuzzle::Cleared();
  if (label) label->text = std::to_string(v) + "/" + std::to_string(n);
  // The label may pass the target, the bar may not: 13 of 10 reads "13/10" with a full bar, and a
  // count below zero gives an empty one.
  const float f = n > 0 ? std::clamp(static_cast<float>(v) / static_cast<float>(n), 0.0f, 1.0f) : 0.0f;
  // Even an empty bar is 30 wide; 5 of 10 gives 30 + 195 = 225.
  barSize = {30 + (420 - 30) * f, 35};
  if (bar) {
    bar->size = {barSize.x * kPixel, barSize.y * kPixel, 0};
    auto& p = bar->transform().localPosition;
    p.x = barLeft + bar->size.x / 2;
  }
  co_return;
}

void DailyPuzzleGauge::Refresh() {
  if (calendarDay) calendarDay->spriteName = kMonthSprites[std::clamp(DailyPuzzle::month(), 1, 12) - 1];
  // An earlier fill is stopped first so that two of them never write the bar.
  StopCoroutine(coShow_);
  coShow_ = StartCoroutine(CoShow(), "coShow");
  // Closed before anything is decided, so only the branch below that finds a gift due can open it.
  SetCollider(gift, false);
  minus = false;
  const int cleared = DailyPuzzle::Cleared();
  const int r = DailyPuzzle::DailyPuzzleRewardCount();
  if (cleared >= 0 && (r > 2 || cleared != DailyPuzzle::NeedToBeCleared())) {
    if (labelBreath) labelBreath->Stop();
    if (giftBreath) giftBreath->Stop();
    breathing = false;
    return;
  }
  if (labelBreath) labelBreath->Show();
  if (giftBreath) giftBreath->Show();
  breathing = true;
  // This branch is also reached with a count below zero, such as -2 in a full February of 28 days
  // after its third gift. The check keeps the gift closed then.
  SetCollider(gift, CheckOnCondition());
  minus = true;
}

void DailyPuzzleGauge::OnClickGift() {
  // One gift a due milestone: a second touch before the box opens gives nothing.
  if (!CheckOnCondition() || !ColliderOn(gift)) return;
  OmbSoundHelper::Play("button_click");
  // The milestone is used up here, while the hint itself is paid later in OnGetReward. Raising the
  // count first makes the same milestone fail the check on the next touch.
  DailyPuzzle::SetDailyPuzzleRewardCount(DailyPuzzle::DailyPuzzleRewardCount() + 1);
  SetCollider(gift, false);
  if (!getReward) return;
  // Removed before it is added, so the box calls back once. Otherwise the month's second gift
  // would pay two hints.
  getReward->callback.Remove(this, &DailyPuzzleGauge::OnGetReward);
  getReward->callback.Add(this, &DailyPuzzleGauge::OnGetReward);
  getReward->gameObject()->SetActive(true);
  getReward->ShowRewardBtn(true);
}

void DailyPuzzleGauge::OnGetReward() {
  ZarnPlatform::Store::Wallet::Gain("hint", 1, std::string("quest"));
  // Saved at once, because the gift count that paid for this hint is already stored.
  ZarnPlatform::Store::Wallet::Save();
  TollivanLogger::SendLog(TollivanStatus::Earn, TollivanWhere::daily_reward, "hint", 1, 0.198f, true);
  EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::CLEAR_DAILY_QUEST, EconomyLog::LOG_TYPE::SUPPLY, "hint", 1);
  if (getReward) getReward->gameObject()->SetActive(false);
  // The gift is taken, so the play button can leave GET_REWARD for play or video.
  if (playBtn) playBtn->Refresh();
  Refresh();
}

// --- DailyPuzzlePlayButton ----------------------------------------------------

const char* DailyPuzzlePlayButton::ToString(STATUS s) {
  // These names go into the analytics event and the report, so renaming one changes both.
  switch (s) {
    case STATUS::PLAY: return "PLAY";
    case STATUS::REPLAY: return "REPLAY";
    case STATUS::PLAY_WITH_VIDEO: return "PLAY_WITH_VIDEO";
    case STATUS::CANNOT_WATCH: return "CANNOT_WATCH";
    case STATUS::GET_REWARD: return "GET_REWARD";
  }
  return "";
}

void DailyPuzzlePlayButton::Awake() {
  if (!videoIcon) videoIcon = Child(gameObject(), "videoIcon");
  if (!label) label = ChildComponent<engine::TextMesh>(gameObject(), "label");
  if (!timer) timer = ChildComponent<StopWatch>(gameObject(), "timer");
  if (!bg) bg = gameObject()->GetComponent<engine::SpriteRenderer>();
}

// Works out the status from scratch, and OnClick later acts on that stored status. A gift that is
// due comes before everything, today's puzzle is free, and another day's costs a video.
void DailyPuzzlePlayButton::Refresh() {
  const int r = DailyPuzzle::DailyPuzzleRewardCount();
  const bool video = RewardManager::IsVideoAvailable();
  const bool allowed = RewardManager::Check(kLimit);
  const bool cheat = Player::EnableCheat();
  std::string text, sprite = "btn_long_green";
  bool showVideo = false, showTimer = false, clickable = true;
  // Holds for any number at or past the target, so 13 cleared days of 10 still offer the gift
  // here.
  if (r <= 2 && DailyPuzzle::Cleared() >= DailyPuzzle::NeedToBeCleared()) {
    status = STATUS::GET_REWARD;
    text = selection::Localized("Get!");
    sprite = "btn_long_red";
  } else if (DailyPuzzle::IsToday()) {
    status = DailyPuzzle::IsTodayClear() ? STATUS::REPLAY : STATUS::PLAY;
    text = selection::Localized(status == STATUS::REPLAY ? "Replay!" : "Play!");
  } else {
    // Another day needs both a video ready to play and room under the limit.
    status = video && allowed ? STATUS::PLAY_WITH_VIDEO : STATUS::CANNOT_WATCH;
    text = "   " + selection::Localized("Play!");
    showVideo = true;
    if (status == STATUS::CANNOT_WATCH) {
      sprite = "btn_long_grey";
      // The countdown shows only when the limit is the reason; a missing video gives a grey button
      // without a timer.
      showTimer = !allowed;
      // A grey button is touchable only with the cheat, which OnClick lets through.
      clickable = cheat;
    }
  }
  if (label) label->text = text;
  if (bg) bg->spriteName = sprite;
  Show(videoIcon, showVideo);
  SetCollider(gameObject(), clickable);
  if (timer) {
    timer->gameObject()->SetActive(showTimer);
    if (showTimer) {
      // The timer is given the coming midnight, and its callback refreshes the button so that a
      // new day is noticed without a click.
      timer->Set(DateTime::Today().AddDays(1), [this] { Refresh(); });
      timer->Go();
    } else {
      // Stops a countdown started by an earlier refresh.
      timer->Stop();
    }
  }
  // Sent on each refresh, not only on clicks, so one visit to the screen can log several.
  AnalyticsHelper::LogEvent("DailyPuzzleBtn",
                            {std::string(ToString(status)), video, allowed,
                             foundation::Format("{0}/{1}/{2}", DailyPuzzle::Cleared(), DailyPuzzle::NeedToBeCleared(), r)});
}

// Static, so the video callback can start the level without holding on to the button.
void DailyPuzzlePlayButton::Play(int levelIdx) {
  const auto pack = DailyPuzzle::Pack();
  const int count = pack ? static_cast<int>(pack->levels.size()) : 0;
  if (count == 0) {
    Debugger::LogError("DailyPuzzlePlayButton: the pack of " +
                       foundation::FormatInvariant(DailyPuzzle::TheDate(), foundation::kDateFormat) + " holds no level");
    return;
  }
  // The index comes from stored progress and the pack can be shorter than its weekday's count, so
  // it is brought into the pack's range.
  Scene::ChangeTo("PlayScene", std::vector<std::any>{1, std::clamp(levelIdx, 0, count - 1), std::string("DailyPuzzleScene")});
}

void DailyPuzzlePlayButton::OnClick(engine::GameObject*) {
  const DateTime date = DailyPuzzle::TheDate();
  // The number of cleared levels is also the index of the next one: 3 cleared of 6 gives index 3.
  // A finished day would point past the end, so one is taken off and 6 of 6 gives the last level,
  // 5.
  const int levelIdx = DailyPuzzleLevelManager::GetLastCleared(date) - (DailyPuzzle::IsDayClear(date) ? 1 : 0);
  const bool cheat = Player::EnableCheat();
  OmbSoundHelper::Play("button_click");
  switch (status) {
    case STATUS::PLAY: Play(levelIdx); break;
    // Replay starts at the first level, not where the digits stand.
    case STATUS::REPLAY: Play(0); break;
    case STATUS::PLAY_WITH_VIDEO:
      // The cheat skips the video but still counts against the limit.
      if (cheat) {
        RewardManager::AddLimitCount(kLimit);
        Play(levelIdx);
        break;
      }
      // The index is captured by value and the button is not, so the callback does not depend on
      // the button still existing when the video ends.
      RewardManager::ShowVideoAd("DailypuzzlePlayButton", [levelIdx] {
        AnalyticsHelper::LogEvent("Reward", {std::string("impression"), std::string("Daily_Reward")});
        RewardVideo::BannerReload();
        RewardManager::CountAdView();
        RewardManager::AddLimitCount(kLimit);
        DailyPuzzlePlayButton::Play(levelIdx);
      });
      break;
    case STATUS::CANNOT_WATCH:
      if (cheat) Play(levelIdx);
      break;
    case STATUS::GET_REWARD: {
      // Stored before the popup opens, so the Refresh at the end already sees the gift as taken
      // and a second click cannot take it again.
      DailyPuzzle::SetDailyPuzzleRewardCount(DailyPuzzle::DailyPuzzleRewardCount() + 1);
      // The popup may close after this button has been destroyed; the reference lets the callback
      // find that out and stop.
      engine::Ref<engine::GameObject> self(gameObject());
      Scene::QueuePopup("OpenCoinPopup", std::string("daily"), [self](std::any) {
        if (!self) return;
        auto* button = self->GetComponent<DailyPuzzlePlayButton>();
        // The gauge counts from the same gifts, so it is refreshed together with the button.
        if (button && button->gauge) button->gauge->Refresh();
        if (button) button->Refresh();
      });
      break;
    }
  }
  // Runs for every status, since a click can use up the limit or the gift that the status was
  // based on.
  Refresh();
}

// --- DailyPuzzleSceneHandler --------------------------------------------------

DailyPuzzleSceneHandler::DailyPuzzleSceneHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnDidEnterScene", [this](const std::any&) { OnDidEnterScene(); });
  OnMessage("OnClick", [this](const std::any& item) {
    // The pointer form of the cast gives null for another type, so a message with a different
    // payload is ignored instead of throwing.
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void DailyPuzzleSceneHandler::Awake() {
  // The first handler keeps the slot. OnDestroy clears it only for its owner, so a second handler
  // going away does not remove the first.
  if (!Instance()) Shared().Instance = this;
  engine::GameObject* root = gameObject();
  if (auto* c = Child(root, "cam")) cam = c->GetComponent<engine::Camera>();
  curtain = Child(root, "curtain");
  offsetUL = Child(root, "offsetUL");
  calendar = ChildComponent<DailyPuzzleCalendar>(root, "calendar");
  gauge = ChildComponent<DailyPuzzleGauge>(root, "gauge");
  playBtn = ChildComponent<DailyPuzzlePlayButton>(root, "playBtn");
  // One box serves both the gauge and the play button.
  auto* box = ChildComponent<SpecialLevelClear>(root, "SpecialLevelClear");
  // The parts reach each other only through these links; a part missing from the scene leaves them
  // null, and the methods test for that.
  if (calendar) {
    calendar->dailyPuzzleScene = this;
    calendar->gauge = gauge;
  }
  if (gauge) {
    gauge->playBtn = playBtn;
    gauge->getReward = box;
  }
  if (playBtn) {
    playBtn->gauge = gauge;
    playBtn->getReward = box;
  }
  chosenDay = DateTime::Today();
}

void DailyPuzzleSceneHandler::OnDestroy() {
  if (Instance() == this) Shared().Instance = nullptr;
}

void DailyPuzzleSceneHandler::OnEnterScene(std::any param) {
  ScreenLog::Get().entered.push_back({name(), param});
  const engine::Vector3 shift{-3.03f, 0, -5};
  auto at = [&](engine::Vector3 p) { return engine::Vector3{p.x + shift.x, p.y + shift.y, p.z + shift.z}; };
  // Made on the first entry and kept; later entries only have the counts read again.
  if (!coinUIControl && offsetUL) coinUIControl = CoinUIControl::GetCopy(offsetUL, at(CoinUIControl::TOP_LEFT_SECOND_POS));
  if (!starUIControl && offsetUL) starUIControl = StarUIControl::Create(offsetUL, at(StarUIControl::TOP_LEFT_FIRST_POS));
  if (coinUIControl) coinUIControl->InvalidateItemCount();
  if (starUIControl) starUIControl->InvalidateItemCount();
  // Must come before the calendar and button read the date and counts: on its first run it moves
  // reward counts to new keys and puts the chosen date back to today.
  DailyPuzzle::UpdateDailyPuzzleRewardCountKey();
  const DateTime today = DateTime::Today();
  // Coming from the hub starts at today. From elsewhere, such as a level just played, the chosen
  // date stays.
  if (auto* from = std::any_cast<std::string>(&param); from && *from == "MainScene") {
    DailyPuzzle::year() = today.Year();
    DailyPuzzle::month() = today.Month();
    DailyPuzzle::day() = today.Day();
  }
  if (calendar) calendar->Display();
  // Rebuilds the pack and marks the cell only for today; for another date the pack already built
  // stays in use.
  if (DailyPuzzle::IsToday()) ChooseDay(today);
  if (playBtn) playBtn->Refresh();
}

void DailyPuzzleSceneHandler::OnDidEnterScene() {
  // The gauge is left until the entry is done, unlike the calendar and the play button.
  if (gauge) gauge->Refresh();
}

void DailyPuzzleSceneHandler::OnLeaveScene() {
  if (Director::isDailyPuzzleRedirection()) Director::isDailyPuzzleRedirection() = false;
}

void DailyPuzzleSceneHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  if (auto* hub = MainSceneHandler::Instance()) hub->ViewCoinUI();
  Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("MainScene"), std::string("SetPage2"), std::any{}});
}

// Objects are matched by name first, so renaming one in the scene cuts off its click. Day cells
// are named day1 to day31 and are found by their component.
void DailyPuzzleSceneHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  auto* box = gauge ? gauge->getReward : nullptr;
  if (n == "backBtn") OnEscape();
  else if (n == "playBtn" && playBtn) playBtn->OnClick(item);
  else if (n == "leftArrow" && calendar) calendar->OnClickLeft(item);
  else if (n == "rightArrow" && calendar) calendar->OnClickRight(item);
  else if (n == "gift" && gauge) gauge->OnClickGift();
  else if (n == "getHintBtn" && box) box->OnClickGetHintBtn();
  else if (n == "rewardBtn" && box) box->OnClickRewardBtn();
  else if (auto* cell = item->GetComponent<DailyPuzzleDay>()) {
    OmbSoundHelper::Play("button_click");
    cell->OnClick(item);
  }
}

void DailyPuzzleSceneHandler::ChooseDay(DateTime date) {
  chosenDay = date;
  // Without the cheat a future date goes no further: the mark, the day and the pack stay as they
  // were.
  if (date > DateTime::Today() && !Player::EnableCheat()) return;
  if (calendar) {
    // All marks are cleared first, since no cell knows which one was chosen before.
    for (auto* cell : calendar->dayList) cell->Choose(false);
    const int i = date.Day() - 1;
    if (i >= 0 && i < static_cast<int>(calendar->dayList.size())) calendar->dayList[static_cast<size_t>(i)]->Choose(true);
  }
  // Only the day is written, so the date must belong to the chosen month. OnEnterScene and
  // MoveMonth set year and month before they call this.
  DailyPuzzle::day() = date.Day();
  // Pack alone would return the old day's levels, as it builds only when there is none.
  DailyPuzzle::RefreshPack();
  if (playBtn) playBtn->Refresh();
}

// Describes what the screen shows as JSON. A part that is absent becomes null, and positions are
// rounded by R3.
nlohmann::json DailyPuzzleSceneHandler::Report() const {
  using nlohmann::json;
  auto text = [](const engine::TextMesh* t) { return t ? json(t->text) : json(nullptr); };
  json out;
  // Takes DailyPuzzle's date, not chosenDay, which can hold a future date that was turned down.
  out["chosen"] = foundation::FormatInvariant(DailyPuzzle::TheDate(), foundation::kDateFormat);
  out["year"] = calendar ? text(calendar->yearLabel) : json(nullptr);
  out["month"] = calendar ? text(calendar->monthLabel) : json(nullptr);
  out["arrows"] = {calendar && Shown(calendar->leftArrow), calendar && Shown(calendar->rightArrow)};
  json cells = json::array();
  if (calendar)
    for (auto* cell : calendar->dayList) {
      // Hidden cells are left out, so a full calendar of a 30-day month reports 30.
      if (!Shown(cell->gameObject())) continue;
      // Colour parts from 0 to 1 become bytes by rounding: 0.5 gives 128.
      const engine::Color32 c =
          cell->dayLabel ? engine::Color32{static_cast<uint8_t>(std::lround(cell->dayLabel->color.r * 255)),
                                           static_cast<uint8_t>(std::lround(cell->dayLabel->color.g * 255)),
                                           static_cast<uint8_t>(std::lround(cell->dayLabel->color.b * 255)),
                                           static_cast<uint8_t>(std::lround(cell->dayLabel->color.a * 255))}
                         : engine::Color32{};
      cells.push_back({{"day", cell->day},
                       {"label", text(cell->dayLabel)},
                       {"color", {c.r, c.g, c.b, c.a}},
                       {"star", Shown(cell->star)},
                       {"choose", Shown(cell->choose)},
                       {"pos", Position(cell)}});
    }
  out["cells"] = cells;
  if (gauge)
    out["gauge"] = {{"sprite", gauge->calendarDay ? json(gauge->calendarDay->spriteName) : json(nullptr)},
                    {"label", text(gauge->label)},
                    {"bar", {R3(gauge->barSize.x), R3(gauge->barSize.y)}},
                    {"breath", gauge->breathing},
                    {"gift", ColliderOn(gauge->gift)},
                    {"minus", gauge->minus}};
  else
    out["gauge"] = nullptr;
  if (playBtn)
    out["play"] = {{"status", DailyPuzzlePlayButton::ToString(playBtn->status)},
                   {"label", text(playBtn->label)},
                   {"sprite", playBtn->bg ? json(playBtn->bg->spriteName) : json(nullptr)},
                   {"video", Shown(playBtn->videoIcon)},
                   {"timer", playBtn->timer && Shown(playBtn->timer->gameObject()) ? text(playBtn->timer->label) : json(nullptr)}};
  else
    out["play"] = nullptr;
  out["box"] = gauge && gauge->getReward && Shown(gauge->getReward->gameObject());
  out["counters"] = {{"coin", Position(coinUIControl)}, {"star", Position(starUIControl)}};
  json keys = json::array();
  // Reads the stored pack directly, because Pack would build one and a report should change
  // nothing.
  if (const auto& pack = DailyPuzzle::pack())
    for (const auto& level : pack->levels) keys.push_back(level ? level->key.value_or("") : "");
  out["pack"] = keys;
  return out;
}
