/*
 * Runs two pop-ups that get clicks and the back key as messages and pick the action by the clicked
 * object's name. The fail pop-up works out price and seconds on entry; a continue then pays,
 * throws coins and closes after a wait, with onCoroutine as the input lock. The pause pop-up acts
 * and closes within the click itself. Both record openings, and closings that the scene accepted,
 * in ScreenLog.
 */
#include "puzzle/popups/fail_popup_handler.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "metagame/coins/coin_popups.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"

using ZarnPlatform::Store::Wallet;

namespace {

// Compares the safe area's top edge, counted from the bottom of the screen, with the full height:
// y 0 and safe height 2300 on a screen of 2400 means an inset.
bool HasTopInset() {
  const engine::Rect safe = engine::Screen::safeArea();
  return safe.y + safe.height < static_cast<float>(engine::Screen::height());
}

}  // namespace

// ---- FailPopupHandler ----

engine::Vector3 FailPopupHandler::CoinOverlayPlace(float ratio, bool topInset) {
  float x = -1.88f, y = -0.81f;
  // From ratio 0.6 up the place is fixed; below it, the place slides with the ratio. 0.5625 gives
  // t of about 0.35, so x is about -1.07 and y about 0.88, while 0.462 or less stays at -0.66 and
  // 1.82.
  if (ratio < 0.6f) {
    const float t = std::clamp((ratio - 0.462f) / 0.288f, 0.0f, 1.0f);
    x = -0.66f - 1.18f * t;
    y = 1.82f - 2.68f * t;
  }
  if (topInset) y -= 1;
  return {x, y, -10};
}

FailPopupHandler::FailPopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  // The message must carry exactly an engine::GameObject*; for any other type the pointer form of
  // any_cast yields null and the click is ignored.
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void FailPopupHandler::Awake() {
  engine::GameObject* root = gameObject();
  if (!txtAppendTime) txtAppendTime = selection::ChildComponent<engine::TextMesh>(root, "txtAppendTime");
  if (!txtPriceCoin) txtPriceCoin = selection::ChildComponent<engine::TextMesh>(root, "txtPriceCoin");
  if (!spContinueBg) spContinueBg = selection::ChildComponent<engine::SpriteRenderer>(root, "btn_continue");
  if (!coinOffsetTr)
    if (auto* go = selection::Child(root, "coinOffset")) coinOffsetTr = &go->transform();
  // This place is provisional: OnEnterPopup moves the overlay to suit the screen.
  if (!coinUIControl) coinUIControl = CoinUIControl::GetCopy(root, {-1.88f, -0.81f, -10});
}

void FailPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  // Only an int counts as the retry number; anything else becomes 0. For 2 the price is 10 coins
  // and the gain 18 seconds.
  const int* retry = std::any_cast<int>(&param);
  retryCount() = retry ? *retry : 0;
  onCoroutine = false;
  priceRetry = PriceOf(retryCount());
  if (txtPriceCoin) txtPriceCoin->text = std::to_string(priceRetry);
  if (txtAppendTime) txtAppendTime->text = "+" + std::to_string(SecondsOf(retryCount()));
  // The colour is only a hint taken at opening; CoContinue compares the balance again at the
  // click.
  if (spContinueBg)
    spContinueBg->spriteName = Wallet::GetItemCount("coin") < priceRetry ? "btn_long_grey" : "btn_long_green";
  if (coinUIControl) {
    coinUIControl->InvalidateItemCount();
    const float ratio =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
    engine::Vector3 at = CoinOverlayPlace(ratio, HasTopInset());
    // The pop-up's camera stands 10 units in front of it: the overlay keeps just inside that.
    at.z = -0.9f;
    coinUIControl->transform().localPosition = at;
  }
}

void FailPopupHandler::Close(const std::string& result) {
  // Logged only when the scene reports that it closed the pop-up.
  if (Scene::ClosePopup(name(), result)) ScreenLog::Get().closed.push_back({name(), result});
}

