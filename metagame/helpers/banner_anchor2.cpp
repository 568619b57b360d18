/*
 * Enabled anchors sit in a per-world list, and a banner change flags each of them. The flag is
 * acted on in the next Update, so several requests before it cost one move.
 */
#include "metagame/helpers/banner_anchor2.h"

#include <algorithm>

#include "economy/ads/ad_manager.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"
#include "presentation/widgets/scene_object_extension.h"

void BannerAnchor2::SetBannerActive(bool value) {
  if (S().bannerActive == value) return;
  S().bannerActive = value;
  for (auto* anchor : S().bannerAnchors) anchor->UpdatePosition();
}

void BannerAnchor2::OnEnable() {
  S().bannerAnchors.push_back(this);
  UpdatePosition();
}

void BannerAnchor2::OnDisable() {
  auto& list = S().bannerAnchors;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BannerAnchor2::UpdatePosition() { pending_ = true; }

void BannerAnchor2::Update() {
  if (!pending_) return;
  pending_ = false;
  Reposition();
}

void BannerAnchor2::Reposition() {
  engine::Camera* cam = SceneObjectExtension::FindCameraForObject(gameObject());
  if (!cam) {
    Ombrix::Diagnostics::Debugger::Assert(false, "BannerAnchor.UpdatePosition() Camera is null : Go[" + gameObject()->name() + "]");
    return;
  }
  const float perPixel = 2 * cam->orthographicSize / static_cast<float>(engine::Screen::height());
  // 25.4 mm make an inch, so dpi / 25.4 is pixels per millimetre. At 254 dpi, with 0.005 world
  // units per pixel, 2 mm become 0.1 units.
  const float offset = perPixel * engine::Screen::dpi() / 25.4f * offsetMilli;
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  int banner = S().bannerActive ? ads->GetBannerHeightInPixel() : 0;
  // Zero comes from a switched-off banner or a reported height of 0; both keep 50 pixels free.
  if (banner == 0) banner = 50;
  const float bottom = -cam->orthographicSize + cam->transform().position().y;
  auto p = transform().position();
  p.y = bottom + banner * perPixel + offset;
  transform().SetPosition(p);
}
