/*
 * Fills, lays out and scrolls the store's list of offers, and handles the clicks on it.
 * RefreshScroll drives a rebuild: it refills the pooled buttons by offer id, stacks them, measures
 * the list, then clips it and places the scroll bar. Update then ticks the prices and countdowns
 * and, while the screen is in front, turns touches into scrolling. A click on the free-coin button
 * leads through a rewarded video to the coin pop-up, and closing that marks the day as used and
 * rebuilds the list. The pop-up form also watches the wallet and starts a data sync a few seconds
 * after the last change.
 */
#include "metagame/store/store_screens.h"

#include <algorithm>
#include <cctype>

#include "analytics/analytics_helper.h"
#include "economy/store/shop_item.h"
#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "foundation/util/date_time.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "playerdata/sync/data_sync_controller.h"
#include "presentation/director/scene.h"
#include "presentation/widgets/scene_object_extension.h"
#include "presentation/services/omb_sound_helper.h"

using PlayerPrefs = engine::PlayerPrefs;
using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::SetSprite;
using selection::Show;
using ZarnPlatform::Store::ShopItem;
using ZarnPlatform::Store::TollivanInstance;
using ZarnPlatform::Store::Wallet;

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Returns a pointer into the store's own catalogue, or null when there is no store or the id is
// unknown, so callers have to check it.
ShopItem* CatalogueItem(const std::string& id) {
  auto* store = TollivanInstance::Instance();
  if (!store) return nullptr;
  for (auto& item : store->scriptable.shopItems)
    if (item.id == id) return &item;
  return nullptr;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  // Text made up of blanks alone has no first non-blank, and substr would throw on that position,
  // so it becomes an empty string here.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

void SetText(engine::GameObject* go, const std::string& text) {
  if (auto* t = go ? go->GetComponent<engine::TextMesh>() : nullptr) t->text = text;
}

// The world band the list is shown in: below the screen's title, above the tab bar. The pop-up's
// band is its panel's, which shrinks and moves with the pop-up on tall screens.
struct Band {
  float top, bottom;
};
Band ViewBand(const engine::Component& screen, bool popup) {
  if (!popup) return {3.0f, -3.4f};
  const engine::Transform& t = screen.transform();
  // The panel's local edges are turned into world heights: a pop-up centred on 0 at scale 0.5
  // gives 2.05 and -2.55.
  return {t.TransformPoint({0, 4.1f, 0}).y, t.TransformPoint({0, -5.1f, 0}).y};
}

}  // namespace

// ---- ShopCoinButton ----

void ShopCoinButton::Bind() {
  // The child lookups run once per object. Should this component hold pointers found on another
  // object, the mismatch makes it look up its own children again.
  if (boundTo_ == gameObject()) return;
  boundTo_ = gameObject();
  auto* root = gameObject();
  bgSpr = ChildComponent<engine::SpriteRenderer>(root, "bg");
  sprBtnLabel = ChildComponent<engine::SpriteRenderer>(root, "btnLabel");
  spriteIcon = ChildComponent<engine::SpriteRenderer>(root, "icon");
  objBgs.clear();
  // Apart from the plain one in front, the order must follow kBundleWords, because Refresh uses
  // the word's index plus one as the index in this list.
  for (const char* n : {"bg_plain", "bg_beginner", "bg_weekend", "bg_premium", "bg_intermediate", "bg_advanced"})
    objBgs.push_back(Child(root, n));
  txtCoinCountObj = Child(root, "txtCoinCount");
  txtFreeCoinObj = Child(root, "txtFreeCoin");
  txtAdreeTextObj = Child(root, "txtAdfree");
  timerAreaZoneObj = Child(root, "timerArea");
  priceAreaObj = Child(root, "priceArea");
  rewardAreaObj = Child(root, "rewardArea");
  txtRemainTime = ChildComponent<engine::TextMesh>(root, "txtRemainTime");
  txtPrice = ChildComponent<engine::TextMesh>(root, "txtPrice");
}

bool ShopCoinButton::isBigger() const {
  return std::any_of(std::begin(kBundleWords), std::end(kBundleWords), [this](const char* w) { return Contains(iapId, w); });
}

std::string ShopCoinButton::ReceiveTodayKey() {
  // The date is part of the key, so on a new day the old flag is no longer read and needs no
  // reset.
  return "receivebannertoday" + foundation::FormatInvariant(foundation::DateTime::Now(), "yyyyMMdd");
}