void FailPopupHandler::OnEscape() {
  if (onCoroutine) return;
  Close("x");
}

void FailPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  if (item->name() == "btn_x") OnClickX(item);
  else if (item->name() == "btn_continue") OnClickContinue(item);
  else if (item->name() == "btn_retry") OnClickRetry(item);
}

// The lock is set inside CoContinue after payment, so a refused purchase leaves the buttons
// usable.
void FailPopupHandler::OnClickContinue(engine::GameObject*) {
  if (onCoroutine) return;
  StartCoroutine(CoContinue(), "CoContinue");
}

void FailPopupHandler::OnClickRetry(engine::GameObject*) {
  if (onCoroutine) return;
  Close("retry");
}

engine::Routine FailPopupHandler::CoContinue() {
  // Not enough coins: the grey button does nothing.
  if (Wallet::GetItemCount("coin") < priceRetry) co_return;
  // Use can still refuse after the balance check; leaving here comes before the save, the lock and
  // the log entry.
  if (!Wallet::Use("coin", priceRetry, std::nullopt)) co_return;
  // The coins are paid now: saved at once, not only on the next pause or quit.
  Wallet::Save();
  onCoroutine = true;
  OmbSoundHelper::Play("coin_spend");
  TollivanLogger::SendLog(TollivanStatus::Use, TollivanWhere::continue_popup, "coin", priceRetry, 0.198f, true);
  if (coinUIControl) {
    coinUIControl->InvalidateItemCount();
    // The coins fly to coinOffset or, without one, to the pop-up's own position.
    const engine::Vector3 target = coinOffsetTr ? coinOffsetTr->position() : transform().position();
    for (int i = 0; i < 4; ++i) {
      auto* coin = CoinThrowObject::GetCopy(coinUIControl->gameObject(), {0, 0, 0});
      // Staggers the four coins with delays of 0, 0.1, 0.2 and 0.3.
      coin->delay = 0.1f * static_cast<float>(i);
      engine::Vector3 from = coinUIControl->transform().position(), to = target;
      // A shared z keeps the whole flight in one plane.
      from.z = to.z = -50;
      coin->ThrowCoin(from, to, 1, {});
    }
  }
  co_yield engine::WaitForSeconds{kContinueWait};
  Close("continue");
  // Released only after Close, so neither "x" nor "retry" can get in ahead of "continue".
  onCoroutine = false;
}

// ---- PausePopupHandler ----

PausePopupHandler::PausePopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void PausePopupHandler::OnEnterPopup(std::any param) { ScreenLog::Get().opened.push_back({name(), param}); }

void PausePopupHandler::Close() {
  // Does nothing unless this object is the scene's current pop-up, so a late or repeated click
  // does not reach the close call.
  if (Scene::CurrentPopup() != gameObject()) return;
  if (Scene::ClosePopup(name())) ScreenLog::Get().closed.push_back({name(), std::any{}});
}

void PausePopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  Close();
}

void PausePopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  // Each branch adds only its own sound and action; the Close after the chain is shared, so an
  // unlisted name closes the pop-up too.
  if (n == "ResumeBtn") {
    OmbSoundHelper::Play("button_click");
  } else if (n == "MainBtn") {
    OmbSoundHelper::Play("button_back");
    Scene::ChangeTo("MainScene", std::vector<std::any>{std::string("MainScene"), std::any{}, std::any{}});
    AnalyticsHelper::EndStageEvent(false, 1, 0, INT_MAX);
  } else if (n == "SettingBtn") {
    OmbSoundHelper::Play("popup");
    OmbSoundHelper::Play("button_click");
    // Requested while this pop-up is still open; the shared Close follows.
    Scene::QueuePopup("SettingPopup");
  } else if (n == "btn_x") {
    OmbSoundHelper::Play("button_back");
  }
  Close();
}
