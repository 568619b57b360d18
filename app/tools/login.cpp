// pipepuzzle-tools login: the game's login facade, cloud authentication and social bridges on the
// scripted stand-ins, on a preference store.
//   login --store PREFS.db --script "STEP; ..." [--account none|UID|anon:UID] [--offline]
//         [--fb A,...] [--google A,...] [--auth A,...] [--fb-logout ok|fail]
//         [--set int|float|string:KEY=VALUE]... [--resources DIR]
// The load phases and Platform::InitAsync run as in the game, 60 frames a second on a manual
// clock; the first line comes once the start-up check has ended. Steps: login
// facebook|google|apple|none, logout, delete, restart, offline, online, w<s>; each printed once
// answered (30 s of game time at most). Tokens are shown as "***" + their last 4 characters.
#include "app/tools/cli.h"
#include "app/tools/login_run.h"

namespace tools {

using namespace loginrun;

int RunLogin(const Args& args) {
  auto app = cli::Make("login", "The login facade, cloud authentication and the Facebook and Google bridges on scripted stand-ins.");
  std::optional<std::filesystem::path> resourcesGiven;
  Options o;
  LoginOptionTexts texts;
  DeclareLoginOptions(*app, o, texts);
  if (auto code = cli::Parse(*app, args)) return *code;
  if (auto code = FinishLoginOptions(*app, texts, o, resourcesGiven)) return *code;
  auto steps = ScriptSteps("login", o.script, [](const std::string& s) { return ValidLoginStep(s); });
  if (!steps) return 2;
  o.steps = std::move(*steps);
  const auto resources = ToolResources("login", resourcesGiven);
  if (!resources) return 2;
  LineLog log;
  LoginRun run(o, *resources, log);
  return RunSteps("login", run, o.steps);
}

}  // namespace tools
