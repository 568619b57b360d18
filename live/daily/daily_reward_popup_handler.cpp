/*
 * Offers today's box of the daily cycle, grants its coins once and plays the grant. OnEnterPopup
 * resets the flags and lays the pop-up out. A press on the get button goes straight to OnClickGet,
 * while a watched video first sets onTwice and then calls it too. OnClickGet saves the coins and
 * only then starts CoGet, so stopping the animation loses nothing. onCoroutine is the shared gate:
 * presses and closing are refused while it is true, so CoGet and Skip must clear it before the
 * pop-up can close.
 */
#include "live/daily/daily_reward_popup_handler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/util/format.h"
#include "live/daily/daily_reward.h"
#include "live/daily/daily_reward_icon.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/services/omb_pool.h"
#include "presentation/services/omb_sound_helper.h"

using selection::Child;
using selection::Localized;
using selection::Show;
using ZarnPlatform::Store::Wallet;

namespace {

constexpr float kCoinValue = 0.198f;  // a coin's unit value in the wallet transaction log
// The throws are staggered by a tenth of a second, so the delays are 0, 0.1, 0.2 and 0.3 s.
constexpr int kThrownCoins = 4;

// Only the collider is switched, so the button stays visible. A null object, or one with no
// BoxCollider, is left alone.
void SetCollider(engine::GameObject* go, bool on) {
  if (auto* c = go ? go->GetComponent<engine::BoxCollider>() : nullptr) c->SetEnabled(on);
}

// Uses the state in the hierarchy, so an active object under a hidden parent counts as not shown.
bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

// Rounds to three decimals in double, so that -3.65f, which has no exact binary form, is reported
// as -3.65.
double R3(float v) { return std::round(static_cast<double>(v) * 1000) / 1000; }

// A missing object is reported as JSON null and not as the origin.
nlohmann::json Pos(const engine::GameObject* go) {
  if (!go) return nullptr;
  const auto p = go->transform().localPosition;
  return {R3(p.x), R3(p.y), R3(p.z)};
}

void SetText(engine::GameObject* root, const std::string& name, const std::string& text) {
  if (auto* t = selection::ChildComponent<engine::TextMesh>(root, name)) t->text = text;
}

}  // namespace

DailyRewardPopupHandler::DailyRewardPopupHandler() = default;

void DailyRewardPopupHandler::Awake() {
  auto* root = gameObject();
  dayRoot = Child(root, "dayRoot");
  coloredPaper = Child(root, "coloredPaper");
  getBtn = Child(root, "getBtn");
  rewardBtn = Child(root, "rewardBtn");
  description = Child(root, "description");
  // The counter hangs under its anchor at the top left; its place there follows the screen.
  auto* anchor = Child(root, "coinAnchor");
  // Without "coinAnchor" the counter hangs under the root. The place given here is provisional,
  // for a 9:16 screen (0.5625) with no inset; OnEnterPopup replaces it with one for the real
  // screen.
  coinUIControl = CoinUIControl::GetCopy(anchor ? anchor : root, CoinOverlayPlace(0.5625f, false));
  if (coinUIControl) Show(coinUIControl->btnCloseObj, false);
}

void DailyRewardPopupHandler::SetColliders(bool on) {
  SetCollider(getBtn, on);
  SetCollider(rewardBtn, on);
}

