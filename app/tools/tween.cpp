// pipepuzzle-tools tween sample EASE [--steps N] [--duration S] [--amplitude A] [--period P]
// [--overshoot O]: {"ease": NAME, "samples": [...]}, the eased fraction at N + 1 even times
// from 0 to the duration. EASE is a name as in the code ("InQuad", "OutElastic") or "default".
// The amplitude serves the elastic curves, the overshoot the others (both default 1.70158).
#include <cstdio>

#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/tween/ease.h"

namespace tools {

int RunTween(const Args& args) {
  using namespace motion;
  if (args.size() < 2 || args[0] != "sample")
    return Bad("tween", "unknown op", args.empty() ? std::string() : args[0]);
  const std::string& name = args[1];
  std::optional<engine::Ease> ease = name == "default" ? engine::kDefaultEase : engine::EaseFromName(name);
  if (!ease) return Bad("tween", "unknown ease", name);
  int steps = 10;
  float duration = 1, amplitude = engine::kDefaultOvershoot, overshoot = engine::kDefaultOvershoot, period = 0;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (i + 1 >= args.size()) return Bad("tween", "option without a value", opt);
    const std::string& value = args[++i];
    if (opt == "--steps") {
      auto n = Integer(value);
      if (!n || *n < 1) return Bad("tween", "bad number of steps", value);
      steps = *n;
      continue;
    }
    float* field = opt == "--duration" ? &duration : opt == "--amplitude" ? &amplitude
                 : opt == "--period" ? &period : opt == "--overshoot" ? &overshoot : nullptr;
    if (!field) return Bad("tween", "unknown option", opt);
    auto v = Number(value);
    if (!v) return Bad("tween", "bad number for " + opt, value);
    *field = *v;
  }
  if (duration <= 0) return Bad("tween", "bad duration", std::to_string(duration));
  const bool elastic = *ease == engine::Ease::InElastic || *ease == engine::Ease::OutElastic ||
                       *ease == engine::Ease::InOutElastic;
  nlohmann::json samples = nlohmann::json::array();
  for (int i = 0; i <= steps; ++i) {
    const float t = duration * static_cast<float>(i) / static_cast<float>(steps);
    samples.push_back(Round6(engine::Evaluate(*ease, t, duration, elastic ? amplitude : overshoot, period)));
  }
  nlohmann::json out = {{"ease", std::string(engine::EaseName(*ease))}, {"samples", samples}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
