/*
 * Places and scales scene objects to suit the camera's view. Banner anchors share one state per
 * world and move late: UpdatePosition starts a coroutine that calls Place a frame afterwards.
 * GUIAnchor2 works at once in Awake, storing the start-up position and scale, choosing a design
 * aspect and then running a horizontal and a vertical step, in that order because the second reads
 * the x left by the first. Stretcher decides in Start between resizing a sliced sprite and
 * scaling.
 */
#include "presentation/legacy_kit/anchors.h"

#include <algorithm>

#include "economy/ads/ad_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "presentation/legacy_kit/orientation_observer.h"
#include "presentation/spritekit/ombtool.h"
#include "presentation/widgets/scene_object_extension.h"

namespace {

using engine::Vector3;
using Debugger = Ombrix::Diagnostics::Debugger;

// The list holds plain pointers in enabling order; it stays valid because OnDisable takes an
// anchor out again.
struct BannerShared {
  bool useCheckBannerAnchorAutomatically = false;
  float checkPeriod = 1;
  engine::Ref<BannerAnchor> checkInstance;
  bool bannerActive = true;
  float checkerTick = 0;
  bool previousStatus = false;
  std::vector<BannerAnchor*> bannerAnchors;
};
BannerShared& B() { return engine::World::Current().Service<BannerShared>(); }

bool AdsRunning() { return AdManager::Instance() && AdManager::Instance()->Running(); }

}  // namespace

bool& BannerAnchor::useCheckBannerAnchorAutomatically() { return B().useCheckBannerAnchorAutomatically; }
float& BannerAnchor::checkPeriod() { return B().checkPeriod; }
engine::Ref<BannerAnchor>& BannerAnchor::checkInstance() { return B().checkInstance; }
float& BannerAnchor::checkerTick() { return B().checkerTick; }
bool& BannerAnchor::previousStatus() { return B().previousStatus; }
const std::vector<BannerAnchor*>& BannerAnchor::bannerAnchors() { return B().bannerAnchors; }
bool BannerAnchor::BannerActive() { return B().bannerActive; }

void BannerAnchor::SetBannerActive(bool value) {
  if (B().bannerActive == value) return;
  B().bannerActive = value;
  RearrangeBanners();
}

void BannerAnchor::RearrangeBanners() {
  // A copy: placing may enable or disable anchors.
  for (BannerAnchor* a : std::vector<BannerAnchor*>(B().bannerAnchors)) a->UpdatePosition();
}

void BannerAnchor::OnEnable() {
  auto& s = B();
  // The first anchor enabled while polling is on becomes the one that polls for all. It records
  // the present ad status, so that only a later change triggers a new placement.
  if (!s.checkInstance && s.useCheckBannerAnchorAutomatically) {
    s.checkInstance = this;
    s.previousStatus = AdsRunning();
  }
  // The key pairs this with a name; OnDisable must pass the same pair, or the handler would stay
  // registered with a captured this.
  OrientationObserver::onChange().Add({this, "BannerAnchor.UpdatePosition"},
                                      [this](engine::ScreenOrientation o) { UpdatePosition(o); });
  UpdatePosition();
  s.bannerAnchors.push_back(this);
}

