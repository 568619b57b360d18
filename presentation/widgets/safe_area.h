#pragma once
// Fits a UI rectangle's anchors to the screen's safe area; extension components on the same
// object adjust the area (in pixels, then in fractions of the screen) before it is applied.
#include <vector>

#include "engine/ui/rect_transform.h"

namespace ZarnModule::Utility {

class AbstractSafeAreaExtension : public engine::Component {
 public:
  virtual bool NeedUpdate() = 0;
  virtual void ChangeSafeAreaInPixel(engine::Rect& safeArea) = 0;
  virtual void ChangeSafeAreaInRatio(engine::Rect& safeArea) = 0;

 protected:
  AbstractSafeAreaExtension() = default;
};

class ExtensibleSafeArea : public engine::Cloneable<ExtensibleSafeArea> {
 public:
  bool fakeNotch = false;
  std::vector<AbstractSafeAreaExtension*> extensions;
  void Apply();

 protected:
  void Update() override;

 private:
  bool started_ = false;
};

// Fixed offsets on notched iPhones.
class IosNotchOffsetSafeAreaExtension : public engine::Cloneable<IosNotchOffsetSafeAreaExtension, AbstractSafeAreaExtension> {
 public:
  float topRatioOffset = 0;
  float bottomRatioOffset = 0;
  bool fakeDevice = false;
  bool NeedUpdate() override { return false; }
  void ChangeSafeAreaInPixel(engine::Rect&) override {}
  void ChangeSafeAreaInRatio(engine::Rect& safeArea) override;
  static bool IsNotchedDevice();
};

// Narrows the area on screens wider than maxScreenWidth : maxScreenHeight.
class PortraitSafeArea : public engine::Cloneable<PortraitSafeArea, AbstractSafeAreaExtension> {
 public:
  float maxScreenWidth = 3;
  float maxScreenHeight = 4;
  int previousWidth = 0;
  int previousHeight = 0;
  bool NeedUpdate() override;
  void ChangeSafeAreaInPixel(engine::Rect&) override {}
  void ChangeSafeAreaInRatio(engine::Rect& safeArea) override;
};

}  // namespace ZarnModule::Utility
