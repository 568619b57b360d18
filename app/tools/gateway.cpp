// pipepuzzle-tools gateway serve: the loopback sync gateway until stopped (SIGINT or SIGTERM).
//   gateway serve --port P [--fault API=KIND]... [--resources DIR]
// The cipher key is the setting "datasync_gateway_key" of the resources. One JSON line per
// request on stdout: {"api", "envelope", "request", "answer"} or {"api", "request", "fault"}.
// KIND: timeout, http500, garbage, blank, wrongkey, truncated, error:N, result:N; each fault is
// used once, in the order given per api.
#include <csignal>
#include <mutex>

#include "app/gateway/sync_gateway.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"

namespace tools {

namespace {

constexpr const char* kUsage = "gateway serve --port P [--fault API=KIND]... [--resources DIR]";

}  // namespace

int RunGateway(const Args& given) {
  Args args = given;
  std::filesystem::path resources;
  if (!TakeResources(args, resources)) return BadArguments(kUsage);
  if (args.empty() || args[0] != "serve") return BadArguments(kUsage);
  std::optional<int> port;
  std::vector<std::pair<std::string, std::string>> faults;
  for (size_t i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return BadArguments(kUsage);
    const std::string& a = args[i];
    const std::string& v = args[++i];
    if (a == "--port") {
      const auto n = Integer(v);
      if (!n || *n < 0 || *n > 65535) {
        std::fprintf(stderr, "gateway: bad port '%s'\n", v.c_str());
        return 2;
      }
      port = static_cast<int>(*n);
    } else if (a == "--fault") {
      const auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0 || !gateway::SyncGateway::ValidFault(v.substr(eq + 1))) {
        std::fprintf(stderr, "gateway: bad fault '%s'\n", v.c_str());
        return 2;
      }
      faults.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      return BadArguments(kUsage);
    }
  }
  if (!port) return BadArguments(kUsage);
  StderrLog log;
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
  if (!server.Start(*port, error)) {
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
