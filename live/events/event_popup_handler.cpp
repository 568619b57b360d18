/*
 * Drives the event pop-up, its reward slots and the notice for locked events. On entry the event
 * type arrives as the parameter, SetType picks texts and pictures from it, and InvalidateSlots
 * rebuilds slots and gauge from EventController, which holds the real state. A slot click travels
 * through the one listener shared by all slots to OnClickSlot, which opens the coin gift; when
 * that closes, the slot is recorded as taken and the slots are rebuilt. The listener is set on
 * entry and cleared on leaving, so clicks on a slot do nothing in between.
 */
#include "live/events/event_popup_handler.h"

#include <algorithm>
#include <cmath>

#include "economy/store/wallet.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "live/events/event_controller.h"
#include "live/events/event_ui.h"
#include "metagame/director/director.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/level_data.h"

using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::Show;

namespace {

// The same values as the gauge constants of EventButtons; a change here does not reach those.
constexpr float kGaugeMin = 10, kGaugeMax = 134, kGaugeHeight = 18.24f;

std::string TextOf(const engine::TextMesh* t) { return t ? t->text : std::string(); }

}  // namespace

// ---- SlotControl ----

SlotControl::SlotControl() {
  // A message whose payload is not a GameObject pointer is ignored.
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void SlotControl::Awake() { Find(); }

// Fills only the members still null, so both Awake and Init can call it, in either order.
void SlotControl::Find() {
  if (!self) self = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (!achieveObj) achieveObj = Child(gameObject(), "achieve");
  if (!sprIcon) sprIcon = ChildComponent<engine::SpriteRenderer>(gameObject(), "icon");
}

// Puts the slot back to dim and not claimable, so SetIsAvailableGet or SetNow must come after it.
// Resetting the scale matters because a pulse may have been stopped halfway.
void SlotControl::Init(int slotIndex, bool taken) {
  Find();
  index = slotIndex;
  if (sprIcon) sprIcon->transform().localScale = {kIconScale, kIconScale, 1};
  runScale = false;
  SetGain(taken);
  isAvailableGet = false;
  SetImgStatus(taken ? 1 : 3);
  SetAlpha(false);
}

void SlotControl::SetIsAvailableGet() {
  SetImgStatus(2);
  runScale = true;
  // At 1 the pulse is at its widest, so each newly available slot starts from the same shape.
  tick = 1;
  isAvailableGet = true;
  SetAlpha(true);
}

// Marks the step being worked on: bright, but isAvailableGet stays false, so a click on it is
// refused.
void SlotControl::SetNow() {
  SetAlpha(true);
  SetImgStatus(3);
}

void SlotControl::SetAlpha(bool bright) {
  const engine::Color c = bright ? engine::Color{1, 1, 1, 1} : kDim;
  if (sprIcon) sprIcon->color = c;
  if (self) self->color = c;
}

void SlotControl::SetImgStatus(int n) {
  if (sprIcon) sprIcon->spriteName = "img_giftbox_" + std::to_string(n);
}

void SlotControl::SetGain(bool taken) {
  gain = taken;
  Show(achieveObj, taken);
}

void SlotControl::OnClick(engine::GameObject*) {
  if (auto& f = onClickEvent()) {
    auto copy = f;  // the listener may change while it runs
    copy(index);
  }
}

void SlotControl::Update() {
  if (!runScale || !sprIcon) return;
  tick += engine::World::Current().clock().deltaTime();
  const float m = std::fmod(tick, 2.0f);
  // Width and height swing against each other over two seconds: at m = 0 the factors are 0.75 and
  // 1.25, at m = 1 they are 1.25 and 0.75, each times kIconScale.
  const float q = (m <= 1 ? m : 2 - m) * 0.5f;  // pingpong(tick, 1) x 0.5
  sprIcon->transform().localScale = {(q + 0.75f) * kIconScale, (1.25f - q) * kIconScale, 1};
}

// ---- EventPopupHandler ----

EventPopupHandler::EventPopupHandler() = default;

void EventPopupHandler::Awake() {
  auto* root = gameObject();
  txtProgress = ChildComponent<engine::TextMesh>(root, "progress");
  gageSpr = ChildComponent<engine::SpriteRenderer>(root, "gage");
  txtTitle = ChildComponent<engine::TextMesh>(root, "title");
  txtDesc = ChildComponent<engine::TextMesh>(root, "desc");
  txtLeftTime = ChildComponent<engine::TextMesh>(root, "leftTime");
  symbols.clear();
  for (int i = 0; i < 2; ++i)
    if (auto* s = ChildComponent<engine::SpriteRenderer>(root, "symbol" + std::to_string(i))) symbols.push_back(s);
  slotControls.clear();
  // The position in this list serves as the step number later, so a missing child would move the
  // slots after it down by one.
  for (int i = 0; i < EventController::kSteps; ++i)
    if (auto* s = ChildComponent<SlotControl>(root, "slot" + std::to_string(i))) slotControls.push_back(s);
}

int EventPopupHandler::GetSpriteIdx(const std::string& eventType) { return EventController::GetSpriteIdx(eventType); }

void EventPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  // The listener is shared state and may be called after this pop-up is gone; the reference is
  // tested before use.
  engine::Ref<EventPopupHandler> self(this);
  SlotControl::onClickEvent() = [self](int i) {
    if (self) self->OnClickSlot(i);
  };
  const auto* t = std::any_cast<std::string>(&param);
  // The type has to be set before the slots and the time text, which both read it. A parameter
  // that is not a string gives an empty type, shown with the first title and picture.
  SetType(t ? *t : std::string());
  InvalidateSlots();
  if (txtLeftTime) txtLeftTime->text = EventController::GetRemainText(type);
  tick = 0;
}

