/*
 * Runs three coin pop-ups and the flying coins that two of them use. The gift box works out an
 * amount, plays a timed animation in Update and throws one coin per five; the hint conversion
 * spends the hints and throws one coin per hint; the third pop-up only plays its icon's animation.
 * The two paying pop-ups book the coins first with CoinFlights::Begin, then hand each thrown coin
 * an Arrival callback that credits its share. Finish must run before ClosePopup, because it pays
 * whatever is still booked and saves the wallet.
 */
#include "metagame/coins/coin_popups.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/util/format.h"
#include "live/daily/daily_reward_icon.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/coins/percentage_coin_table.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"

using selection::Child;
using selection::ClosePopup;
using selection::ChildComponent;
using selection::Localized;
using selection::Show;
using ZarnPlatform::Store::Wallet;

namespace {

// A coin's unit value in the wallet transaction log.
constexpr float kCoinValue = 0.198f;

// Clamping t makes an overshooting step land exactly on b instead of flying past it.
engine::Vector3 LerpClamped(engine::Vector3 a, engine::Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void PlaceOverlay(CoinUIControl* ui) {
  if (!ui) return;
  // The height is raised to at least 1 so that a zero-sized screen cannot divide by zero.
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
  auto at = CoinOverlayPlace(ratio, false);
  at.z = -0.9f;  // the pop-up cameras stand 10 units in front of their pop-ups
  ui->transform().localPosition = at;
  ui->InvalidateItemCount();
}

}  // namespace

// Screens with a ratio of 0.6 or more get one fixed place, narrower ones a place on a line that
// moves left and down as the ratio grows. A ratio of 0.5625 gives t of about 0.35, so x is about
// -1.07 and y about -0.86; ratios of 0.462 and below stay at (-0.66, 1.82).
engine::Vector3 CoinOverlayPlace(float ratio, bool topInset) {
  float x = -1.88f, y = -0.81f;
  if (ratio < 0.6f) {
    const float t = std::clamp((ratio - 0.462f) / 0.288f, 0.0f, 1.0f);
    x = -1.18f * t - 0.66f;
    y = -7.68f * t + 1.82f;
  }
  if (topInset) y -= 1;
  return {x, y, -10};
}

// ---- CoinThrowObject ----

CoinThrowObject* CoinThrowObject::GetCopy(engine::GameObject* parent, engine::Vector3 localPosition) {
  return selection::CopyOf<CoinThrowObject>(kTemplate, "CoinThrow", parent, localPosition);
}

// Only stores the flight; Update moves the coin. The midpoint lies halfway along the line but 1
// unit to the left: from (0, 0) to (4, 2) it is (1, 1). It takes its z from the target.
void CoinThrowObject::ThrowCoin(engine::Vector3 from, engine::Vector3 to, float speed, std::function<void()> onArrive) {
  from_ = from;
  to_ = to;
  mid_ = {from.x + (to.x - from.x) * 0.5f - 1, from.y + (to.y - from.y) * 0.5f, to.z};
  speed_ = speed;
  t_ = 0;
  flying_ = true;
  firstFrame_ = true;
  onArrive_ = std::move(onArrive);
  transform().SetPosition(from);
}

void CoinThrowObject::Update() {
  if (!flying_) return;
  const float dt = world().clock().deltaTime();
  // The first frame never moves the coin, even with no delay, so it is seen at its start. After
  // that the delay must run down before t_ begins to grow.
  if (firstFrame_ || delay > 0) {
    firstFrame_ = false;
    delay -= dt;
    return;
  }
  // Arrival is handled on the frame after t_ reached 1, so the coin is drawn once at its target.
  // flying_ is cleared before the callback so that it can run only once.
  if (t_ >= 1) {
    flying_ = false;
    if (onArrive_) onArrive_();
    world().Destroy(gameObject());
    return;
  }
  // t_ covers the whole flight, and each half is stretched to 0..1 for its leg: at t_ = 0.75 the
  // coin is halfway from mid_ to to_.
  t_ += speed_ * dt;
  transform().SetPosition(t_ < 0.5f ? LerpClamped(from_, mid_, 2 * t_) : LerpClamped(mid_, to_, 2 * (t_ - 0.5f)));
}

// ---- CoinFlights ----

std::function<void()> CoinFlights::Arrival() {
  return [this, gen = generation_] {
    if (gen != generation_ || pending_ <= 0) return;
    --pending_;
    OmbSoundHelper::Play("coin_earn");
    Wallet::Gain("coin", each_, std::nullopt);
  };
}

// With four coins of 5 booked and one arrived, this credits the other 15. Calling it again credits
// nothing, since pending_ is then 0, but still saves.
void CoinFlights::Finish() {
  if (pending_ > 0) Wallet::Gain("coin", pending_ * each_, std::nullopt);
  pending_ = 0;
  ++generation_;  // coins still in the air credit nothing more
  Wallet::Save();
}

// ---- OpenCoinPopupHandler ----

OpenCoinPopupHandler::OpenCoinPopupHandler() = default;

void OpenCoinPopupHandler::Awake() {
  auto* root = gameObject();
  particleDust = Child(root, "particleDust");
  box_open = Child(root, "box_open");
  box_close = Child(root, "box_close");
  txtCoinAmount = ChildComponent<engine::TextMesh>(root, "txtCoinAmount");
  getBtnText = ChildComponent<engine::TextMesh>(root, "GetBtn_label");
  rewardBtnText = ChildComponent<engine::TextMesh>(root, "VideoBtn_label");
  btns[0] = Child(root, "GetBtn");
  btns[1] = Child(root, "VideoBtn");
  // The designed position has to be read here, because OnEnterPopup may later move the button to
  // 0.
  if (btns[0]) getBtnX_ = btns[0]->transform().localPosition.x;
  coloredPaper = Child(root, "coloredPaper");
  coinUI = CoinUIControl::GetCopy(root, {-1.88f, -0.81f, -10});
  // Hides the counter's shop button, so the store cannot be opened from on top of this pop-up.
  if (coinUI) Show(coinUI->btnCloseObj, false);
}

// The parameter is a string, either "source" or "source:amount". Everything an earlier showing may
// have changed is reset first, so the same object can be opened again.
void OpenCoinPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  isDouble = false;
  giftTime_ = -1;
  thrown_ = 0;
  const bool video = RewardManager::IsVideoAvailable();
  Show(btns[1], video);
  Show(btns[0], true);
  // Without the video offer the Get button stands alone in the middle.
  if (btns[0]) {
    btns[0]->transform().localPosition.x = video ? getBtnX_ : 0;
  }
  Show(particleDust, false);
  Show(coloredPaper, false);
  if (txtCoinAmount) {
    txtCoinAmount->transform().localScale = {1, 1, 1};
    txtCoinAmount->gameObject()->SetActive(false);
  }
  // The open and closed boxes are swapped through their sprite colours, not by activating objects;
  // box_open is also the parent of the thrown coins.
  if (auto* s = box_open ? box_open->GetComponent<engine::SpriteRenderer>() : nullptr) s->color = {0, 0, 0, 0};
  if (auto* s = box_close ? box_close->GetComponent<engine::SpriteRenderer>() : nullptr) s->color = {1, 1, 1, 1};
  PlaceOverlay(coinUI);
  // A parameter that is not a string counts as an empty source, which draws from the default
  // table.
  const std::string text = std::any_cast<std::string>(&param) ? std::any_cast<std::string>(param) : "";
  const size_t colon = text.find(':');
  const std::string source = text.substr(0, colon);
  if (colon != std::string::npos) {
    // The number ends at a second colon or at the end of the text: "daily:25" and "daily:25:x"
    // both give 25. Without a second colon the length is huge, and substr cuts it to what is left.
    const std::string n = text.substr(colon + 1, text.find(':', colon + 1) - colon - 1);
    int v = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
    // The whole field must be a number; "daily:" and "daily:2a" both give 0.
    amount = ec == std::errc() && end == n.data() + n.size() && !n.empty() ? v : 0;
  } else {
    amount = PercentageCoinTable(source).GetCoin();
  }
  if (getBtnText) getBtnText->text = foundation::Format(Localized("get_coins_fmt_01"), amount);
  if (rewardBtnText) rewardBtnText->text = foundation::Format(Localized("get_coins_fmt_02"), amount);
  if (txtCoinAmount) txtCoinAmount->text = std::to_string(amount);
  // The coins are the player's from here: closing before taking them credits them all.
  flights_.Begin(amount / 5, 5);
  // The gift's sources with their ad zone and the place of their wallet transaction log; any
  // other source ("store") logs nothing and keeps the previous zone.
  struct Source {
    const char* name;
    const char* zone;
    TollivanWhere place;
  };
  static constexpr Source kSources[] = {{"daily", "DailyDoublePopup", TollivanWhere::daily_reward},
                                        {"clear", "ClearCoinPopup", TollivanWhere::clear},
                                        {"play", "PlayCoinButton", TollivanWhere::playscene},
                                        {"special", "ClearCoinBanner", TollivanWhere::clear},
                                        {"time", "TimeAttackDoublePopup", TollivanWhere::time},
                                        {"star", "EventStarCoinPopup", TollivanWhere::star},
                                        {"pipe", "EventPipeCoinPopup", TollivanWhere::pipe}};
  for (const auto& s : kSources)
    if (source == s.name) {
      // The earning is logged when the pop-up opens, with the undoubled amount, not when the coins
      // arrive.
      TollivanLogger::SendLog(TollivanStatus::Earn, s.place, "coin", amount, kCoinValue, true);
      adzone = s.zone;
      break;
    }
}

void OpenCoinPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  // Skip is tested before the running check so that it also works during the animation, when the
  // other buttons are ignored.
  if (item->name() == "btn_Skip") return Skip();
  if (giftTime_ >= 0) return;
  if (item->name() == "GetBtn") StartGift();
  else if (item->name() == "VideoBtn") RewardManager::ShowVideoAd(adzone, [this] { OnDoubled(); });
}

void OpenCoinPopupHandler::OnDoubled() {
  // amount is still undoubled here, since Update doubles it only when the throw begins. This entry
  // therefore covers just the extra coins from the video.
  TollivanLogger::SendLog(TollivanStatus::Earn_ad, TollivanWhere::coinboxad, "coin", amount, kCoinValue, true);
  isDouble = true;
  StartGift();
  RewardManager::CountAdView();
  RewardManager::AddLimitCount("DailyHint5");
  RewardVideo::BannerReload();
}

// Setting giftTime_ to 0 is what starts Update's timeline. Booking again gives the coins a fresh
// generation.
void OpenCoinPopupHandler::StartGift() {
  for (auto* b : btns) Show(b, false);
  giftTime_ = 0;
  thrown_ = 0;
  flights_.Begin(amount / 5, 5);
}

// Gift timeline: wobble 1 s, open and show the amount, wait 1 s, count up 1 s when doubled,
// throw one coin each 0.1 s, wait 2 s, close.
void OpenCoinPopupHandler::Update() {
  if (giftTime_ < 0) return;
  // Steps that happen once compare the time before and after this frame with their moment. A long
  // frame that jumps over the moment still triggers them, exactly once.
  const float before = giftTime_;
  giftTime_ += world().clock().deltaTime();
  constexpr float kWobble = 1, kReveal = 1;
  const float countUp = isDouble ? 1.0f : 0.0f;
  if (box_close && before < kWobble) {
    // Five wobbles of a fifth of a second, each squeezing one axis as it stretches the other.
    const float w = std::min(giftTime_, kWobble) * 5;
    const float t = giftTime_ >= kWobble ? 1.0f : w - std::floor(w);
    box_close->transform().localScale = {t * 0.15f - 0.075f + 0.5f, (1 - t) * 0.15f - 0.075f + 0.5f, 1};
  }
  if (before < kWobble && giftTime_ >= kWobble) {
    Show(particleDust, true);
    if (auto* s = box_close ? box_close->GetComponent<engine::SpriteRenderer>() : nullptr) s->color = {0, 0, 0, 0};
    OmbSoundHelper::Play("giftbox_reward");
    if (txtCoinAmount) txtCoinAmount->gameObject()->SetActive(true);
  }
  // The throw starts at 2 s, or at 3 s when doubled. A plain gift of 5 throws one coin at 2 s and
  // closes at 4.1 s; doubled to 10 it throws at 3 s and 3.1 s and closes at 5.2 s.
  const float throwAt = kWobble + kReveal + countUp;
  if (isDouble && giftTime_ >= kWobble + kReveal && before < throwAt && txtCoinAmount) {
    // s grows from 1 to 2 in the count-up second and drives both the text size and the number:
    // with 5 coins, half a second in, s is 1.5 and 7 is shown.
    const float s = std::min(1 + (giftTime_ - kWobble - kReveal), 2.0f);
    txtCoinAmount->transform().localScale = {s, s, s};
    txtCoinAmount->text = std::to_string(static_cast<int>(amount + (s - 1) * amount));
  }
  if (before < throwAt && giftTime_ >= throwAt) {
    if (isDouble) {
      amount *= 2;
      if (txtCoinAmount) txtCoinAmount->text = std::to_string(amount);
      AnalyticsHelper::LogEvent("Reward", {std::string("impression"),
                                           Scene::CurrentScene() ? Scene::CurrentScene()->name() : std::string()});
    }
    if (auto* s = box_open ? box_open->GetComponent<engine::SpriteRenderer>() : nullptr) s->color = {1, 1, 1, 1};
    Show(coloredPaper, true);
    // Books again after the doubling, so that the pending count matches the coins about to be
    // thrown.
    flights_.Begin(amount / 5, 5);
  }
  const int coins = amount / 5;
  // Throws every coin that is due, so a slow frame catches up with several at once. thrown_ is
  // raised before the copy is made, so a failed copy cannot keep the loop running.
  while (giftTime_ >= throwAt && thrown_ < coins && giftTime_ >= throwAt + 0.1f * static_cast<float>(thrown_)) {
    ++thrown_;
    auto* c = CoinThrowObject::GetCopy(box_open ? box_open : gameObject(), {0, 0, 0});
    if (!c) continue;  // without the template the coin is credited when the pop-up closes
    auto from = c->transform().position(), to = coinUI ? coinUI->transform().position() : from;
    // Both ends get the same z, which keeps the whole flight at one depth.
    from.z = to.z = -50;
    c->ThrowCoin(from, to, 1, flights_.Arrival());
  }
  // The last coin leaves 0.1 s before this wait begins and flies for 1 s, so it normally lands
  // well before the pop-up closes.
  if (giftTime_ >= throwAt + 0.1f * static_cast<float>(coins) + 2) {
    if (box_close) box_close->transform().localScale = {0.5f, 0.5f, 0.1f};
    OmbSoundHelper::Play("button_back");
    giftTime_ = -1;
    flights_.Finish();
    ClosePopup(name());
  }
}

