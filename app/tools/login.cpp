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
  std::string resourcesText, account, fb, google, auth, fbLogout;
  app->add_option("--store", o.store, "the preference store")->required()->check(cli::OutputFile);
  app->add_option("--script", o.script, "steps login facebook|google|apple|none; logout; delete; restart; offline; "
                                        "online; w<s>")->required();
  app->add_option("--account", account, "the signed-in account")->type_name("none|UID|anon:UID");
  app->add_flag("--offline", o.offline, "no network");
  app->add_option("--fb", fb, "the Facebook bridge's answers")->type_name("A,...");
  app->add_option("--google", google, "the Google bridge's answers")->type_name("A,...");
  app->add_option("--auth", auth, "the cloud authentication's answers")->type_name("A,...");
  app->add_option("--fb-logout", fbLogout, "the Facebook log-out's answer")->check(CLI::IsMember({"ok", "fail"}));
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!resourcesText.empty()) resourcesGiven = resourcesText;
  if (!account.empty()) {
    if (account == "none") o.account.reset();
    else if (account.starts_with("anon:") && account.size() > 5) o.account = sdk::cloud::AuthUser{account.substr(5), "", true};
    else if (account.find(':') == std::string::npos) o.account = sdk::cloud::AuthUser{account, account, false};
    else return cli::Fail(*app, "--account: '" + account + "' is not none, UID or anon:UID");
  }
  if (!fb.empty() && !ParseFb(fb, o.fb)) return cli::Fail(*app, "--fb: bad answers '" + fb + "'");
  if (!google.empty() && !ParseGoogle(google, o.google)) return cli::Fail(*app, "--google: bad answers '" + google + "'");
  if (!auth.empty() && !ParseAuth(auth, o.auth)) return cli::Fail(*app, "--auth: bad answers '" + auth + "'");
  if (!fbLogout.empty()) o.fbLogoutFails = fbLogout == "fail";
  o.steps = SplitTrimmed(o.script, ';');
  for (auto& s : o.steps)
    if (!ValidLoginStep(s)) {
      std::fprintf(stderr, "login: bad step '%s'\n", s.c_str());
      return 2;
    }
  const auto resources = ToolResources("login", resourcesGiven);
  if (!resources) return 2;
  LineLog log;
  LoginRun run(o, *resources, log);
  return RunSteps("login", run, o.steps);
}

}  // namespace tools
