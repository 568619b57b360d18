/*
 * Starts tweens on a scene object along two paths: colour changes on the one component that
 * carries its colour, and moves, turns and scalings on its transform. A colour call finds that
 * component, goes to the ChangeColor overload for its type and ends in a shared step that switches
 * the object on at the start and attaches the callback. Motion calls mainly complete what already
 * runs on the transform first, so that offsets and rest poses are read from a settled state. The
 * recursive fades and PopRotate use sequences whose id is the object's name, so objects with equal
 * names share it.
 */
#include "presentation/spritekit/scene_object_ext2.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tween/shortcuts.h"

namespace OmbCommon {

using engine::Color;
using engine::TweenEngine;
using engine::TweenPtr;
using engine::Vector3;
namespace Tw = engine::Tweens;

namespace {

constexpr const char* kColor = "_Color";

// The colour a part shows: a toolkit sprite's or text's own, or the renderer's material colour.
Color* ColorField(engine::Component* part) {
  // Sprite and text come before the renderer, as in FindColoredObject and ChangePart, so the
  // colour that is read and the colour that is tweened belong to the same component. A null part
  // fails each cast and gives null.
  if (auto* s = dynamic_cast<engine::SpriteKitSprite*>(part)) return &s->color;
  if (auto* t = dynamic_cast<engine::SpriteKitTextMesh*>(part)) return &t->color;
  if (auto* r = dynamic_cast<engine::Renderer*>(part)) return r->material() ? &r->material()->color() : nullptr;
  return nullptr;
}

// Routes to the overload for the part's real type; a null part gives null and onComplete is
// dropped. Nothing is completed here, so FadeOut and the blinks, which call it directly, settle or
// kill the running tweens themselves.
TweenPtr ChangePart(SceneObjectExt2::Go go, engine::Component* part, Color to, float duration,
                    SceneObjectExt2::Callback onComplete) {
  if (auto* s = dynamic_cast<engine::SpriteKitSprite*>(part))
    return SceneObjectExt2::ChangeColor(go, s, to, duration, std::move(onComplete));
  if (auto* t = dynamic_cast<engine::SpriteKitTextMesh*>(part))
    return SceneObjectExt2::ChangeColor(go, t, to, duration, std::move(onComplete));
  if (auto* r = dynamic_cast<engine::Renderer*>(part))
    return SceneObjectExt2::ChangeColor(go, r, to, duration, std::move(onComplete));
  return nullptr;
}

TweenPtr Colored(SceneObjectExt2::Go go, TweenPtr t, SceneObjectExt2::Callback onComplete) {
  // The object is switched on when the tween starts, not when it is built. The hook holds a Ref,
  // and Activate accepts null from it.
  t->OnStart([ref = engine::Ref<engine::GameObject>(go)] { SceneObjectExt2::Activate(ref.Get()); });
  if (onComplete) t->OnComplete(std::move(onComplete));
  return t;
}

// Lets Round and ShakeRot replace z alone while x and y keep their current values.
Vector3 Angles(const engine::Transform& t) { return {t.localRotationX, t.localRotationY, t.localRotationZ}; }

TweenPtr Eased(TweenPtr t, engine::Ease ease, float param) {
  t->SetEase(ease, param);
  return t;
}

}  // namespace

engine::Component* SceneObjectExt2::FindColoredObject(Go go) {
  if (!go) return nullptr;
  if (auto* s = go->GetComponent<engine::SpriteKitSprite>()) return s;
  if (auto* t = go->GetComponent<engine::SpriteKitTextMesh>()) return t;
  auto* r = go->GetComponent<engine::Renderer>();
  // A missing renderer or material is passed over quietly; only a material without the property is
  // logged.
  if (!r || !r->sharedMaterial) return nullptr;
  if (!r->sharedMaterial->HasProperty(kColor)) {
    engine::Log::Error("FindColoredObject Fail : " + go->name());
    return nullptr;
  }
  return r;
}

// The three overloads that take a component leave running tweens alone; the one that finds the
// component itself completes them first.
TweenPtr SceneObjectExt2::ChangeColor(Go go, engine::SpriteKitSprite* sprite, Color to, float duration,
                                      Callback onComplete) {
  return Colored(go, Tw::ColorOf(*sprite, sprite->color, to, duration), std::move(onComplete));
}

TweenPtr SceneObjectExt2::ChangeColor(Go go, engine::SpriteKitTextMesh* text, Color to, float duration,
                                      Callback onComplete) {
  return Colored(go, Tw::ColorOf(*text, text->color, to, duration), std::move(onComplete));
}

TweenPtr SceneObjectExt2::ChangeColor(Go go, engine::Renderer* renderer, Color to, float duration, Callback onComplete) {
  engine::Material* m = renderer->material();
  if (!m) return nullptr;
  // The material instance is kept by the tween, so a later swap of materials leaves it valid.
  auto keep = renderer->sharedMaterial;
  auto t = TweenEngine::Get().To<Color>([keep] { return keep->color(); }, [keep](Color c) { keep->color() = c; }, to,
                                        duration);
  // The tween is made of two lambdas and names no component by itself. Setting the renderer as
  // target lets Complete, Kill and StopBlink find it, since they look tweens up by component.
  t->SetTarget(renderer).SetLink(renderer);
  return Colored(go, t, std::move(onComplete));
}

// Returns null when the object has no coloured part, and onComplete then never runs.
TweenPtr SceneObjectExt2::ChangeColor(Go go, float duration, Color to, Callback onComplete) {
  Complete(go);
  return ChangePart(go, FindColoredObject(go), to, duration, std::move(onComplete));
}

// Alpha is set to 0 during the call, not at the tween's start, and the target copies red, green
// and blue from the current colour. A null object or one without a coloured part gives null.
TweenPtr SceneObjectExt2::FadeIn(Go go, float duration, float alpha, Callback onComplete) {
  engine::Component* part = FindColoredObject(go);
  Color* c = ColorField(part);
  if (!c) return nullptr;
  c->a = 0;
  Color to = *c;
  to.a = alpha;
  return ChangeColor(go, duration, to, std::move(onComplete));
}

TweenPtr SceneObjectExt2::FadeOut(Go go, float duration, bool deactivate, Callback onComplete) {
  // Completing comes before the colour is read, because the target is built from that colour. If a
  // change from white to red is halfway, it jumps to red first and the fade ends at transparent
  // red, not at transparent pink.
  Complete(go);
  Color* c = ColorField(FindColoredObject(go));
  if (!c) return nullptr;
  Color to = *c;
  to.a = 0;
  auto ref = engine::Ref<engine::GameObject>(go);
  // The callback is handed to Deactivate and not to the tween, so it runs after the object is
  // hidden, and not at all if the object is gone by then.
  return ChangePart(go, FindColoredObject(go), to, duration,
                    [ref, deactivate, onComplete] { Deactivate(ref.Get(), deactivate, onComplete); });
}

// All fades are inserted at time 0 and run side by side, with onComplete on the sequence so that
// it runs once. Children are reached through their renderers, and those without a usable colour
// are left out. The object must not be null, and the sequence is returned even when nothing could
// be faded.
TweenPtr SceneObjectExt2::FadeInRecursively(Go go, float duration, float alpha, Callback onComplete) {
  TweenEngine::Get().Complete(go->name());
  auto seq = TweenEngine::Get().Sequence();
  seq->SetId(go->name());
  if (onComplete) seq->OnComplete(std::move(onComplete));
  if (auto t = FadeIn(go, duration, alpha)) seq->Insert(0, t);
  for (auto* r : go->GetComponentsInChildren<engine::Renderer>())
    if (auto t = FadeIn(r->gameObject(), duration, alpha)) seq->Insert(0, t);
  return seq;
}

TweenPtr SceneObjectExt2::FadeOutRecursively(Go go, float duration, bool deactivate, Callback onComplete) {
  TweenEngine::Get().Complete(go->name());
  auto seq = TweenEngine::Get().Sequence();
  seq->SetId(go->name());
  auto ref = engine::Ref<engine::GameObject>(go);
  // Each inner fade hides its own object when it ends but carries no callback; the caller's
  // onComplete hangs on the sequence alone.
  seq->OnComplete([ref, deactivate, onComplete] { Deactivate(ref.Get(), deactivate, onComplete); });
  if (auto t = FadeOut(go, duration, deactivate)) seq->Insert(0, t);
  for (auto* r : go->GetComponentsInChildren<engine::Renderer>())
    if (auto t = FadeOut(r->gameObject(), duration, deactivate)) seq->Insert(0, t);
  return seq;
}

// Frequency counts full dark-to-bright-to-dark cycles, and each tween pass is half of one: 2 gives
// passes of 0.25 and a cycle of 0.5. A negative frequency only stops what is running. Kill covers
// the whole object, so moves and spins on it stop too.
TweenPtr SceneObjectExt2::Blink(Go go, float frequency) {
  Kill(go);
  if (frequency < 0) return nullptr;
  engine::Component* part = FindColoredObject(go);
  Color* c = ColorField(part);
  if (!c) return nullptr;
  c->a = 0;
  Color to = *c;
  to.a = 1;
  auto t = ChangePart(go, part, to, 1 / (2 * frequency), {});
  if (t) t->SetLoops(-1, engine::LoopType::Yoyo);
  return t;
}

// Each blink takes two passes, up and back. A count of 3 with a period of 0.5 gives 6 passes of
// 0.25, 1.5 in all, and the even number of passes leaves alpha at 0.
TweenPtr SceneObjectExt2::Blink2(Go go, int count, float period, float maxAlpha) {
  Kill(go);
  engine::Component* part = FindColoredObject(go);
  Color* c = ColorField(part);
  if (!c) return nullptr;
  c->a = 0;
  Color to = *c;
  to.a = maxAlpha;
  auto t = ChangePart(go, part, to, period / 2, {});
  if (t) t->SetLoops(2 * count, engine::LoopType::Yoyo);
  return t;
}

// Kills only the coloured part's tweens, so motion on the transform goes on. The colour becomes
// opaque white whatever tint it had before, even if nothing was blinking; false means there is no
// coloured part.
bool SceneObjectExt2::StopBlink(Go go) {
  engine::Component* part = FindColoredObject(go);
  Color* c = ColorField(part);
  if (!c) return false;
  TweenEngine::Get().Kill(part);
  *c = Color{1, 1, 1, 1};
  return true;
}

TweenPtr SceneObjectExt2::Round(Go go, int count, float duration, bool clockwise) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  Vector3 to = Angles(tr);
  // The z target is whole turns counted from zero, not added to the current z: 2 turns clockwise
  // give -720. Beyond360 is needed for a target of more than one turn.
  to.z = static_cast<float>(count) * (clockwise ? -360.0f : 360.0f);
  auto t = Tw::LocalRotate(tr, to, duration, Tw::RotateMode::Beyond360);
  t->SetEase(engine::Ease::Linear);
  // A negative duration also gives the loop count (-1 or less: forever).
  if (duration < 0) t->SetLoops(static_cast<int>(std::trunc(duration)));
  return t;
}

