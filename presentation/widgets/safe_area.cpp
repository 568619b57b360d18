/*
 * Turns the screen's safe area from pixels into anchor fractions, passing one rectangle by
 * reference through the extensions, first in pixels and then in ratios. The first Update collects
 * the extensions and applies the area; later ones apply it again only when an extension asks.
 * Extensions run in list order, so each sees the changes of those before it.
 */
#include "presentation/widgets/safe_area.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace ZarnModule::Utility {

using engine::Rect;
using engine::Screen;

void ExtensibleSafeArea::Update() {
  if (!started_) {
    started_ = true;
    extensions = gameObject()->GetComponents<AbstractSafeAreaExtension>();
    Apply();
    return;
  }
  for (AbstractSafeAreaExtension* e : extensions)
    if (e->NeedUpdate()) {
      Apply();
      // One request is enough, since Apply runs all the extensions anyway.
      return;
    }
}

void ExtensibleSafeArea::Apply() {
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (!rt || w <= 0 || h <= 0) return;
  Rect area = Screen::safeArea();
  if (engine::Application::isEditor() && fakeNotch) {
    // Cuts 5% of the screen height at both ends: at height 2000, y rises by 100 and the height
    // drops by 200.
    area.y += h * 0.05f;
    area.height -= h * 0.1f;
  }
  for (AbstractSafeAreaExtension* e : extensions) e->ChangeSafeAreaInPixel(area);
  area = {area.x / w, area.y / h, area.width / w, area.height / h};
  for (AbstractSafeAreaExtension* e : extensions) e->ChangeSafeAreaInRatio(area);
  rt->anchorMin = {area.x, area.y};
  rt->anchorMax = {area.x + area.width, area.y + area.height};
}

bool IosNotchOffsetSafeAreaExtension::IsNotchedDevice() {
  if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return false;
  const Rect s = Screen::safeArea();
  const float dw = s.width - Screen::width(), dh = s.height - Screen::height();
  // The squared size difference is 0 when the safe area fills the screen; a difference of a single
  // pixel already counts as a notch.
  return dw * dw + dh * dh >= 1e-10f;
}

void IosNotchOffsetSafeAreaExtension::ChangeSafeAreaInRatio(Rect& area) {
  if ((engine::Application::isEditor() && fakeDevice) || IsNotchedDevice()) {
    // yMin and yMax move; the rectangle keeps its other edges.
    const float yMax = area.y + area.height + topRatioOffset;
    area.y += bottomRatioOffset;
    area.height = yMax - area.y;
  }
}

bool PortraitSafeArea::NeedUpdate() {
  // The stored size starts at 0 x 0, so the first poll reports a change on a real screen.
  const bool changed = Screen::width() != previousWidth || Screen::height() != previousHeight;
  previousWidth = Screen::width();
  previousHeight = Screen::height();
  return changed;
}

void PortraitSafeArea::ChangeSafeAreaInRatio(Rect& area) {
  if (Screen::height() <= 0 || maxScreenHeight <= 0) return;
  const float a = static_cast<float>(Screen::width()) / Screen::height();
  const float b = maxScreenWidth / maxScreenHeight;
  if (a <= b) return;
  // The share of the width to drop, split evenly between both sides. A 1000 x 1000 screen with the
  // default 3:4 limit gives a = 1, b = 0.75 and r = 0.25, leaving 750 pixels of width from a full
  // area.
  const float r = (a - b) / a;
  area.x += r / 2;
  area.width -= r;
}

}  // namespace ZarnModule::Utility