bool ShopCoinButton::IsReceiveToday() { return PlayerPrefs::GetInt(ReceiveTodayKey(), 0) == 1; }

void ShopCoinButton::SetReceiveToday() {
  PlayerPrefs::SetInt(ReceiveTodayKey(), 1);
  PlayerPrefs::Save();
}

void ShopCoinButton::Refresh(const std::string& id) {
  Bind();
  // Has to be set before isBigger() is called below, since that searches iapId and not the
  // parameter.
  iapId = id;
  for (auto* bg : objBgs) Show(bg, false);
  // Index 0 is the plain background. "coinweekend" contains the second bundle word, so it gets
  // index 2, "bg_weekend".
  size_t bgIndex = 0;
  for (size_t i = 0; i < std::size(kBundleWords); ++i)
    if (Contains(id, kBundleWords[i])) {
      bgIndex = i + 1;
      break;
    }
  if (bgIndex < objBgs.size()) Show(objBgs[bgIndex], true);

  // The free-coin button is found by elimination: an id with no "coin", "adfree" or bundle word
  // counts as free. "reward" is such an id, and so would be a new offer named without one of these
  // words.
  const bool freeCoins = !Contains(id, "coin") && !Contains(id, "adfree") && !isBigger();
  if (freeCoins) {
    Show(timerAreaZoneObj, true);
    // Both conditions must hold; otherwise the label turns grey and SetPrice runs the countdown in
    // place of "loading".
    isRewardAvailable = RewardManager::IsVideoAvailable() && !IsReceiveToday();
    if (isRewardAvailable) {
      SetSprite(sprBtnLabel, "btn");
      if (txtRemainTime) txtRemainTime->gameObject()->SetActive(false);
    } else {
      SetSprite(sprBtnLabel, "btn_long_grey");
      if (txtRemainTime) {
        txtRemainTime->gameObject()->SetActive(true);
        txtRemainTime->text = "loading";
      }
    }
    displayPrice = false;
    SetSprite(spriteIcon, "freecoin_gift");
    Show(priceAreaObj, false);
    Show(rewardAreaObj, true);
  } else {
    isRewardAvailable = false;
    if (!isBigger()) SetSprite(spriteIcon, id == "adfree" ? "icon_ad" : id);
    SetSprite(sprBtnLabel, "btn");
    displayPrice = true;
    // Starting at 1 lets the first SetPrice with a frame time above zero pass the one-second mark,
    // so the price replaces "loading" without a second's wait.
    tick = 1;
    if (txtPrice) txtPrice->text = "loading";
    Show(timerAreaZoneObj, false);
    Show(priceAreaObj, true);
    Show(rewardAreaObj, false);
  }
  if (id == "adfree" || (!freeCoins && Contains(id, "coin"))) SetSprite(bgSpr, "btn_small_white");
  else if (freeCoins) SetSprite(bgSpr, "btn_small_yellow");

  if (!freeCoins && Contains(id, "coin")) {
    std::string count = id;
    count.erase(count.find("coin"), 4);
    // A bundle's id names the bundle ("coinbeginner"), not its coins: those come from the catalogue.
    if (count.empty() || !std::all_of(count.begin(), count.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
      count.clear();
      // An item the catalogue lacks leaves the count empty; with several coin rewards, the last
      // one's count is shown.
      if (const ShopItem* item = CatalogueItem(id))
        for (const auto& reward : item->rewards)
          if (reward.itemId == "coin") count = std::to_string(reward.count);
    }
    Show(txtCoinCountObj, true);
    SetText(txtCoinCountObj, count);
    Show(txtFreeCoinObj, false);
    Show(txtAdreeTextObj, false);
  } else {
    Show(txtCoinCountObj, false);
    Show(txtAdreeTextObj, id == "adfree");
    Show(txtFreeCoinObj, freeCoins);
  }
  SetPrice();
}

void ShopCoinButton::SetPrice() {
  const float dt = engine::World::Current().clock().deltaTime();
  // The active timer area marks the free-coin button. While its reward is available neither branch
  // runs, as displayPrice is false for it.
  if (timerAreaZoneObj && timerAreaZoneObj->activeSelf() && !isRewardAvailable) {
    tick += dt;
    if (tick > 1) {
      // Counts down to 23:59:59 of the current day and stops at 0. At 22:30:00 there are 5399
      // seconds left, shown as 01:29:59.
      const auto now = foundation::DateTime::Now();
      const int64_t left = std::max<int64_t>(
          0, (now.Date().AddSeconds(86399).ticks - now.ticks) / foundation::DateTime::kTicksPerSecond);
      if (txtRemainTime)
        txtRemainTime->text = foundation::Format("{0:D2}:{1:D2}:{2:D2}", static_cast<int>(left / 3600),
                                                 static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
      // Subtracting 1 instead of zeroing keeps the overshoot: 1.02 leaves 0.02, so updates stay
      // one second apart on average.
      tick -= 1;
    }
  } else if (displayPrice) {
    tick += dt;
    if (tick > 1) {
      tick -= 1;
      if (auto* item = CatalogueItem(iapId); item && txtPrice) txtPrice->text = item->GetPriceString();
    }
  }
}

// ---- ShopHintButton, PriceTextDisplayer ----

void ShopHintButton::Refresh() {
  Ombrix::Diagnostics::Debugger::Assert(item != nullptr, "ShopItem must not null!");
  if (!item) return;
  id = item->id;
  if (name) name->text = item->name;
  if (description) description->text = item->description;
  if (rewardCount) rewardCount->text = item->rewards.empty() ? "" : std::to_string(item->rewards[0].count);
  transform().localScale = {1, 1, 1};
  PriceTextDisplayer::SetUpText(price, id);
}

// The two badges exclude each other: switching one on hides the other, while switching it off
// leaves the other as it was.
void ShopHintButton::ActivateHotBadge(bool on) {
  Show(hotBadge, on);
  if (on) Show(bestBadge, false);
}

void ShopHintButton::ActivateBestBadge(bool on) {
  Show(bestBadge, on);
  if (on) Show(hotBadge, false);
}

bool PriceTextDisplayer::SetUpText(engine::TextMesh* label, const std::string& shopId) {
  if (auto* item = CatalogueItem(shopId); item && label) label->text = Trim(item->GetPriceString());
  return true;
}

bool PriceTextDisplayer::SetPrice(engine::TextMesh* label, const ShopItem& item) {
  ShopItem copy = item;  // the display price may fill the copy's cached store price
  if (label) label->text = Trim(copy.GetPriceString());
  return true;
}

// ---- StoreScreen ----

std::vector<std::string> StoreScreen::OfferList() {
  // "coinweekend" has to stay second, because RefreshShopItems removes it by position on weekdays.
  return {"coinbeginner", "coinweekend", "adfree", "coin60", "coin350", "coin760", "coin1660", "coin2760", "coin6160", "reward"};
}

StoreScreen::StoreScreen() {
  OnMessage("OnClickBuyItem", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClickBuyItem(*go);
  });
}

void StoreScreen::Awake() {
  if (!shopItemRoot) shopItemRoot = Child(gameObject(), "shopItemRoot");
  // With the screen itself as the root there is nothing separate to move, so scrolling, the bar
  // and the thumb all check for this case and do nothing.
  if (!shopItemRoot) shopItemRoot = gameObject();
  if (!scroll) scroll = Child(gameObject(), "scroll");
  // The camera of the screen it lies in: the pop-up's own, or the hub's for the store page.
  if (!cam) cam = SceneObjectExtension::FindCameraForObject(gameObject());
}

void StoreScreen::RefreshShopItems() {
  std::vector<std::string> offers = OfferList();
  reduces = 0;
  const int weekday = foundation::DateTime::Now().DayOfWeek();
  // Days 0 and 6 are Sunday and Saturday. On the other days nine of the ten offers remain and
  // reduces is 1, which also drops the extra gap in RefreshScroll.
  if (weekday != 0 && weekday != 6) {
    offers.erase(offers.begin() + 1);
    ++reduces;
  }
  // The buttons are refilled in place: copies given back to the pool are free only from the
  // next frame, so giving all back and taking anew would grow the pool at every rebuild.
  std::erase_if(btnList, [](const engine::Ref<ShopCoinButton>& b) { return !b; });
  // Surplus buttons leave from the back, for example when ten weekend offers become nine. Dead
  // references were removed above, so back() can be dereferenced.
  while (btnList.size() > offers.size()) {
    OmbPool::Abandon(btnList.back()->gameObject());
    btnList.pop_back();
  }
  for (size_t i = 0; i < offers.size(); ++i) {
    const std::string& id = offers[i];
    ShopCoinButton* btn =
        i < btnList.size() ? btnList[i].Get() : OmbPool::GetItem<ShopCoinButton>(ShopCoinButton::kTemplate, shopItemRoot);
    if (!btn) {
      engine::Log::Error(std::string("Store: no pooled \"") + ShopCoinButton::kTemplate + "\" template");
      return;
    }
    if (i >= btnList.size()) btnList.push_back(btn);
    btn->Refresh(id);
    // The object's name carries the offer id to OnClickBuyItem, which reads it when a button is
    // clicked.
    btn->gameObject()->SetName(id);
    // Must follow Refresh, whose Bind() finds the text object written here.
    if (id == "reward")
      SetText(btn->txtFreeCoinObj, foundation::Format(Localized("free_coins_fmt"), MainSceneHandler::numFreeCoins()));
  }
}

void StoreScreen::RefreshScroll() {
  RefreshShopItems();
  if (!IsPopup()) padding = 10;
  float shift = 0;
  int bundles = 0;
  for (size_t i = 0; i < btnList.size(); ++i) {
    auto& t = btnList[i]->transform();
    // At weekends the first bundle adds an extra 0.7 of a gap below itself. With the hub's start
    // of 0.12 and gap of 2.1, the buttons then sit at 0.12, -3.45 and -5.55; on weekdays at 0.12,
    // -1.98 and -4.08.
    t.localPosition = {0, shift + btnStartY - btnGapY * static_cast<float>(i), -1};
    if (IsPopup()) t.localScale = {1, 1, 1};
    if (btnList[i]->isBigger() && ++bundles == 1 && reduces == 0) shift -= 0.7f * btnGapY;
  }
  // A new layout starts at the top again. This comes before Clip(), which judges the buttons by
  // their world positions.
  if (shopItemRoot != gameObject()) shopItemRoot->transform().localPosition.y = 0;
  visibleLength = (cam ? 2 * cam->orthographicSize : 0) + (scroll ? scroll->transform().localPosition.y : 0);
  // Nine offers on the hub page give 10 + 0.12 + 2.1 * 14 = 39.52. What exceeds visibleLength is
  // the distance the list can scroll.
  contentLength = padding + btnStartY + btnGapY * static_cast<float>(btnList.size() + 5);
  Clip();
  PlaceBar();
}

// The bar runs down the view band; its thumb shows the band's share of the list.
void StoreScreen::PlaceBar() {
  if (shopItemRoot == gameObject()) return;
  const Band band = ViewBand(*this, IsPopup());
  // The bar is built on the first layout and reused by later ones, which just resize it.
  if (!bar_) {
    engine::GameObject* holder = world().CreateGameObject("scrollBarRoot", gameObject());
    engine::GameObject* go = world().CreateGameObject("AutoScrollBar", holder);
    bar_ = go->AddComponent<ScrollbarExt>();
  }
  engine::Transform& holder = *bar_->transform().parent();
  // Setting the world position also changes the local z, so the local z has to be set afterwards.
  holder.SetPosition({0, band.top, transform().position().z});
  holder.localPosition.z = -2;  // over the buttons
  const float shown = band.top - band.bottom, range = std::max(0.0f, contentLength - visibleLength);
  // The second length is the band plus the scroll distance: the hub's band is 6.4 high, so a range
  // of 20 gives 26.4.
  bar_->SetBarData(shown, shown + range);
  if (!bar_->thumb) bar_->CreateThumb();
  else bar_->UpdateScrollBarAppearance();
  bar_->gameObject()->SetActive(range > 0);
  MoveThumb();
}

void StoreScreen::MoveThumb() {
  ScrollbarExt* bar = bar_.Get();
  if (!bar || shopItemRoot == gameObject()) return;
  const float range = std::max(0.0f, contentLength - visibleLength);
  // A list moved by 5 out of a range of 20 gives 0.25; with a bar of 6.4 and a thumb of 1.6, the
  // thumb then sits at -1.2. A range of 0 must not be divided by.
  bar->scrollFraction = bar->rawScrollFraction = range > 0 ? shopItemRoot->transform().localPosition.y / range : 0;
  if (engine::GameObject* t = bar->thumb.Get())
    t->transform().localPosition.y = -bar->scrollFraction * std::max(0.0f, bar->barLength - bar->thumbImgLength);
}

void StoreScreen::OnClickBuyItem(engine::GameObject* item) {
  if (!item) return;
  OmbSoundHelper::Play("button_click");
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable) {
    Scene::ShowPopup("DataSyncNotiPopup", std::string("network"));
    return;
  }
  // A hint button brings its shop item id in a field; other buttons are identified by their
  // object's name.
  const auto* hint = item->GetComponent<ShopHintButton>();
  const std::string id = hint ? hint->id : item->name();
  if (id != "reward") return;  // purchases go through the platform's store, which this build has not
  // Refresh greys the label but does not stop clicks, so availability and the daily limit are
  // checked again here.
  if (!RewardManager::IsVideoAvailable() || ShopCoinButton::IsReceiveToday()) return;
  // The callback holds a reference instead of a plain this, since the screen may be gone by the
  // time the video ends.
  RewardManager::ShowVideoAd(IsPopup() ? "StorePopup" : "StoreCoinButton", [self = engine::Ref<StoreScreen>(this)] {
    if (self) self->OnFreeCoins();
  });
}

