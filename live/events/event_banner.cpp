#include "live/events/event_banner.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"

void EventBanner::Init(const std::string& eventType) {
  type = eventType;
  progress = 0;
  threshold = 0;
  percent = 0;
  Show();
}

void EventBanner::SetFull() {
  percent = 1;
  progress = threshold;
  Show();
}

void EventBanner::Show() {
  if (label) label->text = std::to_string(progress) + "/" + std::to_string(threshold);
}

void EventBanner::ComingObj(engine::Vector3 from, std::function<void()> onClose) {
  onClose_ = std::move(onClose);
  from_ = from;
  t_ = 0;
  if (twin) {
    twin->SetActive(true);
    twin->transform().localPosition = from;
  }
}

void EventBanner::Update() {
  if (t_ < 0) return;
  t_ += engine::World::Current().clock().deltaTime() * 5;
  const float f = t_ < 1 ? t_ : 1;
  const engine::Vector3 to{0, 0, -5};
  if (twin)
    twin->transform().localPosition = {from_.x + (to.x - from_.x) * f, from_.y + (to.y - from_.y) * f,
                                       from_.z + (to.z - from_.z) * f};
  if (t_ < 1) return;
  t_ = -1;
  if (twin) twin->SetActive(false);
  if (auto done = std::move(onClose_)) done();
}
