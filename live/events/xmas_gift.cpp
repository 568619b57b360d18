/*
 * Runs the Christmas gift from the clock check to the granted hints. Opening the pop-up resets its
 * texts, button and gift box; a click on the button grants and saves the hints, sets the flag and
 * starts a coroutine that plays the box animation, shows the paper and closes the pop-up. The
 * clock chooses the text, the amount and the flag, and the label in the box follows the same
 * 2-or-3 rule as the grant. While the box opens, its clip calls the shared part handlers by event
 * name.
 */
#include "live/events/xmas_gift.h"

#include "analytics/logs/play_logs.h"
#include "economy/store/wallet.h"
#include "engine/anim/animator.h"
#include "engine/input/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/util/date_time.h"
#include "metagame/hub/stand_ins.h"
#include "puzzle/effects/effects.h"

using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::Show;

namespace xmas {
namespace {
// Strictly between the two local times.
bool Inside(int fromDay, int fromHour, int toDay) {
  const auto now = foundation::DateTime::Now();
  const auto from = *foundation::DateTime::FromParts(2018, 12, fromDay, fromHour);
  const auto to = *foundation::DateTime::FromParts(2018, 12, toDay);
  return now > from && now < to;
}
}  // namespace
// At 18:00:00 exactly on the 24th this is still false, and it ends at midnight. From then until
// noon on the 25th neither check holds.
bool IsEve() { return Inside(24, 18, 25); }
bool IsXmas() { return Inside(25, 12, 26); }
}  // namespace xmas

// ---- XmasGift ----

XmasGift::XmasGift() {
  // The handlers read the part pointers when an event fires, so they can be registered before Find
  // has filled them.
  for (auto& e : AnimationEvents()) OnMessage(e.first, std::move(e.second));
}

void XmasGift::Awake() { Find(); }

void XmasGift::Find() {
  auto* root = gameObject();
  FindParts(root);
  giftAnim = root->GetComponent<engine::Animator>();
}

void XmasGift::RefreshUI() {
  // Covers a refresh that comes before Awake has looked up the parts.
  if (!box_closed) Find();
  if (numLabel) numLabel->text = std::to_string(IsEve() ? 2 : 3);
  // Fades of an earlier opening must stop first, or they would go on changing the colours set
  // below.
  if (effect) effect->StopAllCoroutines();
  Show(shadow, false);
  Show(check, false);
  Show(x, false);
  Show(numLabelGO, false);
  Show(box_closed, true);
  Tint(box_closed, kOpaque);
  Show(box_opened, false);
  Show(dust, false);
  // Hidden by alpha, not deactivated, because ShowHint changes only the colour.
  Tint(hintSprite, kClear);
  if (giftAnim) giftAnim->Rebind();
}

void XmasGift::ShowAnimation() {
  // Must come before the trigger: the clip's events fade the parts in from the see-through state
  // set here.
  PrepareOpening();
  if (giftAnim) {
    giftAnim->speed = 0.25f;
    giftAnim->SetTrigger("show");
  }
}

// ---- XmasGiftPopupHandler ----

XmasGiftPopupHandler::XmasGiftPopupHandler() = default;

void XmasGiftPopupHandler::Awake() {
  auto* root = gameObject();
  titleLabel = ChildComponent<engine::TextMesh>(root, "title");
  titleShadow = ChildComponent<engine::TextMesh>(root, "titleShadow");
  contentLabel = ChildComponent<engine::TextMesh>(root, "content");
  xmasGift = ChildComponent<XmasGift>(root, "xmasGift");
  getBtn = Child(root, "GetBtn");
  coloredPaper = Child(root, "coloredPaper");
}

// A CoGift still running from before would show the paper and then close the newly opened pop-up,
// so it is stopped first. The button is enabled again because the last click disabled it.
void XmasGiftPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), std::move(param)});
  StopCoroutine(gift_);  // a routine of an earlier opening
  EnableBtn(true);
  RefreshUI();
  if (xmasGift) xmasGift->RefreshUI();
}

// Outside both windows title and content stay null and the labels keep the text they had.
void XmasGiftPopupHandler::RefreshUI() {
  const char *title = nullptr, *content = nullptr;
  if (IsEve()) {
    title = "Christmas eve gift!";
    content = "We wish your Merry Christmas! This is for you!";
  } else if (IsXmas()) {
    title = "Christmas surprise!";
    content = "Merry Christmas and Happy New Year!";
  }
  if (title && titleLabel) titleLabel->text = Localized(title);
  if (title && titleShadow && titleLabel) titleShadow->text = Localized(titleLabel->text);
  if (content && contentLabel) contentLabel->text = Localized(content);
  Show(coloredPaper, false);
}

void XmasGiftPopupHandler::EnableBtn(bool enable) {
  if (auto* c = getBtn ? getBtn->GetComponent<engine::BoxCollider>() : nullptr) c->SetEnabled(enable);
}

void XmasGiftPopupHandler::OnClick(engine::GameObject* item) {
  if (!item || item->name() != "GetBtn") return;
  // Read once, so that the amount and the flag agree even if midnight passes during the call.
  const bool eve = IsEve();
  const int n = eve ? 2 : 3;
  using ZarnPlatform::Store::Wallet;
  Wallet::Gain("hint", n, std::string("quest"));
  TollivanLogger::SendLog(TollivanStatus::Earn, TollivanWhere::season_xmas_gift, "hint", n, kHintValue, true);
  EconomyLog::SendEconomyLog(EconomyLog::LOG_FROM::CHRISTMAS_EVENT, EconomyLog::LOG_TYPE::SUPPLY, "hint", n);
  // The hints are saved before the gift is marked taken.
  Wallet::Save();
  engine::PlayerPrefs::SetInt(eve ? xmas::kEveFlag : xmas::kXmasFlag, 1);
  engine::PlayerPrefs::Save();
  // Stops a second grant during the 5 seconds before CoGift closes the pop-up.
  EnableBtn(false);
  gift_ = StartCoroutine(CoGift(), "CoGift");
}

// Counted from the click: the box starts to open at 0 s, the paper appears at 2 s and the pop-up
// closes at 5 s.
engine::Routine XmasGiftPopupHandler::CoGift() {
  if (xmasGift) xmasGift->ShowAnimation();
  co_yield engine::WaitForSeconds{2};
  Show(coloredPaper, true);
  co_yield engine::WaitForSeconds{3};
  OnEscape();
}

void XmasGiftPopupHandler::OnEscape() { selection::ClosePopup(kName); }

nlohmann::json XmasGiftPopupHandler::Report() const {
  auto text = [](const engine::TextMesh* t) { return t ? t->text : std::string(); };
  const auto* box = getBtn ? getBtn->GetComponent<engine::BoxCollider>() : nullptr;
  return {{"title", text(titleLabel)},
          {"shadow", text(titleShadow)},
          {"content", text(contentLabel)},
          {"amount", xmasGift ? text(xmasGift->numLabel) : std::string()},
          {"getEnabled", box && box->enabled()},
          {"confetti", coloredPaper && coloredPaper->activeInHierarchy()}};
}