void DailyRewardPopupHandler::OnEnterPopup(std::any param) {
  // param is moved into the log here and must not be read further down.
  ScreenLog::Get().opened.push_back({name(), std::move(param)});
  onCoroutine = false;
  onTwice = false;  // a doubling belongs to its own grant
  if (coinUIControl) {
    const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
    const engine::Rect safe = engine::Screen::safeArea();
    // True when the safe area ends more than half a pixel below the screen height: on a screen
    // 2400 high, an area ending at 2300 is inset and one ending at 2400 is not.
    const bool inset = safe.y + safe.height < static_cast<float>(engine::Screen::height()) - 0.5f;
    coinUIControl->transform().localPosition = CoinOverlayPlace(ratio, inset);
    coinUIControl->InvalidateItemCount();
  }
  // Both a ready video and room under the limit are needed. The same answer picks the layout
  // below, where the boxes, text and get button move up to leave room for the second button.
  const bool video = RewardManager::IsVideoAvailable() && RewardManager::Check(kVideoLimit);
  if (dayRoot) dayRoot->transform().localPosition = video ? engine::Vector3{0, 0.5f, -1} : engine::Vector3{0, 0, -1};
  if (description) description->transform().localPosition = video ? engine::Vector3{0, 4.3f, -1} : engine::Vector3{0, 4, -1};
  if (getBtn) getBtn->transform().localPosition = video ? engine::Vector3{0, -3.65f, -3} : engine::Vector3{0, -4.5f, -3};
  // An unset "TutoDone" reads as 0, so neither button is offered until it has been stored as 1.
  const bool offered = DailyReward::IsAvailableReceiveToday() && engine::PlayerPrefs::GetInt("TutoDone", 0) == 1;
  Show(getBtn, offered);
  Show(rewardBtn, offered && video);
  // The boxes are fetched once and kept; later openings only refresh them.
  if (DRIcons.empty() && dayRoot) {
    for (int i = 0; i < DailyReward::kDays; ++i) {
      auto* icon = OmbPool::GetItem<DailyRewardIcon>(DailyRewardIcon::kTemplate, dayRoot);
      // The list can therefore be shorter than kDays, which is why later code compares the day
      // with DRIcons.size() before indexing.
      if (!icon) break;  // the pool asserted on the missing template
      icon->transform().localPosition = DRIconsPos[i];
      icon->transform().localScale = {kIconScale, kIconScale, kIconScale};
      // rewardDay counts from 1 while the list and GetRewardDay count from 0. It must be set
      // before RefreshUI runs.
      icon->rewardDay = i + 1;
      DRIcons.push_back(icon);
    }
  }
  // A former grant switched off the collider of the button it used, so both are switched on again.
  SetColliders(true);
  Show(coloredPaper, false);
  for (auto* icon : DRIcons) icon->RefreshUI();
  const int today = DailyReward::GetRewardDay();
  const auto amounts = DailyReward::rewardHintCount();
  // A day outside the cycle gives 0 instead of reading past the amounts.
  const int amount = today >= 0 && today < DailyReward::kDays ? amounts[static_cast<size_t>(today)] : 0;
  SetText(gameObject(), "description", Localized("Check this out 7 days\nin a row for FREE coins!"));
  SetText(gameObject(), "title", Localized("Daily Bonus"));
  SetText(gameObject(), "getBtn_label", foundation::Format(Localized("get_coins_fmt_01"), amount));
  SetText(gameObject(), "rewardBtn_label", foundation::Format(Localized("get_coins_fmt_02"), amount));
}

void DailyRewardPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  if (item->name() == "getBtn") OnClickGet();
  else if (item->name() == "rewardBtn") OnClickRewardBtn();
  else if (item->name() == "btn_x") OnClickX();
}

void DailyRewardPopupHandler::OnEscape() {
  if (onCoroutine) return;
  OmbSoundHelper::Play("button_back");
  selection::ClosePopup(name());
}

void DailyRewardPopupHandler::OnClickGet() {
  // A box already taken (a second press, a late video) grants nothing more.
  if (onCoroutine || !DailyReward::IsAvailableReceiveToday()) return;
  // Raised before the grant, so a further press or the back key is refused from here on.
  onCoroutine = true;
  OmbSoundHelper::Play("button_click");
  const int day = DailyReward::GetRewardDay();
  rewardCount = DailyReward::rewardHintCount()[static_cast<size_t>(day)];
  SetCollider(getBtn, false);
  DailyReward::Receive(-1);
  // The coins go with the mark, both saved now: the animation only shows them.
  const int held = Wallet::GetItemCount("coin");
  // With a base amount of 20 the wallet gains 20, or 40 after a video. rewardCount itself keeps
  // the base amount until CoGet doubles it.
  Wallet::Gain("coin", onTwice ? 2 * rewardCount : rewardCount, std::string("attend"));
  Wallet::Save();
  engine::PlayerPrefs::Save();
  // Puts the balance from before the gain on the counter, so the total changes only when the
  // thrown coins have arrived.
  if (coinUIControl && coinUIControl->txtCoinCount) coinUIControl->txtCoinCount->text = std::to_string(held);
  EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::DAILY_REWARD, EconomyLog::LOG_TYPE::SUPPLY, "coin", rewardCount);
  // The handle is kept for Skip. With no box to animate, the coins are already granted and the
  // gate is opened at once, or the pop-up could not be closed.
  if (day < static_cast<int>(DRIcons.size())) getAnimation = StartCoroutine(CoGet(DRIcons[static_cast<size_t>(day)]), "getAnimation");
  else onCoroutine = false;
}

