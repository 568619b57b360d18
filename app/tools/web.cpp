// pipepuzzle-tools web: one request through the framework's web helpers, on a real clock at 60
// frames a second.
//   web post URL --data TEXT --timeout S [--timescale X]
//     {"id","isNetworkError","isHttpError","text","resp","progress":[...],"seconds"}
//   web get URL [--header N:V]...   {"called","body"}
// Absent texts are null. Any outcome exits 0; bad arguments exit 2.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/network/network_limit_settings.h"
#include "foundation/network/ombrix_request.h"
#include "foundation/network/web_request_helper.h"

namespace tools {

namespace {

constexpr float kMaxTimeout = 300;

nlohmann::ordered_json Text(const std::optional<std::string>& s) { return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(nullptr); }

}  // namespace

int RunWeb(const Args& args) {
  auto app = cli::Make("web", "One web request through the game's request layer: its result, status and text.");
  app->require_subcommand(1);
  std::string url, data, resources;
  float timeout = 0, timescale = 1;
  std::vector<std::string> headerTexts;
  auto* post = app->add_subcommand("post", "{\"id\", \"isNetworkError\", \"isHttpError\", \"text\", \"resp\", \"progress\", \"seconds\"}");
  auto* get = app->add_subcommand("get", "{\"called\", \"body\"}");
  for (auto* sub : {post, get}) {
    sub->add_option("URL", url, "the address")->required();
    sub->add_option("--resources", resources, "the resources folder (else the game's)")->check(cli::Directory);
  }
  post->add_option("--data", data, "the body")->required();
  post->add_option("--timeout", timeout, "seconds without progress")->required()->check(cli::Seconds(kMaxTimeout));
  post->add_option("--timescale", timescale, "the game clock's time scale")->check(cli::Finite(0, 100));
  get->add_option("--header", headerTexts, "a request header")->type_name("N:V");
  if (auto code = cli::Parse(*app, args)) return *code;
  engine::World::Options options;
  options.resourcesRoot = resources.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resources);
  options.manualClock = false;

  if (post->parsed()) {
    engine::World world(options);
    ZarnModule::Network::ApplyNetworkLimitSettings();
    world.clock().SetTimeScale(timescale);
    nlohmann::ordered_json out;
    std::vector<float> progress;
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    const int id = ZarnModule::Network::WebRequestHelper::Post(
        url, data, timeout,
        [&](ZarnModule::Network::WebRequestError e, std::optional<std::string> resp) {
          called = true;
          out = {{"isNetworkError", e.isNetworkError}, {"isHttpError", e.isHttpError}, {"text", Text(e.text)},
                 {"resp", Text(resp)}};
          out["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        [&](float p) { progress.push_back(p); });
    // The request helper ends a wait without progress by its time-out, the request's deadline
    // a slow one; the run ends a second after the time-out in any case.
    RunFrames(world, [&] { return called; }, timeout + 1);
    if (!called) out = {{"isNetworkError", true}, {"isHttpError", false}, {"text", nullptr}, {"resp", nullptr}};
    nlohmann::ordered_json line = {{"id", id}};
    for (const char* key : {"isNetworkError", "isHttpError", "text", "resp"}) line[key] = out[key];
    line["progress"] = progress;
    line["seconds"] = out.contains("seconds") ? out["seconds"] : nlohmann::ordered_json(nullptr);
    PrintJson(line);
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> headers;
  for (const auto& h : headerTexts) {
    const auto at = h.find(':');
    if (at == std::string::npos || at == 0) return cli::Fail(*get, "--header: '" + h + "' is not NAME:VALUE");
    headers.emplace_back(h.substr(0, at), h.substr(at + 1));
  }
  {
    engine::World world(options);
    ZarnModule::Network::ApplyNetworkLimitSettings();
    Ombrix::Request::tempHeaders() = headers;
    std::optional<std::string> body;
    Ombrix::Request::GET(url, [&](std::string b) { body = std::move(b); });
    // Done when called, or when the request has ended and its routine had a frame to report.
    int idleFrames = 0;
    RunFrames(world, [&] {
      idleFrames = engine::WebPump::Current().RunningCount() == 0 ? idleFrames + 1 : 0;
      return body || idleFrames > 2;
    }, 60);
    PrintJson({{"called", body.has_value()}, {"body", Text(body)}});
    return 0;
  }
}

}  // namespace tools