// The sign of the angle sets the direction. The turn is relative and an unfinished one is
// completed first, so two quick calls with 90 from rest end at 180. RoundY, Rotate and RotateY
// work the same way on their axes.
TweenPtr SceneObjectExt2::RoundX(Go go, float angle, float duration, bool) {
  TweenEngine::Get().Complete(&go->transform());
  return Tw::LocalRotate(go->transform(), {angle, 0, 0}, duration, Tw::RotateMode::Relative);
}

TweenPtr SceneObjectExt2::RoundY(Go go, float angle, float duration, bool) {
  TweenEngine::Get().Complete(&go->transform());
  return Tw::LocalRotate(go->transform(), {0, angle, 0}, duration, Tw::RotateMode::Relative);
}

TweenPtr SceneObjectExt2::Rotate(Go go, float angle, float duration) {
  TweenEngine::Get().Complete(&go->transform());
  return Tw::LocalRotate(go->transform(), {0, 0, angle}, duration, Tw::RotateMode::Relative);
}

TweenPtr SceneObjectExt2::RotateY(Go go, float angle, float duration) {
  TweenEngine::Get().Complete(&go->transform());
  return Tw::LocalRotate(go->transform(), {0, angle, 0}, duration, Tw::RotateMode::Relative);
}

// From() swaps the ends: the object jumps to the given z and springs back to the rotation it had.
// Completing first keeps a repeated shake from taking a half-swung pose as its rest.
TweenPtr SceneObjectExt2::ShakeRot(Go go, float duration, float angle) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  Vector3 from = Angles(tr);
  from.z = angle;
  auto t = Tw::LocalRotate(tr, from, duration, Tw::RotateMode::Beyond360);
  t->SetEase(engine::Ease::OutElastic, 0.1f, 0.15f).From();
  return t;
}

