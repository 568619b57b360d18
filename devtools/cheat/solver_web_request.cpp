/*
 * Sends the data of one solver play as the query string of a GET request. SendLog builds the URL,
 * counts the request as pending and starts the Send routine, which waits for the request to end
 * and takes it off the count. Nothing is counted or sent when the base URL setting is empty.
 */
#include "devtools/cheat/solver_web_request.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/url.h"
#include "engine/core/world.h"
#include "foundation/config/configuration.h"
#include "foundation/network/ombrix_request.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform_context.h"

namespace {

// Held as a service of the current world, so the count belongs to that world.
struct LogStatics {
  int pending = 0;
};
LogStatics& S() { return engine::World::Current().Service<LogStatics>(); }

// The URL is taken by value because the routine can outlive SendLog's local string. The reply is
// not looked at, so a request that ends in failure is taken off the count too.
engine::Routine Send(std::string url) {
  co_yield ZarnPlatform::Core::TaskManager::StartRoutine(Ombrix::Request::WaitForRequestGet(url, {}), "SolverWebRequest");
  --S().pending;
}

}  // namespace

std::optional<std::string> SolverWebRequest::BuildUrl(const DefaultSolverWebRequestParameter& p) {
  const std::string base = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kUrlSetting, "");
  if (base.empty()) {
    engine::Log::Warning(std::string("Setting \"") + kUrlSetting + "\" is not set: the solver log is not sent");
    return std::nullopt;
  }
  const auto* context = PlatformContext::Instance();
  std::vector<std::pair<std::string, std::string>> query = {
      {"AppId", context ? context->appID() : std::string()},
      {"AppVersion", engine::Application::version()},
      {"RunGroup", p.RunGroup},
      {"LevelIndex", std::to_string(p.LevelIndex)},
      {"ExecutionTime", p.ExecutionTime.ToString()},
      {"EndResult", p.EndResult},
      {"InitialMoveCount", std::to_string(p.InitialMoveCount)},
      {"UsedMoveCount", std::to_string(p.UsedMoveCount)},
  };
  // Numbered from 1: the values "a" and "b" become v1=a and v2=b.
  if (p.Values)
    for (size_t i = 0; i < p.Values->size(); ++i) query.emplace_back("v" + std::to_string(i + 1), (*p.Values)[i]);
  std::string url = base + "/log.xlg";
  // Values are escaped because a "&" or "#" inside one would otherwise break up the query.
  for (size_t i = 0; i < query.size(); ++i)
    url += (i == 0 ? "?" : "&") + query[i].first + "=" + engine::EscapeURL(query[i].second);
  return url;
}

void SolverWebRequest::SendLog(const DefaultSolverWebRequestParameter& parameter) {
  auto url = BuildUrl(parameter);
  if (!url) return;
  engine::Log::Info("Request.Get url : " + *url);
  // Counted before the start, so the count is already up if the routine runs at once.
  ++S().pending;
  ZarnPlatform::Core::TaskManager::StartRoutine(Send(*url), "SolverWebRequest.SendLog");
}

int SolverWebRequest::Pending() { return S().pending; }