void StoreScreen::OnFreeCoins() {
  if (!IsPopup()) AnalyticsHelper::LogEvent("Reward", {std::string("impression"), std::string("StorePopup")});
  RewardManager::CountAdView();
  RewardManager::AddLimitCount("DailyHint5");
  RewardVideo::BannerReload();
  const std::string param = "store:" + std::to_string(MainSceneHandler::numFreeCoins());
  // The day is marked as used when the coin pop-up closes, even if this screen no longer exists.
  // Marking comes before the rebuild, so the button is redrawn as already received.
  auto onClose = [self = engine::Ref<StoreScreen>(this)](std::any) {
    ShopCoinButton::SetReceiveToday();
    if (self) self->RefreshScroll();
  };
  if (IsPopup()) Scene::ShowPopup("OpenCoinPopup", param, onClose);
  else Scene::QueuePopup("OpenCoinPopup", param, onClose);
}

void StoreScreen::ScrollTo(ShopCoinButton* button) {
  if (!button || shopItemRoot == gameObject()) return;
  const Band band = ViewBand(*this, IsPopup());
  auto& root = shopItemRoot->transform().localPosition;
  const float y = button->transform().position().y;
  // Moves the list just far enough. On the hub page a button at -6 is below the limit of -2.4, so
  // the list rises by 3.6. The margin of 1 is wider than the 0.9 in Clip(), so a button brought to
  // the limit is drawn.
  if (y < band.bottom + 1) root.y += band.bottom + 1 - y;
  else if (y > band.top - 1) root.y = std::max(0.0f, root.y - (y - band.top + 1));
  Clip();
  MoveThumb();
}

