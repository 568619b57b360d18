#pragma once
// The progress banner of one event type ("puzzle", "pipe", "star", "time"), on the hub and on
// the clear pop-up: background, icon, gauge, "progress/threshold" text, the lock mark of the
// daily puzzle, and a twin of the icon that flies in. Parts are children found by name: "bg",
// "icon", "gage" (under its left end), "progress", "lock"; a click on "btn" opens the event.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "foundation/core/handler_interfaces.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

class EventBanner : public engine::Component, public IWidget {
 public:
  static constexpr float kGaugeMin = 14.86f, kGaugeMax = 84.8f, kGaugeHeight = 18.52f;

  EventBanner();

  engine::GameObject* twinObj = nullptr;  // made on the first type set
  engine::SpriteRenderer* imgBg = nullptr;
  engine::SpriteRenderer* imgSpr = nullptr;
  engine::SpriteRenderer* gageSpr = nullptr;
  engine::TextMesh* txtProgress = nullptr;
  engine::GameObject* imgLockObj = nullptr;
  std::string type;
  bool Activate = true;
  float percent = 0;
  int prevProgress = 0;
  int prevMax = 0;

  // Sets the type and its pictures.
  void SetType(const std::string& value);
  // Sets the type and shows its progress.
  void Init(const std::string& eventType);
  void SetPercent(float value);
  // Flies the twin from `from` (local) to (0, 0, -5) over 0.2 s, hides it and calls onClose.
  void ComingObj(engine::Vector3 from, std::function<void()> onClose);
  // The remembered progress plus amount reaches the remembered threshold.
  bool MayNextOver(int amount) const { return amount + prevProgress >= prevMax; }
  void SetFull();
  void OnClick(engine::GameObject* item);
  void DoDataExchange() override {}

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Find();
  engine::Vector3 from_;
  float t_ = -1;  // the fly-in's progress; -1 when none runs
  std::function<void()> onClose_;
};
