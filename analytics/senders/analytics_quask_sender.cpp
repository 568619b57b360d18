/*
 * Turns each event into one URL and fetches it in a coroutine that nobody awaits. SendLog checks
 * the platform context and the endpoint, MakeUrl joins the fixed fields with the event's
 * parameters, and Send tracks the request until it is done. The list of running requests lives in
 * a shared State, used by the sender, its coroutines and the quit hook, so it can outlive the
 * sender while a request is running.
 */
#include "analytics/senders/analytics_quask_sender.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/analytics_utils.h"
#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "engine/core/url.h"
#include "engine/net/web_request.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/startup/profile.h"
#include "foundation/util/culture_number.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "sdk/attribution/attribution_sdk.h"

using Ombrix::Platform;
using Ombrix::Profile;
using ZarnPlatform::Diagnostics::Debugger;

namespace {

const char* StoreLabel(PlatformContext::StoreType type) {
  switch (type) {
    case PlatformContext::StoreType::GoogleStore:
      return "ANDROID";
    case PlatformContext::StoreType::AppleStore:
      return "IOS";
    case PlatformContext::StoreType::AmazonStore:
      return "AMAZON";
    case PlatformContext::StoreType::WindowsStore:
      return "WINDOWS";
    default:
      return "NONE";
  }
}

std::string CultureFloat(float value) {
  return foundation::CurrentCultureNumber(foundation::ToInvariantString(value));
}

// The words are capitalised, unlike the 1 and 0 that std::to_string would give for a bool.
std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

AnalyticsQuaskSender::AnalyticsQuaskSender() {
  // The hook stays in the application settings after the sender is gone. A weak pointer lets it
  // find out and do nothing, without keeping the State alive.
  std::weak_ptr<State> weak = state_;
  engine::Application::Settings().wantsToQuit.push_back([weak] {
    Debugger::Log("-------- AnalyticsQuaskSender :: WantsToQuit");
    if (auto state = weak.lock()) {
      // Works on a copy, because a request that ends removes itself from the original list, which
      // would upset a loop over it.
      const auto running = state->requestSet;
      for (const auto& request : running) request->Abort();
      Debugger::Log(foundation::Format("AnalyticsQuaskSender Abort count: {0}", running.size()));
    }
    return true;
  });
}

std::string AnalyticsQuaskSender::GetUserProperty(const std::string&) {
  Debugger::Log("AnalyticsQuaskSender.GetUserProperty::Quask Analytics does not support GetUserProperty");
  return {};
}

void AnalyticsQuaskSender::SetUserProperty(const std::string&, const std::string&) {
  Debugger::Log("AnalyticsQuaskSender.SetUserProperty::Quask Analytics does not support SetUserProperty");
}

std::string AnalyticsQuaskSender::Endpoint() {
  std::string root = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(EndpointSetting, "");
  // An empty root is returned without a slash, so that SendLog can still recognise a missing
  // setting.
  if (root.empty()) return root;
  const size_t scheme = root.find("://");
  // The search starts behind "://", so the slashes of the scheme do not count as a path. A root
  // "logs" becomes "logs/", while "logs/in" stays as it is.
  const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  if (root.find('/', hostStart) == std::string::npos) root += "/";
  return root;
}

// Values must leave here ready for the query, since MakeUrl escapes only the event's own
// parameters. A new field with free text therefore needs its own EscapeURL, and its key becomes
// one that events may no longer use.
AnalyticsQuaskSender::Record AnalyticsQuaskSender::FixedFields(const std::string& eventName) {
  using engine::EscapeURL;
  const std::string version = Profile::CurrentVersion();
  const PlatformContext* context = PlatformContext::Instance();
  return {
      {"event", eventName},
      {"logdate",
       EscapeURL(foundation::FormatInvariant(foundation::DateTime::UtcNow(), foundation::kDateTimeFormat) +
                 " GMT")},
      {"a", context ? context->appID() : std::string()},
      {"b", EscapeURL(NativeInterface::GetBundleIdentifier())},
      // Device and attribution ids are escaped as well: they come from outside.
      {"vid", EscapeURL(Profile::VID())},
      {"v", EscapeURL(version)},
      {"dv", EscapeURL(version + Profile::Prefix())},
      {"s", StoreLabel(PlatformContext::storeType())},
      {"o", EscapeURL(engine::SystemInfo::Current().operatingSystem)},
      {"d", EscapeURL(engine::SystemInfo::Current().deviceModel)},
      {"it", Profile::InstallTimeStr()},
      {"iv", EscapeURL(Profile::InstallVersion() + Profile::InstallPrefix())},
      {"tpc", std::to_string(engine::PlayerPrefs::GetInt("total_purchase_count", 0))},
      {"tpa", std::to_string(engine::PlayerPrefs::GetInt("total_purchase_amount", 0))},
      {"ltv", CultureFloat(Platform::LTV())},
      {"iaa_revenue", CultureFloat(Platform::IAARevenue())},
      {"iaa_reward_revenue", CultureFloat(Platform::IAARewardRevenue())},
      {"iaa_reward_imp", std::to_string(Platform::IAARewardImp())},
      {"af_id", EscapeURL(sdk::attribution::AttributionSdk::Current().getAppsFlyerId())},
      {"c", EscapeURL(Profile::Campaign())},
      {"af_siteid", EscapeURL(Profile::AFSiteID())},
      {"media_source", EscapeURL(Profile::MediaSource())},
      {"af_keywords", EscapeURL(Profile::AFKeywords())},
      {"agreed_ad_targeting", Bool(Platform::IsTargetingAdsAgreed())},
      {"agreed_tos", Bool(Platform::IsTOSAgreed())},
  };
}

std::optional<std::string> AnalyticsQuaskSender::MakeUrl(const std::string& root,
                                                         const std::string& eventName,
                                                         const Record& parameters) {
  if (!PlatformContext::Instance()) return std::nullopt;
  Record record = FixedFields(eventName);
  // Taken before any parameter is appended, so keys are compared with the fixed fields only and
  // not with parameters added earlier.
  const size_t fixed = record.size();
  for (const auto& [key, value] : parameters) {
    // Computed anew in each round, because emplace_back may reallocate the vector and invalidate
    // earlier iterators.
    const auto end = record.begin() + static_cast<std::ptrdiff_t>(fixed);
    // The init-capture gives the lambda a real variable; capturing a structured binding directly
    // is not allowed before C++20.
    if (std::any_of(record.begin(), end, [&key = key](const auto& field) { return field.first == key; }))
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    record.emplace_back(key, engine::EscapeURL(value));
  }
  return AnalyticsUtils::AddDict2Uri(root, record);
}

void AnalyticsQuaskSender::SendLog(const std::string& eventName, const EventParameters& eventParameters) {
  // A parameter that repeats a fixed key makes MakeUrl throw. The error is logged here and the
  // event is dropped, so the caller does not see the exception.
  try {
    if (!PlatformContext::Instance()) return;
    const std::string root = Endpoint();
    if (root.empty()) {
      // The flag is set by the first event without an endpoint; later ones are dropped without
      // another warning.
      if (!std::exchange(state_->warnedNoEndpoint, true))
        Debugger::Warning(std::string("AnalyticsQuaskSender.SendLog: the setting \"") + EndpointSetting +
                          "\" is not set; nothing goes to the log service");
      return;
    }
    const auto url = MakeUrl(root, eventName, eventParameters.ToStringDictionary());
    if (!url) return;
    // The query carries device ids: the log shows the endpoint and the event only.
    const std::string shown = root + "?event=" + eventName;
    Debugger::Log("AnalyticsQuaskSender.SendLog::url: " + shown);
    // Forget lets SendLog return without waiting for the response.
    Send(state_, *url, shown).Forget();
  } catch (const std::exception& e) {
    Debugger::Error(std::string("AnalyticsQuaskSender.SendLog: exception ") + e.what());
  }
}

// All parameters are taken by value: the coroutine goes on after SendLog has returned, when
// references to its locals would dangle. Holding the State by shared pointer keeps the list valid
// even if the sender is destroyed meanwhile.
engine::Task<> AnalyticsQuaskSender::Send(std::shared_ptr<State> state, std::string url, std::string shown) {
  auto request = engine::WebRequest::Get(std::move(url));
  // Listed before it is sent, so the quit hook can abort it from the start.
  state->requestSet.push_back(request);
  request->Send();
  while (!request->isDone()) co_await engine::NextFrame();
  Debugger::Log(foundation::Format("AnalyticsQuaskSender.SendLog::Complete url: {0}, err:{1}, code:{2}",
                                   shown, request->error(), request->responseCode()));
  auto& set = state->requestSet;
  // Removal does not depend on the outcome: a failed request leaves the list just like a
  // successful one.
  set.erase(std::remove(set.begin(), set.end(), request), set.end());
}
