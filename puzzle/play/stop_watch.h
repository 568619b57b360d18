#pragma once
// A countdown label to a date and time, "HH:MM:SS" (whole days dropped), refreshed once a
// second. About a second after it shows "00:00:00" it calls onEnd and stops; an inactive object
// ends the routine without onEnd (isGoing stays set) until the next Go.
#include <functional>

#include "engine/core/component.h"
#include "foundation/util/date_time.h"

namespace engine {
class TextMesh;
}

class StopWatch : public engine::Component {
 public:
  engine::TextMesh* label = nullptr;  // its own text when unset
  bool isGoing = false;
  foundation::DateTime targetTime;
  std::function<void()> onEnd;

  void Set(foundation::DateTime target, std::function<void()> end);
  void Go();
  void Stop();
  // "HH:MM:SS" of what remains, "00:00:00" when nothing does.
  static std::string Text(foundation::TimeSpan remaining);

 protected:
  void Awake() override;

 private:
  engine::Routine CoTimer();
  engine::Coroutine timer_;
};
