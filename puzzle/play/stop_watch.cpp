/*
 * Counts down in a coroutine that rereads the clock on each pass instead of adding up its waits,
 * so late frames cause no drift. Set only stores the target and the callback; Go starts the
 * routine, replacing one already under way.
 */
#include "puzzle/play/stop_watch.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"

void StopWatch::Awake() {
  if (!label) label = gameObject()->GetComponent<engine::TextMesh>();
}

void StopWatch::Set(foundation::DateTime target, std::function<void()> end) {
  targetTime = target;
  onEnd = std::move(end);
}

void StopWatch::Go() {
  StopCoroutine(timer_);
  timer_ = StartCoroutine(CoTimer(), "timer");
  isGoing = true;
}

void StopWatch::Stop() {
  StopCoroutine(timer_);
  timer_ = {};
  isGoing = false;
}

std::string StopWatch::Text(foundation::TimeSpan remaining) {
  if (remaining.ticks <= 0) return "00:00:00";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", remaining.Hours(), remaining.Minutes(), remaining.Seconds());
  return text;
}

engine::Routine StopWatch::CoTimer() {
  foundation::TimeSpan remaining{0};
  for (;;) {
    // Tests the value of the previous pass, so the first pass never ends the routine. A target 2.5
    // s away reads -0.5 s on the fourth pass and calls onEnd on the fifth, about 4 s after Go.
    if (remaining.ticks < 0) {
      // Stop ends this routine: the callback runs first, as the last thing it does.
      if (onEnd) onEnd();
      Stop();
      co_return;
    }
    if (!gameObject()->activeInHierarchy()) co_return;
    remaining = targetTime - foundation::DateTime::Now();
    if (label) label->text = Text(remaining);
    co_yield engine::WaitForSeconds{1};
  }
}
