/*
 * Handles pointer input, press animation and impression reporting for the frames that hold
 * promotion tiles. Update reports the current tile if it may count as seen, then follows the press
 * from button down to button up, using a ray from the frame's camera. The manager receives the
 * resulting click and can veto a press while the row scrolls. The two concrete frames differ in
 * camera, in how they take a size and in when a tile counts as seen.
 */
#include "live/promotion/cross_promotion_frame.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/rect_transform.h"
#include "foundation/runtime/debugger.h"
#include "live/promotion/cross_promotion.h"
#include "live/promotion/cross_promotion_manager.h"

using engine::Input;
using engine::Vector3;

namespace {

struct LineupStatics {
  // A zero size means not measured yet; CountCornersVisibleFrom fills it in.
  engine::Rect screenBounds{0, 0, 0, 0};
};

constexpr float kElasticAmplitude = 1.2f;
constexpr float kElasticPeriod = 0.15f;

}  // namespace

// --- CrossPromotionFrame ------------------------------------------------------------------------

CrossPromotionManager* CrossPromotionFrame::Manager() { return CrossPromotionManager::Instance(); }

engine::BoxCollider* CrossPromotionFrame::boxCollider() {
  if (!collider_) collider_ = engine::Ref<engine::BoxCollider>(gameObject()->GetComponent<engine::BoxCollider>());
  return collider_.Get();
}

void CrossPromotionFrame::SetLocalScale(Vector3) {
  Ombrix::Diagnostics::Debugger::Assert(false, "CrossPromotionFrame.SetLocalScale(). You have to override this method");
}

void CrossPromotionFrame::OnCloned(const engine::CloneMap& map) {
  // References copied from the template are redirected to the clone's own parts. The tile is
  // dropped, as the manager assigns one when it shows the frame.
  rect = map.MapRef(rect);
  collider_ = map.MapRef(collider_);
  _curCP = nullptr;
}

void CrossPromotionFrame::Awake() {
  if (auto* box = boxCollider()) box->center = {0, 0, -2};
}

void CrossPromotionFrame::OnEnable() {
  // Tweens are found by object name, so frames need distinct names or they would stop each other's
  // animation.
  engine::TweenEngine::Get().Kill(engine::TweenId(gameObject()->name()));
  internalTweenInProgress = false;
  isPress = isMouseover = false;
}

void CrossPromotionFrame::Start() {
  if (!rect) rect = engine::Ref<engine::RectTransform>(gameObject()->GetComponent<engine::RectTransform>());
}

bool CrossPromotionFrame::PointerOver() const {
  engine::Camera* camera = cam();
  // The const cast is needed because boxCollider() stores the collider at first use.
  auto* self = const_cast<CrossPromotionFrame*>(this);
  auto* box = self->boxCollider();
  if (!camera || !box || !box->enabled()) return false;
  engine::RaycastHit hit;
  return engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), &hit) && hit.collider == box;
}

void CrossPromotionFrame::Update() {
  engine::Camera* camera = cam();
  if (!camera) return;
  if (CrossPromotion* tile = CurCP(); tile && !tile->isImpressed && CanImpress()) tile->Impress();
  auto* manager = Manager();
  if (Input::GetMouseButtonDown(0) && PointerOver()) {
    // A new press cancels a click still waiting from an earlier tap, so two quick taps lead to one
    // store visit.
    isPress = isMouseover = true;
    PressLook();
    if (manager) manager->StopOnClickCo();
  } else if (Input::GetMouseButtonUp(0)) {
    // The button may come up anywhere; a click needs both a press that began on this frame and a
    // pointer still over it.
    if (isPress) {
      ReleaseLook();
      if (PointerOver() && manager) manager->StartOnClickCo(CurCP());
    }
    isPress = isMouseover = false;
  } else if (isPress) {
    // A drag of the row ends the press here, so letting go afterwards opens nothing.
    if (manager && manager->scrollMoving) {
      isPress = isMouseover = false;
      ReleaseLook();
      return;
    }
    const bool over = PointerOver();
    // Leaving the frame only changes its look. The press stays alive, so coming back and letting
    // go still counts as a click.
    if (isMouseover && !over) ReleaseLook();
    else if (!isMouseover && over) PressLook();
    isMouseover = over;
  }
}

