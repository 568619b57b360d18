#pragma once
// The banner of one event type ("puzzle", "pipe", "star", "time") on the clear pop-up: the
// round's collected count against the next threshold, and a twin that flies in. Least form of
// the collection events: no round is installed, so the count and the threshold stay 0.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

class EventBanner : public engine::Component {
 public:
  std::string type;
  float percent = 0;
  int progress = 0;   // remembered by Init
  int threshold = 0;  // remembered by Init
  engine::TextMesh* label = nullptr;
  engine::GameObject* twin = nullptr;  // the object that flies in

  void Init(const std::string& eventType);
  // Flies the twin from `from` (local) to (0, 0, -5) over 0.2 s, hides it and calls onClose.
  void ComingObj(engine::Vector3 from, std::function<void()> onClose);
  // The remembered progress plus amount reaches the remembered threshold.
  bool MayNextOver(int amount) const { return progress + amount >= threshold; }
  void SetFull();

 protected:
  void Update() override;

 private:
  void Show();
  engine::Vector3 from_;
  float t_ = -1;  // the fly-in's progress; -1 when none runs
  std::function<void()> onClose_;
};
