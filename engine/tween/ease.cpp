/*
 * Turns a moment of an animation into an eased fraction, and maps curves to their names and back.
 * Evaluate reduces time and duration to a clamped fraction, and the curve formulas work on that
 * fraction or on shifted forms of it. The elastic curves go back to seconds, because their period
 * is given in seconds. The name lookups and the list of curves all read one table, so they agree
 * with each other.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kHalfPi = kPi / 2;

// Four parabolas with the same steepness, each moved to its own centre and raised so that
// neighbours meet. For u = 0.5 the second one applies: u becomes about -0.0455, and 7.5625 * u * u
// + 0.75 gives about 0.766.
float BounceOut(float u) {
  if (u < 1 / 2.75f) return 7.5625f * u * u;
  if (u < 2 / 2.75f) {
    u -= 1.5f / 2.75f;
    return 7.5625f * u * u + 0.75f;
  }
  if (u < 2.5f / 2.75f) {
    u -= 2.25f / 2.75f;
    return 7.5625f * u * u + 0.9375f;
  }
  u -= 2.625f / 2.75f;
  return 7.5625f * u * u + 0.984375f;
}

// The phase shift of an elastic curve; an amplitude below 1 counts as 1.
float ElasticShift(float& amplitude, float period) {
  // The amplitude is changed in the caller too, which multiplies by it afterwards. Below 1, asin(1
  // / amplitude) would be NaN; at exactly 1 the general formula also gives period / 4.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  return period / kTwoPi * std::asin(1 / amplitude);
}

// A curve left out of this table would be named "Linear", could not be found by name and would be
// absent from AllEases.
constexpr struct {
  Ease ease;
  std::string_view name;
} kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},     {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"}, {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"}, {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InElastic, "InElastic"},   {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"}, {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

float Evaluate(Ease ease, float time, float duration, float s, float period) {
  // A tween of no length is at its end at once; this also avoids dividing by zero.
  if (duration <= 0) return 1;
  const float d = duration;
  const float u = std::clamp(time, 0.0f, d) / d;  // 0..1
  const float h = u * 2;                           // 0..2, for the in-out halves
  // w runs -1..0 and g is -1..0 in the second half, so the out curves are in curves mirrored about
  // their end. InOutCubic at u = 0.75 has h = 1.5 and g = -0.5, which gives 0.5 * (-0.125 + 2) =
  // 0.9375.
  const float w = u - 1, g = h - 2;
  switch (ease) {
    case Ease::Linear: return u;
    case Ease::InSine: return 1 - std::cos(u * kHalfPi);
    case Ease::OutSine: return std::sin(u * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * u) - 1);
    case Ease::InQuad: return u * u;
    case Ease::OutQuad: return -u * (u - 2);
    case Ease::InOutQuad: return h < 1 ? 0.5f * h * h : -0.5f * ((h - 1) * (h - 3) - 1);
    case Ease::InCubic: return u * u * u;
    case Ease::OutCubic: return w * w * w + 1;
    case Ease::InOutCubic: return h < 1 ? 0.5f * h * h * h : 0.5f * (g * g * g + 2);
    case Ease::InQuart: return u * u * u * u;
    case Ease::OutQuart: return -(w * w * w * w - 1);
    case Ease::InOutQuart: return h < 1 ? 0.5f * h * h * h * h : -0.5f * (g * g * g * g - 2);
    case Ease::InQuint: return u * u * u * u * u;
    case Ease::OutQuint: return w * w * w * w * w + 1;
    case Ease::InOutQuint: return h < 1 ? 0.5f * h * h * h * h * h : 0.5f * (g * g * g * g * g + 2);
    // The power alone gives about 0.001 at u = 0, so the exact end is returned by hand; OutExpo
    // does the same at 1.
    case Ease::InExpo: return u == 0 ? 0 : std::pow(2.0f, 10 * (u - 1));
    case Ease::OutExpo: return u == 1 ? 1 : 1 - std::pow(2.0f, -10 * u);
    case Ease::InOutExpo:
      if (u == 0) return 0;
      if (u == 1) return 1;
      return h < 1 ? 0.5f * std::pow(2.0f, 10 * (h - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (h - 1)));
    case Ease::InCirc: return -(std::sqrt(1 - u * u) - 1);
    case Ease::OutCirc: return std::sqrt(1 - w * w);
    case Ease::InOutCirc: return h < 1 ? -0.5f * (std::sqrt(1 - h * h) - 1) : 0.5f * (std::sqrt(1 - g * g) + 1);
    // With the default overshoot this dips below 0 first: about -0.088 at u = 0.5. Callers must
    // accept results outside 0..1.
    case Ease::InBack: return u * u * ((s + 1) * u - s);
    case Ease::OutBack: return w * w * ((s + 1) * w + s) + 1;
    case Ease::InOutBack: {
      const float k = s * 1.525f;
      return h < 1 ? 0.5f * (h * h * ((k + 1) * h - k)) : 0.5f * (g * g * ((k + 1) * g + k) + 2);
    }
    case Ease::InElastic: {
      if (u == 0) return 0;
      if (u == 1) return 1;
      if (period == 0) period = d * 0.3f;
      const float shift = ElasticShift(s, period);
      // w * d is the time left in seconds, negated, to match the unit of the period. The shift
      // makes the sine reach 1 / s at the end, so the curve arrives at 1 whatever the amplitude.
      return -(s * std::pow(2.0f, 10 * w) * std::sin((w * d - shift) * kTwoPi / period));
    }
    case Ease::OutElastic: {
      if (u == 0) return 0;
      if (u == 1) return 1;
      if (period == 0) period = d * 0.3f;
      const float shift = ElasticShift(s, period);
      return s * std::pow(2.0f, -10 * u) * std::sin((u * d - shift) * kTwoPi / period) + 1;
    }
    case Ease::InOutElastic: {
      if (u == 0) return 0;
      if (u == 1) return 1;
      if (period == 0) period = d * (0.3f * 1.5f);
      const float shift = ElasticShift(s, period);
      // k is negative in the first half and positive in the second; both formulas give 0.5 at k =
      // 0, so the halves join.
      const float k = h - 1;
      if (k < 0) return -0.5f * (s * std::pow(2.0f, 10 * k) * std::sin((k * d - shift) * kTwoPi / period));
      return s * std::pow(2.0f, -10 * k) * std::sin((k * d - shift) * kTwoPi / period) * 0.5f + 1;
    }
    // The out curve turned round: at u = 0.5 it is 1 - 0.766, about 0.234.
    case Ease::InBounce: return 1 - BounceOut(1 - u);
    case Ease::OutBounce: return BounceOut(u);
    case Ease::InOutBounce: return u < 0.5f ? (1 - BounceOut(1 - h)) * 0.5f : BounceOut(h - 1) * 0.5f + 0.5f;
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return u;
}

// With a duration of 1, t is already the fraction.
float Evaluate(Ease ease, float t) { return Evaluate(ease, t, 1); }

std::string_view EaseName(Ease ease) {
  for (auto& n : kNames)
    if (n.ease == ease) return n.name;
  return "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  // The match is exact, including case; an unknown name gives nullopt rather than a default.
  for (auto& n : kNames)
    if (n.name == name) return n.ease;
  return std::nullopt;
}

const std::vector<Ease>& AllEases() {
  // Built on the first call in table order and kept, so the returned reference stays valid.
  static const std::vector<Ease> all = [] {
    std::vector<Ease> v;
    for (auto& n : kNames) v.push_back(n.ease);
    return v;
  }();
  return all;
}

}  // namespace engine
