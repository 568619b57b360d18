/*
 * Slides the pause buttons between the panel's position and their laid-out places and answers taps
 * on them. Awake fills the button list, then Init records the places, and only then can the slide
 * move anything. Activate sets the open flag, shared across the world, and starts CoShow, which
 * shows, moves and hides the buttons. Leaving is only noted on the tap; CoShow carries it out at
 * its end.
 */
#include "puzzle/play/setting_in_game_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "metagame/director/director.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

// Null if any step of "bg/icon" or the renderer is missing; the caller then leaves that icon
// alone.
engine::SpriteRenderer* IconOf(engine::GameObject* button) {
  if (!button) return nullptr;
  engine::Transform* bg = button->transform().Find("bg");
  engine::Transform* icon = bg ? bg->Find("icon") : nullptr;
  return icon ? icon->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

void SettingInGameUI::Awake() {
  engine::GameObject* group = gameObject()->parent();
  if (!group) return;
  auto sibling = [group](const char* name) {
    engine::Transform* t = group->transform().Find(name);
    return t ? t->gameObject() : nullptr;
  };
  // The order matters, since InvalidateButtonUI takes the sound icon from index 0 and the music
  // icon from index 1.
  if (btns.empty())
    for (const char* name : {"btnSound", "btnMusic", "btnLeave"})
      if (auto* b = sibling(name)) btns.push_back(b);
  if (!curtain) curtain = sibling("settingCurtain");
}

void SettingInGameUI::OnDestroy() {
  // Another panel that holds the shared pointer keeps it.
  if (Instance() == this) Instance() = nullptr;
}

void SettingInGameUI::Init() {
  // After a close the buttons rest at the panel's position, so recording again then would lose
  // their laid-out places.
  if (init()) return;
  init() = true;
  if (!Instance()) Instance() = this;
  initPoses.assign(btns.size(), engine::Vector3{0, 0, 0});
  for (size_t i = 0; i < btns.size(); ++i)
    if (btns[i]) initPoses[i] = btns[i]->transform().localPosition;
}

void SettingInGameUI::OnClickAction() { Activate(!active(), false); }

void SettingInGameUI::Activate(bool open, bool skip) {
  // Returning before the flag changes keeps it in step with the animation that is still running.
  if (onAnimation) return;
  active() = open;
  StartCoroutine(CoShow(open, skip), "CoShow");
  engine::Vector3& p = transform().localPosition;
  p.z = open ? -18.0f : -4.02f;
}

engine::Routine SettingInGameUI::CoShow(bool open, bool skip) {
  if (open) {
    for (auto* b : btns)
      if (b) b->SetActive(true);
    InvalidateButtonUI();
    if (curtain) curtain->SetActive(true);
  }
  onAnimation = true;
  if (!skip) {
    float t = 0;
    while (t < 1) {
      // At three times the clock a slide takes a third of a second.
      t += engine::World::Current().clock().deltaTime() * 3;
      TweenButtons(open, t);
      co_yield nullptr;
    }
  }
  // Hidden only after the slide, so the buttons are seen moving back in.
  if (!open) {
    if (curtain) curtain->SetActive(false);
    for (auto* b : btns)
      if (b) b->SetActive(false);
  }
  // Sets the exact end pose; with skip this is the only placement made.
  TweenButtons(open, 1);
  onAnimation = false;
  if (reserveLeave) {
    // Cleared before leaving, so a later close does not leave again.
    reserveLeave = false;
    if (auto* scene = PlaySceneHandler::Instance()) scene->LeaveGame();
  }
}

void SettingInGameUI::TweenButtons(bool open, float t) {
  const engine::Vector3 p = transform().localPosition;
  // The factor is 1 at the laid-out place and 0 at the panel: closing at t = 0.25 gives 0.75. The
  // clamp absorbs the last frame's overshoot.
  const float f = std::clamp(open ? t : 1 - t, 0.0f, 1.0f);
  for (size_t i = 0; i < btns.size() && i < initPoses.size(); ++i) {
    if (!btns[i]) continue;
    const engine::Vector3 to = initPoses[i];
    btns[i]->transform().localPosition = {p.x + (to.x - p.x) * f, p.y + (to.y - p.y) * f, p.z + (to.z - p.z) * f};
  }
}

void SettingInGameUI::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& name = item->name();
  if (name == "btnSound") {
    OmbSoundHelper::SetEnableSFX(!OmbSoundHelper::EnableSFX());
    InvalidateButtonUI();
  } else if (name == "btnMusic") {
    const bool on = !OmbSoundHelper::EnableBGM();
    OmbSoundHelper::SetEnableBGM(on);
    Director::OnTurnBGM(on);
    InvalidateButtonUI();
  } else if (name == "btnLeave") {
    // Set before Activate because a skipped CoShow has no pause before it reads the flag. If a
    // slide is already running, Activate is dropped and that slide picks the flag up at its end.
    reserveLeave = true;
    Activate(false, true);
  }
}

void SettingInGameUI::InvalidateButtonUI() {
  if (auto* sfx = IconOf(btns.size() > 0 ? btns[0] : nullptr))
    sfx->spriteName = OmbSoundHelper::EnableSFX() ? "icn_sfx" : "icn_sfx_off";
  if (auto* music = IconOf(btns.size() > 1 ? btns[1] : nullptr))
    music->spriteName = OmbSoundHelper::EnableBGM() ? "icn_sound" : "icn_sound_off";
}