void EventPopupHandler::OnLeavePopup() { SlotControl::onClickEvent() = nullptr; }

void EventPopupHandler::SetType(const std::string& value) {
  type = value;
  // The three text and picture tables share this index, so it is kept within 0..2.
  const int a = std::clamp(GetSpriteIdx(type), 0, 2);
  std::string sprite = sprites[a];
  std::string title = Localized(titles[a]), desc = Localized(descs[a]);
  if (type == "pipe") {
    // The tables are written for yellow. When the period's colour is "Blue", "img_pipe_yellow"
    // becomes "img_pipe_blue". In the texts the swap comes after translation, so a translated
    // title must contain the translated word for "Yellow" to change. Asking for the colour may
    // draw and save it.
    const std::string color = EventController::GetEventCollectColor();
    sprite = events_ui::ReplaceAll(sprite, "yellow", events_ui::Lower(color));
    title = events_ui::ReplaceAll(title, Localized("Yellow"), Localized(color));
    desc = events_ui::ReplaceAll(desc, Localized("Yellow"), Localized(color));
  }
  for (auto* s : symbols) {
    s->spriteName = sprite;
    s->transform().localRotationZ = type == "time" ? 10.0f : 0.0f;
  }
  if (txtTitle) txtTitle->text = title;
  if (txtDesc) txtDesc->text = desc;
}

void EventPopupHandler::SetPercent(float value) {
  percent = value;
  // Only the drawn width is clamped; percent keeps the value as given. At 0.75 the width is 10 +
  // 0.75 x 124 = 103.
  events_ui::SetGauge(gageSpr, events_ui::Lerp(kGaugeMin, kGaugeMax, std::clamp(value, 0.0f, 1.0f)), kGaugeHeight,
                      value != 0);
}

void EventPopupHandler::InvalidateSlots() {
  for (size_t i = 0; i < slotControls.size(); ++i) {
    const int s = static_cast<int>(i);
    auto* slot = slotControls[i];
    const bool taken = EventController::GetRewardReceive(type, s) == 1;
    slot->Init(s, taken);
    // With "pipe" at 45 and nothing taken, slots 0 and 1 can be claimed, slot 2 is the current
    // step, and 3 and 4 stay dim. A taken slot matches neither branch, since its threshold is
    // already reached.
    if (EventController::IsAvailableGift(type, s) && !taken) slot->SetIsAvailableGet();
    else if (EventController::IsNowStep(type, s)) slot->SetNow();
  }
  const auto [p, m] = EventController::GetPartialInfo(type);
  SetPercent(m > 0 ? static_cast<float>(p) / static_cast<float>(m) : 0.0f);
  // The ratio is exactly 1 only when GetPartialInfo reports all steps reached; before that the
  // progress is below the threshold. An unknown type gives 0/0, which the test on m keeps from
  // dividing.
  if (txtProgress) txtProgress->text = percent == 1 ? Localized("Finish") : std::to_string(p) + "/" + std::to_string(m);
}

void EventPopupHandler::OnClickSlot(int index) {
  if (index < 0 || index >= static_cast<int>(slotControls.size())) return;
  if (!slotControls[static_cast<size_t>(index)]->isAvailableGet || forbiddenTick > 0) return;
  // The slot stays claimable until the gift closes, so this one-second lock keeps a quick second
  // click from opening another gift.
  forbiddenTick = 1;
  engine::Ref<EventPopupHandler> self(this);
  // Copied because the callback may run when this pop-up no longer exists; the reward is then
  // still recorded and only the redraw is skipped.
  const std::string eventType = type;
  // The slot is marked taken only once its coins are saved.
  Scene::ShowPopup("OpenCoinPopup", eventType, [self, eventType, index](std::any) {
    ZarnPlatform::Store::Wallet::Save();
    EventController::SetRewardReceive(eventType, index);
    if (self) self->InvalidateSlots();
  });
}

void EventPopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  if (item->name() == "btn_x") OnClickClose(item);
  else if (item->name() == "btn_play") OnClickPlay(item);
}

void EventPopupHandler::OnClickClose(engine::GameObject*) {
  OmbSoundHelper::Play("button_back");
  selection::ClosePopup(kName);
}

// Leaves for the pack screen. The type and game object are still read after ClosePopup, so the
// close must not destroy this object at once.
void EventPopupHandler::OnClickPlay(engine::GameObject*) {
  OmbSoundHelper::Play("button_click");
  selection::ClosePopup(kName);
  auto* hub = MainSceneHandler::Instance();
  if (hub) {
    hub->SetChangePage(1);
    for (auto* s : hub->Scenes) Show(s, false);
  }
  if (type == "time") Director::isTimeAttackRedirection() = true;
  auto root = DataContainer<Data::Root>::Data();
  std::any pack;
  // Passes the second pack; with fewer than two packs the parameter stays empty.
  if (root && root->packs.size() > 1) pack = root->packs[1];
  MainSceneHandler::ChangeTap(type == "time" && hub ? hub->gameObject() : gameObject(), "PackageScene", pack);
}

void EventPopupHandler::Update() {
  const float dt = engine::World::Current().clock().deltaTime();
  if (forbiddenTick >= 0) forbiddenTick -= dt;
  tick += dt;
  if (tick >= 1) {
    // Subtracting 1 instead of setting 0 keeps the leftover fraction, so the refreshes do not
    // drift.
    tick -= 1;
    if (txtLeftTime && !type.empty()) txtLeftTime->text = EventController::GetRemainText(type);
  }
}

nlohmann::json EventPopupHandler::Report() const {
  nlohmann::json syms = nlohmann::json::array(), slots = nlohmann::json::array();
  for (auto* s : symbols) syms.push_back({s->spriteName, events_ui::R3(s->transform().localRotationZ)});
  for (auto* s : slotControls) {
    const engine::Color c = s->sprIcon ? s->sprIcon->color : engine::Color{};
    slots.push_back({{"sprite", s->sprIcon ? s->sprIcon->spriteName : ""},
                     {"available", s->isAvailableGet},
                     {"taken", s->gain},
                     {"pulsing", s->runScale},
                     {"color", {events_ui::R3(c.r), events_ui::R3(c.g), events_ui::R3(c.b)}}});
  }
  nlohmann::json gauge = nullptr;
  // The gauge stays null when it is absent or switched off, which tells it apart from a narrow
  // one.
  if (gageSpr && gageSpr->gameObject()->activeSelf()) gauge = {events_ui::R3(gageSpr->size.x), events_ui::R3(gageSpr->size.y)};
  return {{"type", type},        {"title", TextOf(txtTitle)},       {"desc", TextOf(txtDesc)},
          {"leftTime", TextOf(txtLeftTime)}, {"progress", TextOf(txtProgress)}, {"gauge", gauge},
          {"symbols", syms},     {"slots", slots}};
}

// ---- UnlockEventPopupHandler ----

UnlockEventPopupHandler::UnlockEventPopupHandler() = default;

void UnlockEventPopupHandler::Awake() {
  title = ChildComponent<engine::TextMesh>(gameObject(), "title");
  shadow = ChildComponent<engine::TextMesh>(gameObject(), "shadow");
  contents = ChildComponent<engine::TextMesh>(gameObject(), "contents");
}

// Expects a list holding the title key, then the contents key. Entries that are not strings are
// dropped before counting, and with fewer than two left the texts stay as they were.
void UnlockEventPopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), param});
  std::vector<std::string> keys;
  if (auto* list = std::any_cast<std::vector<std::any>>(&param))
    for (auto& v : *list)
      if (auto* s = std::any_cast<std::string>(&v)) keys.push_back(*s);
  if (keys.size() < 2) return;
  if (title) title->text = Localized(keys[0]);
  if (shadow) shadow->text = Localized(keys[0]);
  if (contents) contents->text = Localized(keys[1]);
}

void UnlockEventPopupHandler::OnEscape() {
  OmbSoundHelper::Play("button_back");
  selection::ClosePopup(name(), "x");
}