// Serves both the skip button and the back key. Update stops once giftTime_ is negative, so no
// further coin is thrown after Finish has paid.
void OpenCoinPopupHandler::Skip() {
  OmbSoundHelper::Play("button_back");
  // Closing once the gift was taken credits the coins not yet arrived at once.
  giftTime_ = -1;
  if (box_close) box_close->transform().localScale = {0.5f, 0.5f, 0.1f};
  flights_.Finish();
  ClosePopup(name());
}

// ---- NoticeCoinSystemPopupHandler ----

NoticeCoinSystemPopupHandler::NoticeCoinSystemPopupHandler() = default;

void NoticeCoinSystemPopupHandler::Awake() {
  auto* root = gameObject();
  txtHint = ChildComponent<engine::TextMesh>(root, "txtHint");
  txtCoin = ChildComponent<engine::TextMesh>(root, "txtCoin");
  getBtnObj = Child(root, "GetBtn");
  coinUIControl = CoinUIControl::GetCopy(root, {-1.88f, -0.81f, -10});
  if (coinUIControl) Show(coinUIControl->btnCloseObj, false);
}

void NoticeCoinSystemPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  Show(getBtnObj, true);
  closeIn_ = -1;
  // The hint count is taken once here, and the click spends this number. Three hints show as 60
  // coins.
  hint = Wallet::GetItemCount("hint");
  coin = hint * kCoinsPerHint;
  if (txtHint) txtHint->text = std::to_string(hint);
  if (txtCoin) txtCoin->text = foundation::Format("{0:n0}", coin);
  PlaceOverlay(coinUIControl);
}

