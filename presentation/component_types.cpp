#include "presentation/component_types.h"

#include "engine/core/scene_description.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/button_effects.h"
#include "presentation/widgets/indicator_with_message.h"
#include "presentation/widgets/safe_area.h"
#include "presentation/widgets/scroll_rect_level.h"

namespace presentation {

namespace {

void RegisterOnce() {
  using engine::ComponentTypes;
  using nlohmann::json;
  ComponentTypes::Register<OmbRecycler>("OmbRecycler");
  ComponentTypes::Register<ZarnModule::Core::IndicatorWithMessage>(
      "IndicatorWithMessage", [](ZarnModule::Core::IndicatorWithMessage& c, const json& f) {
        c.curtainPath = f.value("curtain", c.curtainPath);
        c.messagePath = f.value("message", c.messagePath);
        c.indicatorPath = f.value("indicator", c.indicatorPath);
        c.boxColliderPath = f.value("boxCollider", c.boxColliderPath);
      });
  ComponentTypes::Register<ZarnModule::HorizontalScrollRectSnap>(
      "HorizontalScrollRectSnap", [](ZarnModule::HorizontalScrollRectSnap& c, const json& f) {
        c.UseScreenSpacing = f.value("UseScreenSpacing", c.UseScreenSpacing);
        c.SnapSpeed = f.value("SnapSpeed", c.SnapSpeed);
        c.UseSwipeBySpeed = f.value("UseSwipeBySpeed", c.UseSwipeBySpeed);
        c.SwipeThresholdTime = f.value("SwipeThresholdTime", c.SwipeThresholdTime);
        c.SwipeSensitivity = f.value("SwipeSensitivity", c.SwipeSensitivity);
      });
  ComponentTypes::Register<ZarnModule::ScrollRectLevel>("ScrollRectLevel");
  ComponentTypes::Register<ZarnModule::SelectableEffectShadow>("SelectableEffectShadow");
  ComponentTypes::Register<ZarnModule::ButtonGraphics>("ButtonGraphics", [](ZarnModule::ButtonGraphics& c, const json& f) {
    c.colors.fadeDuration = f.value("fadeDuration", c.colors.fadeDuration);
  });
  ComponentTypes::Register<ZarnModule::Utility::ExtensibleSafeArea>(
      "ExtensibleSafeArea", [](ZarnModule::Utility::ExtensibleSafeArea& c, const json& f) {
        c.fakeNotch = f.value("fakeNotch", c.fakeNotch);
      });
  ComponentTypes::Register<ZarnModule::Utility::PortraitSafeArea>(
      "PortraitSafeArea", [](ZarnModule::Utility::PortraitSafeArea& c, const json& f) {
        c.maxScreenWidth = f.value("maxScreenWidth", c.maxScreenWidth);
        c.maxScreenHeight = f.value("maxScreenHeight", c.maxScreenHeight);
      });
  ComponentTypes::Register<ZarnModule::Utility::IosNotchOffsetSafeAreaExtension>(
      "IosNotchOffsetSafeAreaExtension", [](ZarnModule::Utility::IosNotchOffsetSafeAreaExtension& c, const json& f) {
        c.topRatioOffset = f.value("topRatioOffset", c.topRatioOffset);
        c.bottomRatioOffset = f.value("bottomRatioOffset", c.bottomRatioOffset);
        c.fakeDevice = f.value("fakeDevice", c.fakeDevice);
      });
}

}  // namespace

void RegisterComponentTypes() {
  // The type registry is the process's; a thread-safe once keeps every world from re-registering.
  [[maybe_unused]] static const bool done = (RegisterOnce(), true);
}

}  // namespace presentation
