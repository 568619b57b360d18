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

#include "app/tools/net_tool.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/network/ombrix_request.h"
#include "foundation/network/web_request_helper.h"

namespace tools {

namespace {

constexpr const char* kUsage =
    "web (post URL --data TEXT --timeout S [--timescale X] | get URL [--header N:V]...) [--resources DIR]";

bool ToFloat(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

nlohmann::ordered_json Text(const std::optional<std::string>& s) { return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(nullptr); }

}  // namespace

int RunWeb(const Args& given) {
  Args args = given;
  std::filesystem::path resources;
  if (!TakeResources(args, resources) || args.size() < 2) return BadArguments(kUsage);
  const std::string op = args[0], url = args[1];
  engine::World::Options options;
  options.resourcesRoot = resources;
  options.manualClock = false;

  if (op == "post") {
    std::optional<std::string> data;
    std::optional<float> timeout;
    float timescale = 1;
    for (size_t i = 2; i < args.size(); ++i) {
      if (i + 1 >= args.size()) return BadArguments(kUsage);
      float v = 0;
      if (args[i] == "--data") data = args[++i];
      else if (args[i] == "--timeout" && ToFloat(args[i + 1], v)) timeout = v, ++i;
      else if (args[i] == "--timescale" && ToFloat(args[i + 1], v) && v >= 0) timescale = v, ++i;
      else return BadArguments(kUsage);
    }
    if (!data || !timeout) return BadArguments(kUsage);
    StderrLog log;
    engine::World world(options);
    world.clock().SetTimeScale(timescale);
    nlohmann::ordered_json out;
    std::vector<float> progress;
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    const int id = ZarnModule::Network::WebRequestHelper::Post(
        url, *data, *timeout,
        [&](ZarnModule::Network::WebRequestError e, std::optional<std::string> resp) {
          called = true;
          out = {{"isNetworkError", e.isNetworkError}, {"isHttpError", e.isHttpError}, {"text", Text(e.text)},
                 {"resp", Text(resp)}};
          out["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        [&](float p) { progress.push_back(p); });
    // The request helper ends every wait by its time-out; libcurl's own limits end the rest.
    RunFrames(world, [&] { return called; }, 60);
    if (!called) out = {{"isNetworkError", true}, {"isHttpError", false}, {"text", nullptr}, {"resp", nullptr}};
    nlohmann::ordered_json line = {{"id", id}};
    for (const char* key : {"isNetworkError", "isHttpError", "text", "resp"}) line[key] = out[key];
    line["progress"] = progress;
    line["seconds"] = out.contains("seconds") ? out["seconds"] : nlohmann::ordered_json(nullptr);
    PrintJson(line);
    return 0;
  }
  if (op == "get") {
    std::vector<std::pair<std::string, std::string>> headers;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] != "--header" || i + 1 >= args.size()) return BadArguments(kUsage);
      const std::string& h = args[++i];
      const auto at = h.find(':');
      if (at == std::string::npos || at == 0) return BadArguments(kUsage);
      headers.emplace_back(h.substr(0, at), h.substr(at + 1));
    }
    StderrLog log;
    engine::World world(options);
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
  return BadArguments(kUsage);
}

}  // namespace tools