// The offset is used as angles about x and y, not as a distance. Relative together with From()
// starts at the current rotation plus the offset and ends at the current rotation.
TweenPtr SceneObjectExt2::Shake(Go go, float duration, engine::Vector2 offset) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  auto t = Tw::LocalRotate(tr, {offset.x, offset.y, 0}, duration, Tw::RotateMode::Relative);
  t->SetEase(engine::Ease::OutElastic, 0.1f, 0.15f).From();
  return t;
}

void SceneObjectExt2::PopRotate(Go go) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(go->name());
  // Read after the completion above, so a second call during a pop does not take the enlarged
  // scale as normal.
  const Vector3 start = tr.localScale;
  auto seq = TweenEngine::Get().Sequence();
  seq->SetId(go->name());
  seq->Append(Tw::Scale(tr, start * 1.2f, 0.2f));
  seq->Append(Round(go, 1, 1.0f, true));
  // Growing fills 0 to 0.2 and the spin 0.2 to 1.2; shrinking back starts at 1.3, after a pause of
  // 0.1, and ends at 1.5.
  seq->Insert(1.3f, Tw::Scale(tr, start, 0.2f));
}

// Grows from the current scale, so the object should be small beforehand, as Popout leaves it. The
// end is always scale 1, with OutBack overshooting it on the way.
TweenPtr SceneObjectExt2::Popup(Go go, float duration) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  auto t = Tw::Scale(tr, Vector3{1, 1, 1}, duration);
  t->SetEase(engine::Ease::OutBack).OnStart([ref = engine::Ref<engine::GameObject>(go)] { Activate(ref.Get()); });
  return t;
}

