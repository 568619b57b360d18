// pipepuzzle-tools gateway serve: the loopback sync gateway until stopped (SIGINT or SIGTERM).
//   gateway serve --port P [--fault API=KIND]... [--resources DIR]
// The cipher key is the setting "datasync_gateway_key" of the resources. One JSON line per
// request on stdout: {"api", "envelope", "request", "answer"} or {"api", "request", "fault"}.
// KIND: timeout, http500, garbage, blank, wrongkey, truncated, error:N, result:N; each fault is
// used once, in the order given per api.
#include <csignal>
#include <mutex>

#include "app/gateway/sync_gateway.h"
#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"

namespace tools {

int RunGateway(const Args& args) {
  auto app = cli::Make("gateway", "A loopback data-sync gateway.");
  auto* serve = app->add_subcommand("serve", "serves until SIGINT or SIGTERM")->required();
  app->require_subcommand(1);
  int port = 0;
  std::vector<std::string> faultTexts;
  std::string resourcesText;
  serve->add_option("--port", port, "the port (0: a free one, named on stderr)")->required()->check(cli::Between(0, 65535));
  serve->add_option("--fault", faultTexts, "a scripted fault, used once, in order")->type_name("API=KIND");
  serve->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  std::vector<std::pair<std::string, std::string>> faults;
  for (const auto& v : faultTexts) {
    const auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0 || !gateway::SyncGateway::ValidFault(v.substr(eq + 1)))
      return cli::Fail(*app, "--fault: bad fault '" + v + "'");
    faults.emplace_back(v.substr(0, eq), v.substr(eq + 1));
  }
  const std::filesystem::path resources = resourcesText.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resourcesText);
  std::vector<uint8_t> key;
  {
    engine::World::Options wo;
    wo.resourcesRoot = resources;
    engine::World world(wo);
    try {
      key = foundation::cipher::KeySetting(ZarnModule::Security::Crypto::kKeySetting);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "gateway: %s\n", e.what());
      return 2;
    }
  }
  // The stop signals are taken by this thread only, the server's threads never see them.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  gateway::SyncGateway server(key);
  std::mutex out;
  server.onLine = [&out](const nlohmann::ordered_json& line) {
    std::lock_guard lock(out);
    PrintJson(line);
  };
  for (const auto& [api, kind] : faults) server.AddFault(api, kind);
  std::string error;
  if (!server.Start(port, error)) {
    std::fprintf(stderr, "gateway: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "gateway: listening on %s\n", server.Url().c_str());
  int signal = 0;
  sigwait(&stops, &signal);
  server.Stop();
  return 0;
}

}  // namespace tools
