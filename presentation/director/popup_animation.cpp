/*
 * Slides a pop-up's body between an off-screen point and its resting place, by callback or as a
 * routine that can be waited on. Awake resolves the parts by name, then measures the view and
 * records the resting position, and the slides rely on both values. AnimateShow and AnimateClose
 * each build one sequence under the instance id, ending in a callback; the Co versions wrap them
 * and poll a flag together with Sliding.
 */
#include "presentation/director/popup_animation.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/shortcuts.h"
#include "foundation/runtime/task_manager.h"

using engine::Vector3;

namespace {

engine::GameObject* ChildNamed(engine::GameObject* root, const std::string& name) {
  if (name.empty()) return nullptr;
  // Only direct children are compared, and the first match wins.
  for (engine::Transform* t : root->transform().children())
    if (t->gameObject()->name() == name) return t->gameObject();
  return nullptr;
}

}  // namespace

void PopupAnimation::ResolveNames() {
  engine::GameObject* root = gameObject();
  if (!cam)
    if (engine::GameObject* c = ChildNamed(root, camName)) cam = c->GetComponent<engine::Camera>();
  if (!bg) bg = ChildNamed(root, bgName);
  // An assigned target is kept, and an empty name means there is nothing to look for or create.
  if (target || targetName.empty()) return;
  target = ChildNamed(root, targetName);
  if (target || !gatherBody) return;
  engine::GameObject* body = world().CreateGameObject(targetName, root);
  // Works on a copy of the child list, because SetParent takes children out of the root while the
  // loop runs. The new body is already among them and must be skipped.
  const std::vector<engine::Transform*> parts(root->transform().children().begin(), root->transform().children().end());
  for (engine::Transform* t : parts) {
    engine::GameObject* part = t->gameObject();
    if (part == body || part->name() == camName || part->name() == "curtain" || (bg && part == bg.Get())) continue;
    part->transform().SetParent(&body->transform(), false);
  }
  target = body;
}

void PopupAnimation::Awake() {
  ResolveNames();
  screenSize = GetScreenSize();
  // Read after ResolveNames, which may have just found or created the target.
  if (target) originalPos = target->transform().localPosition;
}

std::pair<float, float> PopupAnimation::GetScreenSize() {
  engine::Camera* c = cam.Get();
  if (!c) return {0, 0};
  const Vector3 a = c->ViewportToWorldPoint({0, 0, c->nearClipPlane});
  const Vector3 b = c->ViewportToWorldPoint({1, 1, c->nearClipPlane});
  return {b.x - a.x, b.y - a.y};
}

Vector3 PopupAnimation::GetRandomDestination() {
  const int i = engine::Random::Range(0, static_cast<int>(directions.size()));
  // For a view 6 wide and 10 high, entry 0 gives (0, 10, 0) and entry 3 gives (6, 0, 0).
  return directions[static_cast<size_t>(i)] * (i < 2 ? screenSize.second : screenSize.first);
}

// The height serves all four sides, left and right included.
Vector3 PopupAnimation::Offset(DIRECTION d, bool closing) {
  const float h = screenSize.second;
  // The sign lets a direction name the way of travel in both cases. With h = 10, showing UP starts
  // at y = -10 and rises, while closing UP ends at y = +10. RANDOM ignores the sign.
  const float sign = closing ? -1.0f : 1.0f;
  switch (d) {
    case DIRECTION::UP: return Vector3{0, -h, 0} * sign;
    case DIRECTION::DOWN: return Vector3{0, h, 0} * sign;
    case DIRECTION::LEFT: return Vector3{h, 0, 0} * sign;
    case DIRECTION::RIGHT: return Vector3{-h, 0, 0} * sign;
    case DIRECTION::RANDOM: return GetRandomDestination();
    default: return {};
  }
}

