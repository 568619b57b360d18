#pragma once
// The tappable holders of the strip's tiles: one rolling frame on the hub, one lineup frame per
// tile in the scrolled row. A frame reports its tile's impression once the tile may count as
// seen, shrinks while pressed and asks the manager for the click when the press ends on it.
#include "engine/core/clone.h"
#include "engine/core/bounds.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class BoxCollider;
class Camera;
class RectTransform;
}  // namespace engine
class CrossPromotion;
class CrossPromotionManager;

class CrossPromotionFrame : public engine::Component {
 public:
  engine::Ref<CrossPromotion> _curCP;
  engine::Vector3 onUpScale{1, 1, 1}, onDownScale{0.9f, 0.9f, 0.9f}, tweenTargetScale{1, 1, 1};
  bool internalTweenInProgress = false, isPress = false, isMouseover = false;
  engine::Ref<engine::RectTransform> rect;
  float tweenDuration = 1;

  CrossPromotion* CurCP() const { return _curCP.Get(); }
  void SetCurCP(CrossPromotion* tile) { _curCP = engine::Ref<CrossPromotion>(tile); }
  engine::BoxCollider* boxCollider();
  // The camera of this frame's hit tests.
  virtual engine::Camera* cam() const = 0;

  virtual void SetLocalScale(engine::Vector3 scale);
  virtual bool CanImpress() { return true; }
  void RevokeClick();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  void PressLook();
  void ReleaseLook();
  // A ray from the camera through the pointer hits this frame first.
  bool PointerOver() const;
  static CrossPromotionManager* Manager();

 private:
  void Look(engine::Vector3 from, engine::Vector3 to);
  engine::Ref<engine::BoxCollider> collider_;
};

class CP_FrameRolling : public engine::Cloneable<CP_FrameRolling, CrossPromotionFrame> {
 public:
  engine::Camera* cam() const override;
  void SetLocalScale(engine::Vector3 scale) override;
};

class CP_FrameLineup : public engine::Cloneable<CP_FrameLineup, CrossPromotionFrame> {
 public:
  engine::Camera* cam() const override;
  // The rectangle takes the size; the frame's picture, when it has one, follows it.
  void SetLocalScale(engine::Vector3 scale) override;
  // All four corners are on the screen.
  bool CanImpress() override;

  // The screen rectangle, taken once while still empty.
  static engine::Rect& ScreenBounds();
  static int CountCornersVisibleFrom(const engine::RectTransform& rect, const engine::Camera& camera);
  static bool IsFullyVisibleFrom(const engine::RectTransform& rect, const engine::Camera& camera) {
    return CountCornersVisibleFrom(rect, camera) == 4;
  }
  static bool IsVisibleFrom(const engine::RectTransform& rect, const engine::Camera& camera) {
    return CountCornersVisibleFrom(rect, camera) > 0;
  }
};
