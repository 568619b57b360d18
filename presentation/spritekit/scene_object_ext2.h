#pragma once
// One-call tweens on a scene object: colour changes and fades of its coloured part (a toolkit
// sprite, else a toolkit text mesh, else its renderer's material colour), blinking, pop-in and
// pop-out, spins and shakes, slides and a bounce. To complete something jumps every running
// tween bound to it to its end without callbacks.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"
#include "engine/tween/tween.h"

namespace OmbCommon {

class SceneObjectExt2 {
 public:
  using Callback = std::function<void()>;
  using Go = engine::GameObject*;

  // The toolkit sprite, else the toolkit text mesh, else the renderer when its shared material
  // has "_Color" (none otherwise; "FindColoredObject Fail : <name>" when the material lacks it).
  static engine::Component* FindColoredObject(Go go);

  static engine::TweenPtr ChangeColor(Go go, engine::SpriteKitSprite* sprite, engine::Color to, float duration,
                                      Callback onComplete = {});
  static engine::TweenPtr ChangeColor(Go go, engine::SpriteKitTextMesh* text, engine::Color to, float duration,
                                      Callback onComplete = {});
  static engine::TweenPtr ChangeColor(Go go, engine::Renderer* renderer, engine::Color to, float duration,
                                      Callback onComplete = {});
  static engine::TweenPtr ChangeColor(Go go, float duration, engine::Color to, Callback onComplete = {});
  static engine::TweenPtr FadeIn(Go go, float duration, float alpha = 1, Callback onComplete = {});
  static engine::TweenPtr FadeOut(Go go, float duration, bool deactivate = true, Callback onComplete = {});
  static engine::TweenPtr FadeInRecursively(Go go, float duration, float alpha = 1, Callback onComplete = {});
  static engine::TweenPtr FadeOutRecursively(Go go, float duration, bool deactivate = true, Callback onComplete = {});
  static engine::TweenPtr Blink(Go go, float frequency);
  static engine::TweenPtr Blink2(Go go, int count, float period, float maxAlpha);
  static bool StopBlink(Go go);

  static engine::TweenPtr Round(Go go, int count, float duration, bool clockwise);
  static engine::TweenPtr RoundX(Go go, float angle, float duration, bool clockwise);
  static engine::TweenPtr RoundY(Go go, float angle, float duration, bool clockwise);
  static engine::TweenPtr Rotate(Go go, float angle, float duration);
  static engine::TweenPtr RotateY(Go go, float angle, float duration);
  static engine::TweenPtr ShakeRot(Go go, float duration, float angle);
  static engine::TweenPtr Shake(Go go, float duration, engine::Vector2 offset);
  static void PopRotate(Go go);
  static engine::TweenPtr Popup(Go go, float duration);
  static engine::TweenPtr Popout(Go go, float duration, bool deactivate = true);
  static engine::TweenPtr PopupFadeIn(Go go, float duration);
  static engine::TweenPtr PopupFadeOut(Go go, float duration, bool deactivate = true);
  // An empty id leaves the tween without one.
  static engine::TweenPtr Bounce(Go go, float offsetY, int count, float period, const std::string& id = {});

  static engine::TweenPtr Slide(Go go, engine::Vector3 offset, float duration, engine::Ease ease = engine::kDefaultEase,
                                float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr Slide2(Go go, engine::Vector2 offset, float duration, engine::Ease ease = engine::kDefaultEase,
                                 float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideLocal(Go go, engine::Vector3 offset, float duration,
                                     engine::Ease ease = engine::kDefaultEase, float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideLocal2(Go go, engine::Vector2 offset, float duration,
                                      engine::Ease ease = engine::kDefaultEase, float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideLocalAbs(Go go, engine::Vector3 position, float duration,
                                        engine::Ease ease = engine::kDefaultEase,
                                        float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideX(Go go, float distance, float duration, engine::Ease ease = engine::kDefaultEase,
                                 float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideY(Go go, float distance, float duration, engine::Ease ease = engine::kDefaultEase,
                                 float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideXAbs(Go go, float x, float duration, engine::Ease ease = engine::kDefaultEase,
                                    float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideYAbs(Go go, float y, float duration, engine::Ease ease = engine::kDefaultEase,
                                    float easeParam = engine::kDefaultOvershoot);
  static engine::TweenPtr SlideXYElastic(Go go, float x, float y, float duration, float amplitude, float period);

  // Enables the renderer and activates the object.
  static void Activate(Go go);
  // With the flag deactivates the object, else disables its renderer (a warning without one);
  // then runs onComplete. Nothing for a missing object.
  static void Deactivate(Go go, bool deactivate, Callback onComplete = {});
  // Local y so that the renderer's bottom sits `pixelOffset` screen pixels above the main
  // camera's bottom edge.
  static void PositionFromBottom(Go go, float pixelOffset);

  // Every running tween bound to the object (its transform, its components or the object).
  static void Complete(Go go);
  static void Kill(Go go);
};

}  // namespace OmbCommon
