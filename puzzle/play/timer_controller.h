#pragma once
// The time-attack countdown of the play scene. It counts only while running with the pause
// panel closed and no pop-up open; at zero it shows "0" and calls the completion callbacks once.
// Its text and gauge are the children "txtTimer" and "gage" when the scene sets none.
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/event.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
}  // namespace engine

enum class TIMER_STATE : int { IDLE = 0, RUN = 1 };

class TimerController : public engine::Component {
 public:
  static foundation::Event<>& onTimerComplete() { return Shared().onTimerComplete; }

  TIMER_STATE state = TIMER_STATE::IDLE;
  float Timer = 0;
  float MaxTimer = 0;
  engine::TextMesh* txtTimer = nullptr;
  engine::SpriteRenderer* gageSpr = nullptr;

  void Set(float initTimer);
  void Run();
  void Stop() { state = TIMER_STATE::IDLE; }
  bool IsRunning() const { return state == TIMER_STATE::RUN; }
  float Percent() const { return percent_; }
  // The time shown ("" without a text).
  const std::string& text() const;
  // The gauge is (lerp(20, 329.1, value), 35.4) wide and high.
  void SetPercent(float value);

  // "MM:SS" of whole seconds: 45 -> "00:45", 375 -> "06:15".
  static std::string GetSecondedString(float t);
  // Seconds a board of this width gets: 45 at 5 up to 375 at 15, 375 for any other width.
  static int GetTimerTick(int width);

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Statics {
    foundation::Event<> onTimerComplete;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  void Show(const std::string& text);
  float percent_ = 1;
};