void PopupAnimation::AnimateShow(std::function<void()> onComplete) {
  if (bg) bg->SetActive(true);
  auto& tweens = engine::TweenEngine::Get();
  // The old slide has to be killed before the body is put back, or it would go on moving it.
  tweens.Kill(GetInstanceID());
  engine::GameObject* body = target.Get();
  if (body) body->transform().localPosition = originalPos;
  auto seq = tweens.Sequence();
  seq->SetId(GetInstanceID());
  // NONE falls outside this range. The sequence then holds just the callback, so onComplete is
  // still reached without a slide.
  const bool moves = showDirection >= DIRECTION::UP && showDirection <= DIRECTION::RANDOM;
  if (moves && body) {
    // The start is a local position in its own right, not an offset from the resting place.
    body->transform().localPosition = Offset(showDirection, false);
    auto move = engine::Tweens::LocalMove(body->transform(), originalPos, showDuration);
    // With the default 0.7 s the last argument is 0.7 * 0.625 = 0.4375.
    move->SetEase(showEase, 0.8f, showDuration * timeAdjustment);
    seq->Append(move);
  }
  seq->AppendCallback([self = engine::Ref<PopupAnimation>(this), onComplete] {
    PopupAnimation* me = self.Get();
    engine::GameObject* b = me ? me->target.Get() : nullptr;
    const float diagonal = me ? std::sqrt(me->screenSize.first * me->screenSize.first +
                                          me->screenSize.second * me->screenSize.second)
                              : 0;
    // The body counts as arrived within a tenth of the view's diagonal: in a 6 by 8 view, within 1
    // unit. If the component or its body is gone, the distance is not checked and onComplete runs
    // directly.
    if (b && (b->transform().localPosition - me->originalPos).magnitude() > 0.1f * diagonal) {
      engine::Log::Info("FIXME : PopupAnimation Wait 2 frame");
      // Keeps Sliding true through the two extra frames, when the sequence may no longer be
      // playing, so CoShowAnimation does not end before onComplete has run.
      me->finishing_ = true;
      ZarnPlatform::Core::TaskManager::DoNextFrame([self, onComplete] {
        if (PopupAnimation* m = self.Get()) m->finishing_ = false;
        if (onComplete) onComplete();
      }, 2);
    } else if (onComplete) {
      onComplete();
    }
  });
}

void PopupAnimation::AnimateClose(std::function<void()> onComplete) {
  if (bg) bg->SetActive(false);
  auto& tweens = engine::TweenEngine::Get();
  tweens.Kill(GetInstanceID());
  auto seq = tweens.Sequence();
  seq->SetId(GetInstanceID());
  const bool moves = closeDirection >= DIRECTION::UP && closeDirection <= DIRECTION::RANDOM;
  if (engine::GameObject* body = target.Get(); moves && body) {
    // The slide starts from wherever the body is now, so closing halfway through a show does not
    // jump. The body stays at the far point until AnimateShow resets it.
    auto move = engine::Tweens::LocalMove(body->transform(), Offset(closeDirection, true), closeDuration);
    move->SetEase(closeEase, 0.8f, closeDuration * (1 + timeAdjustment));
    seq->Append(move);
  }
  seq->AppendCallback([onComplete] {
    if (onComplete) onComplete();
  });
}

// A slide that ends without its callbacks (killed by the next slide, or completed by a scene
// switch) ends the wait as well: the director's pop-up routines wait on these.
bool PopupAnimation::Sliding() const {
  return finishing_ || engine::TweenEngine::Get().IsPlaying(GetInstanceID());
}

engine::Routine PopupAnimation::CoShowAnimation() {
  // The flag is shared because the callback may outlive this routine's frame, or be dropped
  // without ever setting it.
  auto done = std::make_shared<bool>(false);
  AnimateShow([done] { *done = true; });
  while (!*done && Sliding()) co_yield nullptr;
}

engine::Routine PopupAnimation::CoHideAnimation() {
  auto done = std::make_shared<bool>(false);
  AnimateClose([done] { *done = true; });
  while (!*done && Sliding()) co_yield nullptr;
}