void NoticeCoinSystemPopupHandler::OnClick(engine::GameObject* item) {
  // closeIn_ is 0 or more once a conversion has started, so a second click cannot spend the hints
  // twice.
  if (!item || item->name() != "GetBtn" || closeIn_ >= 0) return;
  Show(getBtnObj, false);
  OmbSoundHelper::Play("coin_spend");
  // The hints are spent before any coin is booked, so a refused spend credits nothing. With no
  // hints the wallet is not asked, and the pop-up closes half a second later.
  if (hint > 0 && !Wallet::Use("hint", hint, std::string("ConvertToCoin"))) return;
  flights_.Begin(hint, kCoinsPerHint);
  for (int i = 0; i < hint; ++i) {
    auto* c = CoinThrowObject::GetCopy(txtCoin ? txtCoin->gameObject() : gameObject(), {0, 0, 0});
    if (!c) continue;
    // Coins leave 0.05 s apart. All are created now and wait out their own delay.
    c->delay = 0.05f * static_cast<float>(i);
    auto from = c->transform().position(), to = coinUIControl ? coinUIControl->transform().position() : from;
    from.z = to.z = -50;
    c->ThrowCoin(from, to, 2, flights_.Arrival());
  }
  // At speed 2 a flight takes 0.5 s. With 10 hints the last coin leaves after 0.45 s and the
  // pop-up closes after 1 s; any coin that is late is paid by Finish.
  closeIn_ = static_cast<float>(hint) * 0.05f + 0.5f;
}

void NoticeCoinSystemPopupHandler::Update() {
  if (closeIn_ < 0) return;
  closeIn_ -= world().clock().deltaTime();
  if (closeIn_ <= 0) OnEscape();
}

// Also the normal end, called by Update when the countdown runs out. Before the click nothing is
// booked, so leaving then keeps the hints and credits no coins.
void NoticeCoinSystemPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  // Closing before every coin arrived credits the rest at once; the wallet is saved either way.
  closeIn_ = -1;
  flights_.Finish();
  ClosePopup(name());
}

// ---- CoinEarnPopupHandler ----


void CoinEarnPopupHandler::Awake() { icon = ChildComponent<DailyRewardIcon>(gameObject(), "icon"); }

void CoinEarnPopupHandler::OnEnterPopup(std::any param) { ScreenLog::Get().opened.push_back({name(), std::move(param)}); }

// The get button leaves the pop-up open; closing takes btn_x or the back key. Without an icon the
// get button does nothing.
void CoinEarnPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  if (item->name() == "GetBtn" && icon) icon->ShowGetAnimation();
  else if (item->name() == "btn_x") OnEscape();
}

void CoinEarnPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  ClosePopup(name());
}