void StoreScreen::Clip() {
  // Nothing masks the list, so buttons outside the band are shrunk away rather than drawn over
  // the title or the tab bar.
  const Band band = ViewBand(*this, IsPopup());
  for (auto& b : btnList) {
    if (!b) continue;
    const float y = b->transform().position().y;
    // Buttons are shown whole or not at all. On the hub page their centres must lie between -2.5
    // and 2.1, so Clip() has to run after each move of the list.
    const float s = y >= band.bottom + 0.9f && y <= band.top - 0.9f ? 1.0f : 0.0f;
    b->transform().localScale = {s, s, s};
  }
}

// A vertical drag anywhere on the screen moves the list, never above its start nor past its end.
void StoreScreen::Drag() {
  if (engine::Input::touchCount() == 0 || !cam || engine::Screen::height() <= 0 || shopItemRoot == gameObject()) {
    if (moved_ && bar_) bar_->AnimateHide();
    dragging_ = moved_ = false;
    return;
  }
  // Converts pixels to world units: with an orthographic size of 5 and a screen 1000 pixels high,
  // 100 pixels make 1 unit.
  const float y = engine::Input::GetTouch(0).position.y * 2 * cam->orthographicSize / static_cast<float>(engine::Screen::height());
  // The first frame of a touch just records its height, so the list does not jump to the finger. A
  // touch held still does not bring up the bar either.
  if (dragging_ && y != lastY_) {
    const float range = std::max(0.0f, contentLength - visibleLength);
    auto& root = shopItemRoot->transform().localPosition;
    root.y = std::clamp(root.y + y - lastY_, 0.0f, range);
    Clip();
    if (!moved_ && bar_) bar_->AnimateShow();
    moved_ = true;
    MoveThumb();
  }
  dragging_ = true;
  lastY_ = y;
}

