/*
 * Animates shadows and graphics below a control's target graphic. For shadows, the pointer
 * handlers update hovered and pressed and then start Down or Up routines, which re-read the two
 * flags each frame. Down runs while both flags are set and Up while they are not, so a change of
 * state ends one and lets the other take over. ButtonGraphics hooks into the button's own state
 * change instead. Both classes look up their parts once and keep the list.
 */
#include "presentation/widgets/button_effects.h"

#include <algorithm>

#include "engine/core/world.h"

namespace ZarnModule {

using engine::Shadow;
using engine::Vector2;

namespace {

template <class T>
std::vector<T*> OnTargetAndBelow(engine::Selectable* s) {
  // Without a selectable or a target graphic the list is empty, so the callers simply have nothing
  // to animate.
  engine::Graphic* target = s ? s->targetGraphic.Get() : nullptr;
  if (!target) return {};
  return target->gameObject()->GetComponentsInChildren<T>(false);
}

bool Contains(const std::vector<Shadow*>& list, Shadow* s) { return std::find(list.begin(), list.end(), s) != list.end(); }

void Erase(std::vector<Shadow*>& list, Shadow* s) { list.erase(std::remove(list.begin(), list.end(), s), list.end()); }

// Limiting t makes a long last frame land on the end value instead of passing it.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

engine::Selectable* SelectableEffectShadow::selectable() {
  if (!selectable_) selectable_ = gameObject()->GetComponent<engine::Selectable>();
  return selectable_.Get();
}

// The search runs once and even an empty result is kept. The list holds bare pointers, so the
// shadows must live as long as this component uses them.
const std::vector<Shadow*>& SelectableEffectShadow::shadows() {
  if (!found_) {
    shadows_ = OnTargetAndBelow<Shadow>(selectable());
    found_ = true;
  }
  return shadows_;
}

float SelectableEffectShadow::FadeDuration() {
  engine::Selectable* s = selectable();
  return s ? s->colors.fadeDuration : 0;
}

// Records the full offsets before any animation shrinks them; durations and end values are
// computed from these.
void SelectableEffectShadow::Awake() {
  for (Shadow* s : shadows()) baseDistances[s] = s->effectDistance;
}

// A routine that stopped before its Erase would leave its shadow listed and block new ones, so
// both lists are emptied and the offsets restored.
void SelectableEffectShadow::OnEnable() {
  downTweens.clear();
  upTweens.clear();
  if (found_)
    for (Shadow* s : shadows_) s->effectDistance = baseDistances[s];
}

void SelectableEffectShadow::Sink() {
  for (Shadow* s : shadows()) StartCoroutine(Down(s), "Down");
}

void SelectableEffectShadow::Rise() {
  for (Shadow* s : shadows()) StartCoroutine(Up(s), "Up");
}

void SelectableEffectShadow::OnPointerEnter(engine::PointerEventData&) {
  // Coming back with the button still held sinks the shadow again; plain hovering starts Down,
  // which ends at once because pressed is false.
  hovered = true;
  Sink();
}

void SelectableEffectShadow::OnPointerDown(engine::PointerEventData&) {
  pressed = true;
  Sink();
}

void SelectableEffectShadow::OnPointerUp(engine::PointerEventData&) {
  pressed = false;
  Rise();
}

void SelectableEffectShadow::OnPointerExit(engine::PointerEventData&) {
  hovered = false;
  Rise();
}

// Both animations run from the base (or from zero); only their duration follows how far the
// shadow already is, so one that starts half-way first jumps to its start value.
engine::Routine SelectableEffectShadow::Down(Shadow* shadow) {
  // One Down per shadow: a second start returns here, and the running one carries on.
  if (Contains(downTweens, shadow)) co_return;
  downTweens.push_back(shadow);
  const Vector2 base = baseDistances[shadow];
  const float baseLength = base.magnitude();
  // The time is proportional to the offset that is left: a base length of 10, now at 5, takes half
  // the fade duration. A zero base would divide by zero and gets 0.
  const float duration = baseLength > 0 ? shadow->effectDistance.magnitude() / baseLength * FadeDuration() : 0;
  float t = 0;
  for (;;) {
    const Vector2 d = shadow->effectDistance;
    if ((d.x <= 0 && d.y <= 0) || !(pressed && hovered)) break;
    t += world().clock().deltaTime();
    // A zero duration jumps to the end in a single step.
    const float k = duration > 0 ? t / duration : 1;
    shadow->effectDistance = {Lerp(base.x, 0, k), Lerp(base.y, 0, k)};
    co_yield nullptr;
  }
  Erase(downTweens, shadow);
}

engine::Routine SelectableEffectShadow::Up(Shadow* shadow) {
  if (Contains(upTweens, shadow)) co_return;
  upTweens.push_back(shadow);
  const Vector2 base = baseDistances[shadow];
  const float baseLength = base.magnitude();
  // Here the missing part counts: at 4 of 10 the way back takes 0.6 of the fade duration.
  const float duration =
      baseLength > 0 ? (baseLength - shadow->effectDistance.magnitude()) / baseLength * FadeDuration() : 0;
  float t = 0;
  for (;;) {
    const Vector2 d = shadow->effectDistance;
    if ((d.x >= base.x && d.y >= base.y) || (pressed && hovered)) break;
    t += world().clock().deltaTime();
    const float k = duration > 0 ? t / duration : 1;
    shadow->effectDistance = {Lerp(0, base.x, k), Lerp(0, base.y, k)};
    co_yield nullptr;
  }
  // Erased after the loop however it ended, so the next release can start again.
  Erase(upTweens, shadow);
}

const std::vector<engine::Graphic*>& ButtonGraphics::graphics() {
  if (!found_) {
    graphics_ = OnTargetAndBelow<engine::Graphic>(this);
    found_ = true;
  }
  return graphics_;
}

// The base class reacts first. The extra tint applies just to an active object using colour tint,
// and an instant change becomes a fade of 0 seconds.
void ButtonGraphics::DoStateTransition(SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  const engine::Color c = StateColor(state);
  if (!gameObject()->activeInHierarchy() || transition != Transition::ColorTint) return;
  for (engine::Graphic* g : graphics()) g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
}

}  // namespace ZarnModule
