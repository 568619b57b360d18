/*
 * Keeps the tab bar and the hub's page in step. A press is resolved to a TapElements, switches the
 * tabs through SetIndex and is then passed to the hub, which may call SetIndex again with the same
 * value; repeating it is harmless because it only sets states. Init must run first to number the
 * tabs.
 */
#include "metagame/helpers/tap_area_control.h"

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "live/events/event_buttons.h"
#include "metagame/director/director.h"
#include "metagame/hub/main_scene_handler.h"

void TapElements::Active(bool on) {
  on_ = on;
  // When the director has no sprite of that name, the old background stays.
  if (btnSpr)
    if (auto name = Director::GetSpriteAsName(nullptr, on ? "btn_on" : "btn_off")) btnSpr->spriteName = *name;
  if (tapOnObj) tapOnObj->SetActive(on);
  if (onOffObjs.size() > 0 && onOffObjs[0]) onOffObjs[0]->SetActive(on);
  if (onOffObjs.size() > 1 && onOffObjs[1]) onOffObjs[1]->SetActive(!on);
}

void TapAreaControl::Init(int initial) {
  for (size_t i = 0; i < tabElements.size(); ++i)
    if (tabElements[i]) tabElements[i]->Init(static_cast<int>(i));
  SetIndex(initial);
}

// A value that matches no tab switches them all off.
void TapAreaControl::SetIndex(int value) {
  idx_ = value;
  for (auto* t : tabElements)
    if (t) t->Active(t->Index == value);
}

void TapAreaControl::OnClickTap(engine::GameObject* pressed) {
  engine::GameObject* parent = pressed ? pressed->parent() : nullptr;
  TapElements* tab = parent ? parent->GetComponent<TapElements>() : nullptr;
  // Falls back to the pressed item itself when its parent is no tab.
  if (!tab && pressed) tab = pressed->GetComponent<TapElements>();
  if (!tab) return;
  SetIndex(tab->Index);
  if (auto* hub = MainSceneHandler::Instance()) hub->SetChangePage(tab->Index);
}

void TapAreaControl::Update() {
  tick += world().clock().deltaTime();
  // Truncation limits the warning check to once a second: going from 0.98 to 1.01 changes 0 to 1
  // and triggers it.
  const int whole = static_cast<int>(tick);
  if (whole == prevTick) return;
  prevTick = whole;
  if (warningObj) warningObj->SetActive(EventButtons::ActiveBlinkCount() > 0);
}
