#pragma once
// The kit's layout components. BannerAnchor keeps its object a gap above the advertising banner
// at the bottom of its screen (placed one frame after enabling, after a rotation, on a change of
// BannerActive and, with polling on, when the ad manager starts or stops). GUIAnchor2 adapts an
// object laid out for a 2:3 (or 3:2) screen to the camera's aspect, once at creation.
// Stretcher makes a sprite fill a toolkit camera's view, once on its first frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_kit.h"
#include "engine/task/routine.h"

class BannerAnchor : public engine::Component {
 public:
  float offsetMilli = 0;  // gap in millimetres above the banner

  static bool& useCheckBannerAnchorAutomatically();
  static float& checkPeriod();
  static engine::Ref<BannerAnchor>& checkInstance();
  static float& checkerTick();
  static bool& previousStatus();
  static const std::vector<BannerAnchor*>& bannerAnchors();

  static bool BannerActive();
  // A changed value re-places every enabled anchor; the same value does nothing.
  static void SetBannerActive(bool value);
  // Places every enabled anchor, in enabling order (each one frame later).
  static void RearrangeBanners();

  // Places this anchor one frame later.
  void UpdatePosition();
  void UpdatePosition(engine::ScreenOrientation orientation);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine PlaceNextFrame();
  void Place();
};

class GUIAnchor2 : public engine::Component {
 public:
  enum class eScaleType { NONE = 0, ALL = 1, HORIZON = 2, ORTH_ALL = 3, ORTH_HORIZON = 4 };
  struct Range {
    float min = 0, max = 2;
    std::string ToString() const;
  };
  struct Anchor {
    bool left = false, right = false, top = false, bottom = false;
  };

  engine::Ref<engine::Camera> viewCamera;
  Range range;
  Anchor anchor;
  eScaleType scale = eScaleType::NONE;
  float rate = 1;
  engine::Vector3 position;    // world position at start-up
  engine::Vector3 localScale;  // local scale at start-up
  float _aspect = 1.5f;

  void RecalcLayout();
  void RecalcLayoutNormal(float cameraAspect);
  void RecalcLayoutOrthgraphic(float cameraAspect);
  static bool IsPortrate();

 protected:
  void Awake() override;
};

class Stretcher : public engine::Component {
 public:
  enum class STRETCH_SIDE { VIRTICAL = 0, HORIZONTAL = 1, BOTH = 2 };

  engine::Ref<engine::SpriteKitCamera> cam;
  STRETCH_SIDE side = STRETCH_SIDE::BOTH;
  bool rateMaintain = true;

  // The object's sliced (or tiled) toolkit sprite, or none.
  engine::SpriteKitSlicedSprite* GetDimensionObject() const;
  // Scales the object (or its toolkit sprite) so that its bounds cover the camera's view.
  void StretchScale();
  // Sets the sliced sprite's dimensions from the camera's native and target resolutions.
  void StretchDimensions(engine::SpriteKitSlicedSprite& obj);

 protected:
  void Start() override;
};
