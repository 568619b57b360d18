#pragma once
// Penner's easing curves. Times are in seconds: elastic periods are seconds, so callers that
// want a period relative to the duration scale it themselves.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Back's overshoot; elastic reads the same parameter as its amplitude (below 1 counts as 1).
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased fraction at `time` of `duration` seconds (0 at 0, 1 at the end). A period of 0
// is 0.3 x duration (0.45 x for in-out elastic). Bounce takes no parameter.
float Evaluate(Ease ease, float time, float duration, float overshootOrAmplitude = kDefaultOvershoot,
               float period = 0);
// The same over a normalised time 0..1 with the default parameters.
float Evaluate(Ease ease, float t);

// The names as in the code ("InQuad", "OutElastic", ...).
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);
const std::vector<Ease>& AllEases();

}  // namespace engine
