/*
 * Builds a query text from a list of parameters and sends it as one GET request in a routine.
 * Clicks and impressions share Send, which fills in the fixed values, validates the list,
 * assembles the text and starts SendEventLog. Connectivity and consent are checked inside that
 * routine, not in Send, so a report that Send accepted can still be dropped there. The number of
 * running requests is kept in a service of the current world.
 */
#include "economy/attribution/apps_flyer_custom_sender.h"

#include <algorithm>
#include <cctype>

#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using Ombrix::Platform;

struct CustomSenderState {
  // Goes up once a request has been sent and down when it is done; a report dropped before sending
  // does not touch it.
  int pending = 0;
};
CustomSenderState& S() { return engine::World::Current().Service<CustomSenderState>(); }

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A store id: digits, or a package name.
bool IsAppId(const std::string& s) {
  // The empty check is needed because all_of is true for an empty range. Taking unsigned char
  // keeps bytes above 127 from reaching isalnum as negative values, which would be undefined
  // behaviour.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '_' || c == '.';
  });
}

// The closing slash matters because the request address is a plain concatenation of this text and
// the parameters, which start with the app id. An unset value stays empty, without a slash, so
// that Send can recognise it.
std::string Endpoint(const char* setting) {
  std::string url = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(setting, "");
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

}  // namespace

ReportParameters::ReportParameters(std::initializer_list<Entry> entries) {
  // Going through Set keeps keys unique: c=a, pid=x, c=b ends as c=b, pid=x, with the last value
  // in the first position.
  for (const auto& [k, v] : entries) Set(k, v);
}

void ReportParameters::Set(const std::string& key, std::string value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(key, std::move(value));
}

// The pointer refers into the vector, so a later Set that appends may leave it dangling; use it
// before changing the list.
const std::string* ReportParameters::Find(const std::string& key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

const std::vector<std::string>& AppsFlyerCustomSender::keys() {
  static const std::vector<std::string> k = {"appid",         "af_siteid",        "af_ad",         "pid",
                                             "af_cost_model", "af_cost_currency", "af_cost_value", "c"};
  return k;
}

std::string AppsFlyerCustomSender::clickURL() { return Endpoint(kClickUrlSetting); }
std::string AppsFlyerCustomSender::impressionURL() { return Endpoint(kImpressionUrlSetting); }

int AppsFlyerCustomSender::PendingRequests() { return S().pending; }

bool AppsFlyerCustomSender::ValidateParameters(const ReportParameters& parameters) {
  for (const auto& key : keys()) {
    const std::string* value = parameters.Find(key);
    // Only "appid" has its content checked; an empty text passes for the other keys. The check
    // stops at the first failing key, so the warning names just that one.
    if (!value || (key == "appid" && !IsAppId(*value))) {
      Debugger::Warning("AppsFlyerCustomSender.ValidateParameters::paramters are invalid!!! (" + key + ")");
      return false;
    }
  }
  return true;
}

bool AppsFlyerCustomSender::SendCPClickEvent(ReportParameters& parameters) { return Send(parameters, false); }
bool AppsFlyerCustomSender::SendCPImpressionEvent(ReportParameters& parameters) { return Send(parameters, true); }

bool AppsFlyerCustomSender::Send(ReportParameters& parameters, bool impression) {
  // The fixed values go in before validation, which requires them too. The caller's list is
  // therefore changed even when false is returned, and its own values for these keys are replaced.
  parameters.Set("pid", pubid);
  parameters.Set("af_cost_model", cost_model);
  parameters.Set("af_cost_currency", cost_currency);
  const std::string where =
      impression ? "AppsFlyerCustomSender.SendCPImpressionEvent::" : "AppsFlyerCustomSender.SendCPClickEvent::";
  if (!ValidateParameters(parameters)) {
    Debugger::Warning(where + (impression ? "paramters are invalid!!!" : "parameters are invalid!!!"));
    return false;
  }
  const std::string appid = *parameters.Find("appid");
  const bool numeric = HasDigit(appid);
  const std::string id = numeric ? "id" + appid : appid;
  std::string param = id + "?";
  std::string readable = id;
  if (impression) {
    const std::string vid = Ombrix::Profile::VID();
    const char* idKey = numeric ? "advertising_id" : "idfa";
    param += std::string("&") + idKey + "=" + engine::EscapeURL(vid);
    readable += std::string(" ") + idKey + " : " + vid;
  }
  for (const auto& [key, value] : parameters.entries()) {
    // The app id already stands before the "?". The other entries follow in list order, including
    // keys that validation does not ask for.
    if (key == "appid") continue;
    param += "&" + engine::EscapeURL(key) + "=" + engine::EscapeURL(value);
    readable += " " + key + (impression ? " : " : ":") + value;
  }
  Debugger::Debug(where + "send to appsflyer. " + readable);
  const std::string url = impression ? impressionURL() : clickURL();
  if (url.empty()) {
    Debugger::Warning(where + "setting \"" + (impression ? kImpressionUrlSetting : kClickUrlSetting) +
                      "\" is not set; nothing is sent");
    // True means that the parameters were valid, not that a request went out.
    return true;
  }
  ZarnPlatform::Core::TaskManager::StartRoutine(SendEventLog(url, param, impression),
                                               "AppsFlyerCustomSender.SendEventLog");
  return true;
}

// The texts are taken by value because the routine goes on across frames, after the locals of Send
// are gone.
engine::Routine AppsFlyerCustomSender::SendEventLog(std::string URL, std::string param, bool carriesDeviceId) {
  if (engine::NetworkSettings::Current().internetReachability == engine::NetworkReachability::NotReachable)
    co_return;
  if (Platform::IsNeedTargetingAdsAgree() && !Platform::IsTOSAgreed()) {
    Debugger::Log("AppsFlyerCustomSender.SendEventLog:: GDPR not agreed");
    co_return;
  }
  // An impression carries the device id: where targeting consent is asked, it needs that too.
  if (carriesDeviceId && Platform::IsNeedTargetingAdsAgree() && !Platform::IsTargetingAdsAgreed()) {
    Debugger::Log("AppsFlyerCustomSender.SendEventLog:: GDPR not agreed");
    co_return;
  }
  auto request = engine::WebRequest::Get(URL + param);
  request->Send();
  // Counted only after the early exits above, so each increment is matched by the decrement that
  // follows the wait.
  ++S().pending;
  while (!request->isDone()) co_yield nullptr;
  --S().pending;
  Debugger::Log("AppsFlyerCustomSender.SendLog result : " + request->error());
}
