/*
 * Implements small visual effects in two ways: coroutines that advance a blend factor by a fixed
 * step each frame, and tweens that the engine runs. Sprite lookup, tinting and pulsing are shared
 * helpers, so the effects work on both toolkit and plain sprites. Components that can be restarted
 * keep a coroutine handle or use the object's name as a tween id, through which the previous run
 * is found and stopped. Rotations are plain per-frame updates.
 */
#include "puzzle/effects/effects.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"
#include "engine/tween/shortcuts.h"
#include "foundation/runtime/debugger.h"
#include "presentation/spritekit/scene_object_ext2.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/common_data.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {

engine::Color LerpColor(engine::Color a, engine::Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::SpriteRenderer* SpriteOf(engine::GameObject* go) {
  return go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Toolkit sprites rebuild their mesh colours; plain sprites take the colour as it is.
void Tint(engine::SpriteRenderer* s, engine::Color c) {
  // A null sprite fails both tests and is ignored.
  if (auto* kit = dynamic_cast<engine::SpriteKitSprite*>(s)) kit->SetColor(c);
  else if (s) s->color = c;
}

// Kills the running sequence of the object's name and starts a pulse to (x, y, 1) and back.
void Pulse(engine::Component& c, float x, float y, float delay, int loops) {
  auto& tweens = engine::TweenEngine::Get();
  // Jump uses the object's name as its id too, so a pulse and a jump on one object replace each
  // other.
  tweens.Kill(c.name());
  auto up = engine::Tweens::Scale(c.transform(), {x, y, 1}, delay);
  up->SetEase(engine::Ease::OutSine);
  auto down = engine::Tweens::Scale(c.transform(), {1, 1, 1}, delay);
  down->SetEase(engine::Ease::OutSine);
  auto seq = tweens.Sequence();
  seq->SetId(c.name());
  // Each loop lasts twice the delay: at 0.5 the scale rises until 0.5 s and is back at 1 s, so two
  // loops take 2 s.
  seq->Insert(0, up);
  seq->Insert(delay, down);
  seq->SetLoops(loops);
  seq->SetLink(c.gameObject());
}

void StopPulse(engine::Component& c) {
  engine::TweenEngine::Get().Kill(c.name());
  // Killing leaves the scale wherever the pulse had brought it, hence the explicit return to 1,
  // which is taken as the rest scale.
  c.transform().localScale = {1, 1, 1};
}

}  // namespace

// ---- Effect ----

float Effect::StepOf(float dur) {
  // A duration of 0.5 gives 1/30, about 30 steps. Zero divides to infinity, which counts as
  // positive and finishes in the first step; a negative duration falls back to 0.01, about 100
  // steps.
  const float step = (1.0f / 60) / dur;
  return step > 0 ? step : 0.01f;
}

void Effect::FadeIn(engine::GameObject* go, float dur) {
  // Both fades write white with a changing alpha, so any tint the sprite had is replaced.
  coFadeIn = StartCoroutine(CoChange(go, dur, {1, 1, 1, 0}, {1, 1, 1, 1}, false), "FadeIn");
}

void Effect::FadeOut(engine::GameObject* go, float dur) {
  coFadeOut = StartCoroutine(CoChange(go, dur, {1, 1, 1, 1}, {1, 1, 1, 0}, false), "FadeOut");
}

void Effect::ChangeColor(engine::GameObject* go, float dur, engine::Color color) {
  // The empty start colour is only a filler; the routine overwrites it with the sprite's own.
  coChangeColor = StartCoroutine(CoChange(go, dur, {}, color, true), "ChangeColor");
}

// Colours stay as the last step left them.
void Effect::StopAll() {
  for (auto* c : {&coFadeIn, &coFadeOut, &coChangeColor}) StopCoroutine(*c);
}

engine::Routine Effect::CoChange(engine::GameObject* go, float dur, engine::Color from, engine::Color to,
                                 bool fromSprite) {
  // The object may be destroyed between frames, so it is held through a reference that is tested
  // before each tint.
  engine::Ref<engine::GameObject> target(go);
  if (fromSprite)
    if (auto* s = SpriteOf(go)) from = s->color;
  const float step = StepOf(dur);
  float factor = 0;
  while (factor < 1) {
    // Stepping before blending makes the first frame show a change already, and the cap at 1 makes
    // the last one land exactly on the target colour.
    factor += step;
    if (!target) co_return;
    Tint(SpriteOf(target.Get()), LerpColor(from, to, std::min(factor, 1.0f)));
    co_yield engine::WaitForEndOfFrame{};
  }
}

// ---- Gauge ----

namespace {

engine::Vector2 BarSize(engine::GameObject* go) {
  // The sliced sprite is tried first because its bar size is in dimensions, not in the renderer's
  // size.
  if (auto* sliced = go->GetComponent<engine::SpriteKitSlicedSprite>()) return sliced->dimensions;
  if (auto* s = go->GetComponent<engine::SpriteRenderer>()) return {s->size.x, s->size.y};
  return {};
}

void SetBarSize(engine::GameObject* go, engine::Vector2 size) {
  if (auto* sliced = go->GetComponent<engine::SpriteKitSlicedSprite>()) {
    sliced->dimensions = size;
    // New dimensions show only after the mesh is rebuilt.
    sliced->ForceBuild();
  } else if (auto* s = go->GetComponent<engine::SpriteRenderer>()) {
    s->size = {size.x, size.y, s->size.z};
  }
}

}  // namespace

float Gauge::WidthOf(int target) const {
  // The casts avoid integer division, which would turn 1 of 4 into 0. With widths 10 to 110 and
  // max 4, target 1 gives 10 + 100 * 0.25 = 35. max must not be 0.
  return minDimension + (maxDimension - minDimension) * static_cast<float>(target) / static_cast<float>(max);
}

void Gauge::Set(int target) {
  Debugger::Assert(0 <= target && target <= max, "Gauge target number is invalid!");
  SetBarSize(gameObject(), {WidthOf(target), BarSize(gameObject()).y});
}

void Gauge::ChangeTo(int target) {
  Debugger::Assert(0 <= target && target <= max, "Gauge target number is invalid!");
  // The old slide stops before the width is read, so the new one starts from where the bar stands
  // and the two never compete.
  StopCoroutine(coChange_);
  const engine::Vector2 from = BarSize(gameObject());
  coChange_ = StartCoroutine(CoChange(from, {WidthOf(target), from.y}), "ChangeTo");
}

engine::Routine Gauge::CoChange(engine::Vector2 from, engine::Vector2 to) {
  const float step = 1.0f / (60 * dur);
  float progress = 0;
  bool raised = false;
  while (progress < 1) {
    progress += step;
    const float t = std::min(progress, 1.0f);
    SetBarSize(gameObject(), {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    // Compares the uncapped progress after the bar was resized: a timing of 0 fires in the first
    // frame, 1 in the last.
    if (!raised && progress >= onChangeTiming) {
      raised = true;
      if (onChange) onChange();
    }
    co_yield nullptr;
  }
}

// ---- Highlighting ----

void Highlighting::Show(Tile* tile) {
  if (isShowing || !tile) return;
  const engine::Vector3 at = tile->transform().position();
  // The fixed z is the one Circle::FollowMouse uses.
  transform().SetPosition({at.x, at.y, -11.5f});
  const int color = tile->ColorIdx();
  if (color < 0 || color >= CommonData::ColorCount) return;
  StopCoroutine(highlight_);
  engine::Color start = CommonData::tileColor()[color], end = start;
  start.a = startColorTransparent;
  // Only alpha differs between the two colours, so the ring fades without changing hue.
  end.a = 0;
  highlight_ = StartCoroutine(CoHighlight(start, end), "highlight");
}

void Highlighting::Hide() { StopCoroutine(highlight_); }

engine::Routine Highlighting::CoHighlight(engine::Color start, engine::Color end) {
  isShowing = true;
  float t = 0;
  while (t < 1) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    const float s = startScale + (endScale - startScale) * k;
    transform().localScale = {s, s, s};
    if (engine::SpriteRenderer* ring = SpriteOf(gameObject())) {
      // lossyScale is read after localScale was set, so half is the ring's world half-height at
      // this frame's scale.
      const float half = ring->size.y * transform().lossyScale().y / 2;
      const float room = ceiling - transform().position().y;
      if (half > room) {
        // Shrinks the ring until its top edge meets the ceiling: scale 1.5, half 1.2 and room 0.6
        // give 0.75. A centre above the ceiling gives 0 instead of a negative scale.
        const float fit = std::max(0.0f, s * room / half);
        transform().localScale = {fit, fit, fit};
      }
    }
    Tint(SpriteOf(gameObject()), LerpColor(start, end, k));
    t += speed;
    co_yield engine::WaitForEndOfFrame{};
  }
  // The loop ends before the blend reaches 1, so without this a faint ring would remain.
  Tint(SpriteOf(gameObject()), end);
  isShowing = false;
}

// ---- ScaleUpDown, Breath ----

void ScaleUpDown::Show() { Pulse(*this, xScale, yScale, delay, loopCount); }
void ScaleUpDown::Stop() { StopPulse(*this); }
// With the default delay of 1, 30 loops last a minute.
void Breath::Show() { Pulse(*this, xScale, yScale, delay, 30); }
void Breath::Stop() { StopPulse(*this); }

// ---- ButtonScaleUp ----

void ButtonScaleUp::Awake() {
  // Taken once, before any press can change the scale; every later reset and release returns to
  // it.
  onOrgScale = transform().localScale;
  if (!uiItem) uiItem = gameObject()->GetComponent<engine::SpriteKitUIItem>();
}

void ButtonScaleUp::OnEnable() {
  if (uiItem) {
    // Keyed by this component so that OnDisable can remove exactly these handlers, which capture
    // this.
    uiItem->OnDown.Add(this, [this](engine::SpriteKitUIItem*) { OnPress(); });
    uiItem->OnRelease.Add(this, [this](engine::SpriteKitUIItem*) { OnRelease(); });
  }
  // Undoes a press that was cut short when the object was disabled.
  transform().localScale = onOrgScale;
}

void ButtonScaleUp::OnDisable() {
  if (!uiItem) return;
  uiItem->OnDown.Remove(this);
  uiItem->OnRelease.Remove(this);
}

void ButtonScaleUp::OnPress() {
  // Restarts from rest so that quick presses do not add up. The tween then acts on the item's
  // transform, which may belong to another object.
  transform().localScale = onOrgScale;
  if (!uiItem) return;
  engine::Tweens::Scale(uiItem->transform(), onUpScale, tweenDuration)->SetEase(engine::Ease::Linear);
}

void ButtonScaleUp::OnRelease() {
  if (!uiItem) return;
  engine::Tweens::Scale(uiItem->transform(), onOrgScale, tweenDuration)->SetEase(engine::Ease::Linear);
}

// ---- Blink, Rotate, ShineRotate ----

void Blink::Start() { OmbCommon::SceneObjectExt2::Blink(gameObject(), blinkfreq); }

void Rotate::Update() {
  angle += speed;
  // The excess is dropped: at speed 10 the angle reaches 360 after 36 frames and the next one sets
  // it to 0.
  if (angle > 360) angle = 0;
  transform().localRotationZ = angle;
}

void ShineRotate::Update() {
  const float dt = world().clock().deltaTime();
  engine::Transform& t = transform();
  // Scaled by frame time, unlike Rotate: 90 degrees a second over 0.5 s adds 45 at any frame rate.
  t.localRotationX += xSpeed * dt;
  t.localRotationY += ySpeed * dt;
  t.localRotationZ += zSpeed * dt;
}