// The scale stays at 0 afterwards, so activating the object again is not enough to see it; Popup
// brings it back.
TweenPtr SceneObjectExt2::Popout(Go go, float duration, bool deactivate) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  auto t = Tw::Scale(tr, Vector3{0, 0, 0}, duration);
  t->SetEase(engine::Ease::InQuad).OnComplete(
      [ref = engine::Ref<engine::GameObject>(go), deactivate] { Deactivate(ref.Get(), deactivate); });
  return t;
}

// The scale starts at 2 and shrinks to the value found at the call. Only the scale tween is
// returned; the fade runs on its own.
TweenPtr SceneObjectExt2::PopupFadeIn(Go go, float duration) {
  FadeIn(go, duration, 1);
  auto t = Tw::Scale(go->transform(), Vector3{2, 2, 2}, duration);
  t->From();
  return t;
}

// The object is left at scale 2, and PopupFadeIn takes the scale it finds as its end.
TweenPtr SceneObjectExt2::PopupFadeOut(Go go, float duration, bool deactivate) {
  FadeOut(go, duration, deactivate);
  return Tw::Scale(go->transform(), Vector3{2, 2, 2}, duration);
}

TweenPtr SceneObjectExt2::Bounce(Go go, float offsetY, int count, float period, const std::string& id) {
  engine::Transform& tr = go->transform();
  TweenEngine::Get().Complete(&tr);
  // Taken after the completion, so a restarted bounce does not rise from mid-air. Each loop is one
  // trip up and back lasting a full period.
  const Vector3 p = tr.position();
  auto t = Tw::Path(tr, {p, p + Vector3{0, offsetY, 0}, p}, period, 10);
  t->SetEase(engine::Ease::OutBounce, 10).SetLoops(count);
  if (!id.empty()) t->SetId(id);
  return t;
}

// The offset is added to the place where an unfinished slide would have ended: two quick calls
// with x 1 land 2 away from the first start.
TweenPtr SceneObjectExt2::Slide(Go go, Vector3 offset, float duration, engine::Ease ease, float easeParam) {
  TweenEngine::Get().Complete(&go->transform());
  auto t = Tw::Move(go->transform(), offset, duration);
  t->SetRelative();
  return Eased(t, ease, easeParam);
}