// With closeSpeed at 1 a plain grant closes after 2 + 1.5 + 1 = 4.5 s; a doubled one takes a
// second more.
engine::Routine DailyRewardPopupHandler::CoGet(DailyRewardIcon* icon) {
  icon->ShowGetAnimation();
  co_yield engine::WaitForSeconds{1};
  co_yield engine::WaitForSeconds{1};
  OmbSoundHelper::Play("coin_spend");
  TollivanStatus status = TollivanStatus::Earn;
  // The box first shows the single amount and a second later the doubled one. rewardCount is
  // doubled before the log below, which therefore reports the full sum.
  if (onTwice) {
    co_yield engine::WaitForSeconds{1};
    icon->SetDoubleCount();
    rewardCount *= 2;
    status = TollivanStatus::Earn_ad;
  }
  TollivanLogger::SendLog(status, TollivanWhere::daily_attendance, "coin", rewardCount, kCoinValue, true);
  // In front of everything the pop-up's camera draws.
  const float z = gameObject()->transform().position().z - 5;
  for (int i = 0; i < kThrownCoins; ++i) {
    auto* coin = CoinThrowObject::GetCopy(icon->gameObject(), {0, 0, 0});
    if (!coin) break;
    coin->delay = 0.1f * static_cast<float>(i);
    // With no counter to fly to, a coin's target is its own starting point.
    auto from = coin->transform().position(), to = coinUIControl ? coinUIControl->transform().position() : from;
    from.z = to.z = z;
    coin->ThrowCoin(from, to, 1, [] { OmbSoundHelper::Play("coin_earn"); });
  }
  co_yield engine::WaitForSeconds{1.5f};
  if (coinUIControl) coinUIControl->InvalidateItemCount();
  // Must come before OnEscape, which returns early while the flag is set. It also makes Skip do
  // nothing during the closing wait.
  onCoroutine = false;
  OmbSoundHelper::Play("giftbox_reward");
  Show(coloredPaper, true);
  co_yield engine::WaitForSeconds{closeSpeed};
  OnEscape();
}

void DailyRewardPopupHandler::OnClickRewardBtn() {
  if (onCoroutine || !DailyReward::IsAvailableReceiveToday()) return;
  // The video may end after the pop-up is gone; the reference then tests false and the callback
  // does nothing.
  engine::Ref<DailyRewardPopupHandler> self(this);
  RewardManager::ShowVideoAd(kVideoZone, [self] {
    if (self) self->OnVideoWatched();
  });
}

// The day is checked again because the box may have been taken between the press and the end of
// the video. In that case neither the view nor the limit is counted.
void DailyRewardPopupHandler::OnVideoWatched() {
  if (onCoroutine || !DailyReward::IsAvailableReceiveToday()) return;
  // Set before OnClickGet, which reads it to double the gain.
  onTwice = true;
  SetCollider(rewardBtn, false);
  RewardManager::CountAdView();
  RewardManager::AddLimitCount(kVideoLimit);
  const int day = DailyReward::GetRewardDay();
  // The stored key counts days from 1: index 0 writes the key ending in "1". It is written before
  // the box refreshes its amount.
  engine::PlayerPrefs::SetInt(DailyReward::DoubledKeyPrefix + std::to_string(day + 1), 1);
  engine::PlayerPrefs::Save();
  if (day < static_cast<int>(DRIcons.size())) DRIcons[static_cast<size_t>(day)]->RefreshHintCount();
  OnClickGet();
  RewardVideo::BannerReload();
}

void DailyRewardPopupHandler::Skip() {
  if (!onCoroutine) return;
  // Stopped first, so CoGet cannot wake later to throw coins or close the pop-up a second time.
  StopCoroutine(getAnimation);
  int day = DailyReward::GetRewardDay();
  if (day < 0 || day > DailyReward::kDays - 1) {
    AnalyticsHelper::LogEvent("invalidRewardDay",
                              {"rewardDay_" + std::to_string(day),
                               "startDate_" + foundation::FormatInvariant(DailyReward::StartDate(), foundation::kSlashDateFormat)});
    // After logging, a day of 7 becomes 6 and -1 becomes 0, so that a box can still be shown as
    // taken.
    day = std::clamp(day, 0, DailyReward::kDays - 1);
  }
  if (day < static_cast<int>(DRIcons.size())) {
    auto* icon = DRIcons[static_cast<size_t>(day)];
    icon->SkipAnimation();
    // CoGet may have been stopped before it reached its own doubling step.
    if (onTwice) icon->SetDoubleCount();
  }
  if (coinUIControl) coinUIControl->InvalidateItemCount();
  // Cleared so that the OnEscape at the end of CoSkip is let through.
  onCoroutine = false;
  StartCoroutine(CoSkip(), "skip");
}

engine::Routine DailyRewardPopupHandler::CoSkip() {
  co_yield engine::WaitForSeconds{afterSkipDelay};
  OnEscape();
}

nlohmann::json DailyRewardPopupHandler::Report() const {
  nlohmann::json icons = nlohmann::json::array();
  for (auto* icon : DRIcons) icons.push_back(icon->Report());
  return {{"icons", icons},
          {"get", Shown(getBtn)},
          {"video", Shown(rewardBtn)},
          {"boxes", Pos(dayRoot)},
          {"description", Pos(description)},
          {"getPos", Pos(getBtn)},
          {"coinUI", coinUIControl ? Pos(coinUIControl->gameObject()) : nlohmann::json(nullptr)},
          {"running", onCoroutine},
          {"confetti", Shown(coloredPaper)}};
}
