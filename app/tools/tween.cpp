// pipepuzzle-tools tween sample EASE [--steps N] [--duration S] [--amplitude A] [--period P]
// [--overshoot O]: {"ease": NAME, "samples": [...]}, the eased fraction at N + 1 even times
// from 0 to the duration. EASE is a name as in the code ("InQuad", "OutElastic") or "default".
// The amplitude serves the elastic curves, the overshoot the others (both default 1.70158).
#include <cstdio>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/tween/ease.h"

namespace tools {

int RunTween(const Args& args) {
  using namespace motion;
  auto app = cli::Make("tween", "Samples of an ease curve.");
  app->require_subcommand(1);
  auto* sample = app->add_subcommand("sample", "{\"ease\", \"samples\"}: the eased fraction at N + 1 even times");
  std::string name;
  int steps = 10;
  float duration = 1, amplitude = engine::kDefaultOvershoot, overshoot = engine::kDefaultOvershoot, period = 0;
  const auto shape = cli::Finite(-1e6, 1e6);
  sample->add_option("EASE", name, "a name as in the code (InQuad, OutElastic...) or default")->required();
  sample->add_option("--steps", steps, "samples after the first")->check(cli::Between(1, 100000));
  sample->add_option("--duration", duration, "seconds")->check(cli::Finite(1e-6, 1e6));
  sample->add_option("--amplitude", amplitude, "of the elastic curves")->check(shape);
  sample->add_option("--period", period, "of the elastic curves")->check(shape);
  sample->add_option("--overshoot", overshoot, "of the other curves")->check(shape);
  if (auto code = cli::Parse(*app, args)) return *code;
  std::optional<engine::Ease> ease = name == "default" ? engine::kDefaultEase : engine::EaseFromName(name);
  if (!ease) return cli::Fail(*sample, "EASE: unknown ease '" + name + "'");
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