void BannerAnchor::OnDisable() {
  OrientationObserver::onChange().Remove({this, "BannerAnchor.UpdatePosition"});
  auto& list = B().bannerAnchors;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BannerAnchor::Update() {
  auto& s = B();
  // Only the chosen anchor advances the shared timer; otherwise it would run faster with more
  // anchors enabled.
  if (s.checkInstance.Get() != this) return;
  s.checkerTick += world().clock().deltaTime();
  if (s.checkerTick < s.checkPeriod) return;
  if (AdsRunning() != s.previousStatus) {
    RearrangeBanners();
    s.previousStatus = AdsRunning();
  }
  // Subtracting the period instead of zeroing keeps the remainder: with a period of 1 s, a tick of
  // 1.25 leaves 0.25 towards the next check.
  s.checkerTick -= s.checkPeriod;
}

void BannerAnchor::UpdatePosition() { UpdatePosition(OrientationObserver::Orientation()); }

void BannerAnchor::UpdatePosition(engine::ScreenOrientation) {
  // The orientation argument is not used, since Place reads the camera afresh. An inactive or
  // disabled anchor is skipped here and gets placed when it is next enabled.
  if (isActiveAndEnabled()) StartCoroutine(PlaceNextFrame(), "UpdatePosition");
}

engine::Routine BannerAnchor::PlaceNextFrame() {
  co_yield nullptr;
  Place();
}

void BannerAnchor::Place() {
  using ZarnModule::SpriteKit::OmbTool;
  engine::Camera* camera = SceneObjectExtension::FindCameraForObject(gameObject());
  Debugger::Assert(camera != nullptr,
                   "BannerAnchor.UpdatePosition() Camera is null : Go[" + gameObject()->name() + "]");
  // Without a camera or a toolkit camera there is no screen bottom: the object stays.
  if (!camera) return;
  auto* kit = camera->gameObject()->GetComponent<engine::SpriteKitCamera>();
  if (!kit)
    return engine::Log::Error("BannerAnchor.UpdatePosition() no toolkit camera : Go[" + gameObject()->name() +
                              "]");
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  const float gap = OmbTool::ConvertMillimeterToWorldLength(camera, offsetMilli);
  // The banner counts as zero height while ads are not running, which leaves only the gap above
  // the screen's bottom.
  const float banner = ads->Running() ? OmbTool::ConvertPixelToWorldLength(
                                            camera, static_cast<float>(AdManager::GetBannerHeightInPixel()))
                                      : 0;
  const engine::Rect view = kit->ScreenExtents();
  // With a centred origin the bottom lies half the view below the camera; otherwise the view's own
  // y is used. Example: centred, height 10, camera at y 2, banner 1 and gap 0.5 give 2 - 5 + 1 +
  // 0.5 = -1.5.
  const float bottom =
      kit->SettingsRoot().origin == engine::SpriteKitCamera::Origin::Center ? -view.height / 2 : view.y;
  Vector3 p = transform().position();
  p.y = camera->transform().position().y + bottom + banner + gap;
  transform().SetPosition(p);
}

std::string GUIAnchor2::Range::ToString() const { return foundation::Format("min({0}), max({1})", min, max); }

void GUIAnchor2::Awake() {
  // Taken before the layout runs, because both steps compute positions from these stored values
  // and not from the moved object.
  position = transform().position();
  localScale = transform().localScale;
  RecalcLayout();
}

bool GUIAnchor2::IsPortrate() { return OrientationObserver::IsScreenPortrait(); }

void GUIAnchor2::RecalcLayout() {
  if (!viewCamera) {
    if ((anchor.left && anchor.right) || (anchor.top && anchor.bottom))
      engine::Log::Warning("Invalid Camera !!!");
    viewCamera = engine::Camera::main();
  }
  engine::Camera* cam = viewCamera.Get();
  if (!cam) return engine::Log::Error("GUIAnchor2.RecalcLayout no camera : Go[" + gameObject()->name() + "]");
  constexpr float kPortrait = 0.6666667f, kLandscape = 1.5f;
  if (engine::Application::isEditor())
    _aspect = cam->aspect() > 1 ? kLandscape : kPortrait;
  else
    _aspect = IsPortrate() ? kPortrait : kLandscape;
  float a = cam->aspect();
  // Turns the camera's aspect over when it disagrees with the design aspect about orientation:
  // 0.5625 against 1.5 becomes about 1.78.
  if ((a < 1 && _aspect > 1) || (a > 1 && _aspect < 1)) a = 1 / a;
  // The range excludes both its ends. With the default 0 to 2, an aspect of 1.8 is adapted, while
  // 2 or 2.2 leaves the object as laid out.
  if (a == _aspect || a <= range.min || a >= range.max) return;
  RecalcLayoutNormal(a);
  RecalcLayoutOrthgraphic(a);
}

void GUIAnchor2::RecalcLayoutNormal(float a) {
  engine::Camera* cam = viewCamera.Get();
  if (!cam) return;
  const float cx = cam->transform().position().x, s = cam->orthographicSize, k = rate;
  const Vector3 P = position;
  // Anchored to both sides, the distance from the camera's centre is scaled; anchored to one, the
  // object shifts by the change in half width. With rate 1, size 5, design 1.5 and aspect 1.8, the
  // half width goes from 7.5 to 9, so a left-anchored x of -6 becomes -7.5 and stays 1.5 from the
  // edge.
  if (anchor.left && anchor.right)
    transform().SetPosition({k * (P.x - cx) * a / _aspect + cx, P.y, P.z});
  else if (anchor.left)
    transform().SetPosition({P.x + k * s * (_aspect - a), P.y, P.z});
  else if (anchor.right)
    transform().SetPosition({P.x - k * s * (_aspect - a), P.y, P.z});
  const float f = k * a / _aspect;
  if (scale == eScaleType::ALL)
    transform().localScale = transform().localScale * f;
  else if (scale == eScaleType::HORIZON)
    transform().localScale = {localScale.x * f, localScale.y, localScale.z};
}

void GUIAnchor2::RecalcLayoutOrthgraphic(float a) {
  engine::Camera* cam = viewCamera.Get();
  // The vertical step applies only to views narrower than the design.
  if (!cam || a >= _aspect) return;
  const float cy = cam->transform().position().y, s = cam->orthographicSize, k = rate, f = _aspect / a - 1;
  const Vector3 P = position;
  // The horizontal step's x stays: an object anchored to a side and to the top or bottom moves
  // towards both.
  const float x = transform().position().x;
  // Works as if the half height had grown by _aspect / a. With rate 1, size 5, design 1.5 and
  // aspect 1.25, f is 0.2, so a top anchor rises by 1 and a bottom anchor sinks by 1.
  if (anchor.top && anchor.bottom)
    transform().SetPosition({x, k * _aspect * (P.y - cy) / a + cy, P.z});
  else if (anchor.top)
    transform().SetPosition({x, P.y + f * s * k, P.z});
  else if (anchor.bottom)
    transform().SetPosition({x, P.y - f * s * k, P.z});
  const float g = _aspect * k / a;
  // ORTH_ALL scales every axis by g, while ORTH_HORIZON changes only y.
  if (scale == eScaleType::ORTH_ALL)
    transform().localScale = transform().localScale * g;
  else if (scale == eScaleType::ORTH_HORIZON)
    transform().localScale = {localScale.x, localScale.y * g, localScale.z};
}

void Stretcher::Start() {
  if (!gameObject()->GetComponent<engine::Renderer>()) return;
  if (auto* sprite = GetDimensionObject())
    StretchDimensions(*sprite);
  else
    StretchScale();
}

engine::SpriteKitSlicedSprite* Stretcher::GetDimensionObject() const {
  return gameObject()->GetComponent<engine::SpriteKitSlicedSprite>();
}

void Stretcher::StretchScale() {
  auto* renderer = gameObject()->GetComponent<engine::Renderer>();
  if (!renderer) return;
  if (!cam) return engine::Log::Error("Stretcher.StretchScale no camera : Go[" + gameObject()->name() + "]");
  auto* sprite = gameObject()->GetComponent<engine::SpriteKitSprite>();
  // Both scales go back to 1 first so that the bounds give the unscaled size. A view of 20 by 10
  // over bounds of 4 by 2 then yields a scale of 5 on both axes.
  transform().localScale = {1, 1, 1};
  if (sprite) sprite->SetScale({1, 1, 1});
  const Vector3 size = renderer->bounds().size;
  // Stops before a division by zero; the scales reset above stay at 1.
  if (size.x == 0 || size.y == 0)
    return engine::Log::Error("Stretcher.StretchScale empty bounds : Go[" + gameObject()->name() + "]");
  const engine::Rect r = cam->ScreenExtents();
  const Vector3 scaled{r.width / size.x, r.height / size.y, 1};
  if (sprite)
    sprite->SetScale(scaled);
  else
    transform().localScale = scaled;
}

void Stretcher::StretchDimensions(engine::SpriteKitSlicedSprite& obj) {
  if (!cam)
    return engine::Log::Error("Stretcher.StretchDimensions no camera : Go[" + gameObject()->name() + "]");
  using Mode = engine::SpriteKitCamera::AutoScaleMode;
  float w = obj.dimensions.x, h = obj.dimensions.y;
  const auto& root = cam->SettingsRoot();
  const float nw = static_cast<float>(root.nativeResolutionWidth),
              nh = static_cast<float>(root.nativeResolutionHeight);
  const engine::Vector2 t = cam->TargetResolution();
  const Mode mode = cam->resolutionOverride.autoScaleMode;
  if (mode == Mode::FitHeight) {
    // The width that goes with the native height at the target's proportions: target 1600 by 800
    // and native height 640 give 1280.
    const float f = t.x * nh / t.y;
    if (side == STRETCH_SIDE::BOTH) {
      w = f;
      h = nh;
    } else if (side == STRETCH_SIDE::HORIZONTAL) {
      // Must precede the change of w, as it needs the old width: 320 by 100 widened to 1280 gets a
      // height of 400.
      if (rateMaintain) h = h * f / w;
      w = f;
    } else {
      h = nh;
    }
  } else if (mode == Mode::FitWidth) {
    const float f = t.y * nw / t.x;
    if (side == STRETCH_SIDE::BOTH) {
      w = nw;
      h = f;
    } else if (side == STRETCH_SIDE::HORIZONTAL) {
      if (rateMaintain) h = h * nw / w;
      w = nw;
    } else if (rateMaintain) {
      h = f;
    }
  }
  // In other scale modes the dimensions are written back unchanged, and the sprite is still
  // rebuilt.
  obj.dimensions = {w, h};
  obj.ForceBuild();
}