void StoreScreen::Update() {
  for (auto& b : btnList)
    if (b) b->SetPrice();
  // The pop-up must be the current one; the hub page must be page 0 with no pop-up open. Otherwise
  // a drag meant for another screen would scroll this list.
  const bool shown = IsPopup() ? Scene::CurrentPopup() == gameObject()
                               : !Scene::IsPopupOpen() && MainSceneHandler::currentPackageIndex() == 0;
  if (shown) {
    Drag();
  } else {
    if (moved_ && bar_) bar_->AnimateHide();
    // Forgetting the drag keeps an old lastY_ from making the list jump if a finger is down when
    // the screen comes back.
    dragging_ = moved_ = false;
  }
}

// ---- StoreSceneHandler ----

StoreSceneHandler::StoreSceneHandler() {
  padding = 5;
  btnStartY = 0.12f;
  btnGapY = 2.1f;
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClickBuyItem(*go);
  });
}

void StoreSceneHandler::ActiveStoreTap() {
  // The camera must be set first, because RefreshScroll derives the visible length from it.
  cam = MainSceneHandler::cams();
  RefreshScroll();
}

// ---- StorePopupHandler ----

StorePopupHandler::StorePopupHandler() {
  padding = 5;
  btnStartY = 2.12f;
  btnGapY = 2.1f;
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    auto* go = std::any_cast<engine::GameObject*>(&item);
    if (!go || !*go) return;
    if ((*go)->name() == "btn_Close") OnClickClose(*go);
    else OnClickBuyItem(*go);
  });
}

void StorePopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  // The flag keeps the wallet callback registered once, even if the pop-up is entered again
  // without being left.
  if (!listening_) {
    Wallet::itemChangedCallback().Add(this, &StorePopupHandler::OnWalletChanged);
    listening_ = true;
  }
  // Drops a sync still pending from an earlier showing.
  reservTick = -1;
  iShow() = true;
  RefreshScroll();
}

void StorePopupHandler::OnLeavePopup() {
  if (listening_) Wallet::itemChangedCallback().Remove(this, &StorePopupHandler::OnWalletChanged);
  listening_ = false;
  iShow() = false;
}

// Covers destruction without OnLeavePopup, which would leave the wallet holding a pointer to a
// dead object. After a normal leave the flag is false and nothing is removed twice.
void StorePopupHandler::OnDestroy() {
  if (listening_) Wallet::itemChangedCallback().Remove(this, &StorePopupHandler::OnWalletChanged);
  listening_ = false;
}

void StorePopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  OnClickClose(nullptr);
}

void StorePopupHandler::OnClickClose(engine::GameObject*) {
  // A pop-up lying under another one ignores the close request. The parameter is unused, so
  // OnEscape can pass null.
  if (Scene::CurrentPopup() != gameObject()) return;
  selection::ClosePopup(name());
}

// Each wallet change restarts the three seconds, so a burst leads to a single sync: changes at 0
// and 2 seconds sync at about 5.
void StorePopupHandler::OnWalletChanged(const ZarnPlatform::Store::InventoryItem&, int32_t) { reservTick = 3; }

void StorePopupHandler::Update() {
  StoreScreen::Update();
  // A negative value means nothing is pending. It is set back to -1 before the sync starts, so one
  // countdown fires once.
  if (reservTick < 0) return;
  reservTick -= world().clock().deltaTime();
  if (reservTick > 0) return;
  reservTick = -1;
  // Where syncing is supported but not connected, the player gets the sync pop-up; in the other
  // cases, unsupported platforms included, the local data is selected.
  if (!DataSyncController::IsDataSyncConnect() && MultiPlatformUtility::IsDataSyncSupported()) {
    Scene::ShowPopup("DataSyncPopup", std::string());
  } else {
    DataSyncController::syncOption() = "wallet";
    DataSyncController::SelectData("local", DataSyncController::syncIdExternal(), true);
  }
}