void CrossPromotionFrame::Look(Vector3 from, Vector3 to) {
  engine::Transform& t = transform();
  const engine::TweenId id(gameObject()->name());
  // Finish the earlier tween before writing the scale; otherwise it would go on changing it, and
  // its completion could clear the progress flag set below.
  engine::TweenEngine::Get().Complete(id);
  tweenTargetScale = to;
  if (tweenDuration <= 0) {
    t.localScale = to;
    return;
  }
  t.localScale = from;
  internalTweenInProgress = true;
  engine::Tweens::Scale(t, to, tweenDuration)
      ->SetEase(engine::Ease::OutElastic, kElasticAmplitude, kElasticPeriod)
      .SetId(id)
      .OnComplete([this] { internalTweenInProgress = false; });
}

void CrossPromotionFrame::PressLook() { Look(onUpScale, onDownScale); }

void CrossPromotionFrame::ReleaseLook() {
  // The release starts from the current scale, so a press that was still shrinking turns back
  // without a jump.
  if (tweenDuration <= 0) Look(onUpScale, onUpScale);
  else Look(transform().localScale, onUpScale);
}

void CrossPromotionFrame::RevokeClick() {
  // With the press cleared, the coming button-up no longer starts a click.
  isPress = isMouseover = false;
  ReleaseLook();
}

// --- CP_FrameRolling ----------------------------------------------------------------------------

engine::Camera* CP_FrameRolling::cam() const {
  auto* manager = Manager();
  return manager ? manager->cam_rolling.Get() : nullptr;
}

void CP_FrameRolling::SetLocalScale(Vector3 scale) {
  transform().localScale = scale;
  // The touch box is a tenth larger than the scale and the pressed look a tenth smaller: a scale
  // of 2 gives a box of 2.2 and a pressed scale of 1.8.
  if (auto* box = boxCollider()) box->size = scale * 1.1f;
  onUpScale = scale;
  onDownScale = scale * 0.9f;
}

// --- CP_FrameLineup -----------------------------------------------------------------------------

engine::Camera* CP_FrameLineup::cam() const {
  auto* manager = Manager();
  return manager ? manager->cam_lineup.Get() : nullptr;
}

void CP_FrameLineup::SetLocalScale(Vector3 scale) {
  // The manager may size a frame before its Start has run, so the rectangle is looked up here too.
  if (!rect) rect = engine::Ref<engine::RectTransform>(gameObject()->GetComponent<engine::RectTransform>());
  if (rect) rect->SetSizeDelta({scale.x, scale.y});
  if (auto* picture = gameObject()->GetComponent<engine::SpriteRenderer>()) picture->size = {scale.x, scale.y, 0};
  if (auto* box = boxCollider()) box->size = scale * 1.1f;
  // The size sits in the rectangle and not in the transform, so the press scales stay around 1.
  onUpScale = {1, 1, 1};
  onDownScale = {0.9f, 0.9f, 0.9f};
}

bool CP_FrameLineup::CanImpress() {
  engine::Camera* camera = cam();
  return rect && camera && IsFullyVisibleFrom(*rect, *camera);
}

engine::Rect& CP_FrameLineup::ScreenBounds() { return engine::World::Current().Service<LineupStatics>().screenBounds; }

int CP_FrameLineup::CountCornersVisibleFrom(const engine::RectTransform& rect, const engine::Camera& camera) {
  engine::Rect& bounds = ScreenBounds();
  if (bounds.width <= 0 || bounds.height <= 0)
    bounds = {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  int count = 0;
  for (const Vector3& corner : rect.GetWorldCorners()) {
    const Vector3 p = camera.WorldToScreenPoint(corner);
    // The edges count as inside: on a screen 1080 wide, a corner at exactly x = 1080 is visible.
    if (p.x >= bounds.x && p.x <= bounds.x + bounds.width && p.y >= bounds.y && p.y <= bounds.y + bounds.height) ++count;
  }
  return count;
}