TweenPtr SceneObjectExt2::Slide2(Go go, engine::Vector2 offset, float duration, engine::Ease ease, float easeParam) {
  return Slide(go, {offset.x, offset.y, 0}, duration, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideLocal(Go go, Vector3 offset, float duration, engine::Ease ease, float easeParam) {
  TweenEngine::Get().Complete(&go->transform());
  auto t = Tw::LocalMove(go->transform(), offset, duration);
  t->SetRelative();
  return Eased(t, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideLocal2(Go go, engine::Vector2 offset, float duration, engine::Ease ease,
                                      float easeParam) {
  return SlideLocal(go, {offset.x, offset.y, 0}, duration, ease, easeParam);
}

// The position is the destination itself, not an offset, hence no SetRelative here.
TweenPtr SceneObjectExt2::SlideLocalAbs(Go go, Vector3 position, float duration, engine::Ease ease, float easeParam) {
  TweenEngine::Get().Complete(&go->transform());
  return Eased(Tw::LocalMove(go->transform(), position, duration), ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideX(Go go, float distance, float duration, engine::Ease ease, float easeParam) {
  return SlideLocal(go, {distance, 0, 0}, duration, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideY(Go go, float distance, float duration, engine::Ease ease, float easeParam) {
  return SlideLocal(go, {0, distance, 0}, duration, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideXAbs(Go go, float x, float duration, engine::Ease ease, float easeParam) {
  const Vector3 w = go->transform().position();
  return SlideLocalAbs(go, {x, w.y, w.z}, duration, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideYAbs(Go go, float y, float duration, engine::Ease ease, float easeParam) {
  const Vector3 w = go->transform().position();
  return SlideLocalAbs(go, {w.x, y, w.z}, duration, ease, easeParam);
}

TweenPtr SceneObjectExt2::SlideXYElastic(Go go, float x, float y, float duration, float amplitude, float period) {
  auto t = SlideLocal(go, {x, y, 0}, duration);
  // Replaces the default ease that SlideLocal has just set; Eased passes one parameter and the
  // elastic ease takes two.
  t->SetEase(engine::Ease::OutElastic, amplitude, period);
  return t;
}

void SceneObjectExt2::Activate(Go go) {
  if (!go) return;
  // Both switches are restored because Deactivate may have used either one: the object's active
  // state or just its renderer.
  if (auto* r = go->GetComponent<engine::Renderer>()) r->SetEnabled(true);
  if (!go->activeSelf()) go->SetActive(true);
}

void SceneObjectExt2::Deactivate(Go go, bool deactivate, Callback onComplete) {
  if (!go) return;
  if (deactivate) {
    go->SetActive(false);
  } else if (auto* r = go->GetComponent<engine::Renderer>()) {
    r->SetEnabled(false);
  } else {
    engine::Log::Warning("Deactivate : no renderer on " + go->name());
  }
  // Runs after the hiding, so a callback may switch the object on again and that holds.
  if (onComplete) onComplete();
}

void SceneObjectExt2::PositionFromBottom(Go go, float pixelOffset) {
  engine::Camera* cam = engine::Camera::main();
  if (!go || !cam) return;
  auto* r = go->GetComponent<engine::Renderer>();
  const float half = r ? r->bounds().size.y / 2 : 0;
  // The view is 2 * size units high. With size 5, height 1000, a renderer 2 high and offset 100, y
  // is 1 - 5 + 1 = -3, which puts the bottom at -4, 1 above the edge at -5. This takes the
  // camera's y as 0 in the parent's space and the pivot as the renderer's middle; without a
  // renderer the pivot itself is placed.
  const float size = cam->orthographicSize;
  go->transform().localPosition.y =
      half - size + pixelOffset * 2 * size / static_cast<float>(engine::Screen::height());
}

// Tweens are bound to the component they act on, so the components are visited as well as the
// object. Sequences with the object's name as id are completed by that name instead.
void SceneObjectExt2::Complete(Go go) {
  if (!go) return;
  auto& tweens = TweenEngine::Get();
  tweens.Complete(go);
  for (auto& c : go->components()) tweens.Complete(c.get());
}

void SceneObjectExt2::Kill(Go go) {
  if (!go) return;
  auto& tweens = TweenEngine::Get();
  tweens.Kill(go);
  for (auto& c : go->components()) tweens.Kill(c.get());
}

}  // namespace OmbCommon
