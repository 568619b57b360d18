#pragma once
// Keeps its object a set number of millimetres above the advertising banner at the bottom of
// the screen; every enabled anchor moves again when the banner is switched off or on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

class BannerAnchor2 : public engine::Component {
 public:
  float offsetMilli = 0;

  static bool BannerActive() { return S().bannerActive; }
  // A change stores the value and repositions every enabled anchor.
  static void SetBannerActive(bool value);
  static const std::vector<BannerAnchor2*>& bannerAnchors() { return S().bannerAnchors; }

  // Repositions on the next frame.
  void UpdatePosition();
  // The world y the object takes: bottom + banner (50 pixels when none) + offset.
  void Reposition();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Statics {
    bool bannerActive = true;
    std::vector<BannerAnchor2*> bannerAnchors;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  bool pending_ = false;
};
