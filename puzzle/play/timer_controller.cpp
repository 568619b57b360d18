/*
 * Counts down by subtracting frame time and mirrors the rest into a text and a gauge. Set loads a
 * time and leaves the timer idle; Run continues from the current Timer, so Stop followed by Run
 * resumes. The completion event belongs to the current world, so timers in it share their
 * subscribers.
 */
#include "puzzle/play/timer_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "presentation/director/scene.h"
#include "puzzle/play/setting_in_game_ui.h"
#include "puzzle/util/child_part.h"

void TimerController::Awake() {
  if (!txtTimer) txtTimer = puzzleutil::ChildPart<engine::TextMesh>(gameObject(), "txtTimer");
  if (!gageSpr) gageSpr = puzzleutil::ChildPart<engine::SpriteRenderer>(gameObject(), "gage");
}

const std::string& TimerController::text() const {
  static const std::string kNone;
  return txtTimer ? txtTimer->text : kNone;
}

void TimerController::Show(const std::string& text) {
  if (txtTimer) txtTimer->text = text;
}

void TimerController::Set(float initTimer) {
  Timer = MaxTimer = initTimer;
  Show(GetSecondedString(initTimer));
  state = TIMER_STATE::IDLE;
  SetPercent(1);
}

void TimerController::Run() {
  state = TIMER_STATE::RUN;
  Show(GetSecondedString(Timer));
}

void TimerController::SetPercent(float value) {
  percent_ = value;
  // Only the drawn width is clamped, percent_ keeps the raw value. Half the time gives 20 + 309.1
  // * 0.5 = 174.55.
  if (gageSpr) gageSpr->size = {20 + (329.1f - 20) * std::clamp(value, 0.0f, 1.0f), 35.4f, gageSpr->size.z};
}

std::string TimerController::GetSecondedString(float t) {
  // Fractions are cut off, not rounded: 59.9 shows as "00:59".
  const int minutes = static_cast<int>(t / 60);
  const int seconds = static_cast<int>(t) - minutes * 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

int TimerController::GetTimerTick(int width) {
  static constexpr int kSeconds[] = {45, 60, 75, 90, 120, 150, 180, 225, 270, 315, 375};
  return width >= 5 && width <= 15 ? kSeconds[width - 5] : 375;
}

void TimerController::Update() {
  if (state != TIMER_STATE::RUN || SettingInGameUI::active() || Scene::IsPopupOpen()) return;
  Timer -= engine::World::Current().clock().deltaTime();
  if (Timer > 0) {
    Show(GetSecondedString(Timer));
    SetPercent(Timer / MaxTimer);
    return;
  }
  Show("0");
  // Without subscribers the state stays RUN, so this check repeats on later frames and completion
  // fires once there is one.
  if (onTimerComplete().Empty()) return;
  onTimerComplete().Invoke();
  state = TIMER_STATE::IDLE;
}
