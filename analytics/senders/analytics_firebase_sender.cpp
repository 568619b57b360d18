/*
 * Converts event parameters into typed SDK parameters and a parallel JSON text for the log, then
 * hands both to FirebaseInitializer, which decides when the call runs. Conversion and cutting
 * happen at once in SendLog; only the log line and the SDK call are deferred. The constructor
 * registers the sender as an application listener so that the quit callback can release the SDK.
 */
#include "analytics/senders/analytics_firebase_sender.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_utils.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "sdk/cloud/cloud_sdk.h"
#include "sdk/cloud/cloud_services.h"

using ZarnPlatform::FirebaseInitializer;
using ZarnPlatform::Diagnostics::Debugger;
using Parameter = sdk::cloud::Analytics::Parameter;

AnalyticsFirebaseSender::AnalyticsFirebaseSender() {
  ZarnPlatform::Base::ApplicationEventHelper::AddListener(this);
}

AnalyticsFirebaseSender::~AnalyticsFirebaseSender() {
  ZarnPlatform::Base::ApplicationEventHelper::RemoveListener(this);
}

std::string AnalyticsFirebaseSender::GetUserProperty(const std::string& key) {
  Debugger::Log(
      "AnalyticsFirebaseSender.GetUserProperty::Firebase Analytics does not support GetUserProperty, key: " +
      key);
  return {};
}

void AnalyticsFirebaseSender::SetUserProperty(const std::string& key, const std::string& value) {
  Debugger::Log("AnalyticsFirebaseSender.SetUserProperty::key: " + key + ", value: " + value);
  FirebaseInitializer::SetUserPropertyWithInitSafety(key, value);
}

void AnalyticsFirebaseSender::SendLog(const std::string& eventName, const EventParameters& eventParameters) {
  std::vector<Parameter> parameters;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [key, value] : eventParameters.GetDict()) {
    // A double stays numeric for the SDK; every other kind of value is sent as text.
    if (const auto* number = std::get_if<double>(&value)) {
      parameters.push_back({key, *number});
      data[key] = *number;
      continue;
    }
    std::string text = EventParameters::ValueText(value);
    // Only values that were strings to begin with are checked, and the limit is compared with
    // UTF-16 units, not with the bytes of text.size().
    if (std::holds_alternative<std::string>(value) && analytics_text::Utf16Length(text) > MaxTextLength) {
      Debugger::Assert(
          false,
          foundation::Format("String parameter values can be up to {0} characters long.: ({1}, "
                             "{2}, {3})",
                             MaxTextLength, eventName, key, analytics_text::SplitAtUnits(text, 10).first));
      // The event is still sent after the assertion, with the shortened text.
      text = AnalyticsUtils::TruncateText(text, MaxTextLength, "___");
    }
    parameters.push_back({key, text});
    // Only the log copy goes through ForLog; the SDK parameter keeps the text as it is.
    data[key] = AnalyticsUtils::ForLog(eventName, text);
  }
  // The closure owns all it needs, as it may run after SendLog has returned. The replace handler
  // keeps dump from throwing on invalid UTF-8.
  FirebaseInitializer::InvokeWithInitSafety(
      [eventName, parameters = std::move(parameters),
       json = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)] {
        Debugger::Log("AnalyticsFirebaseSender.SendLog::eventName: " + eventName + ", data: " + json);
        sdk::cloud::Analytics::LogEvent(eventName, parameters);
      });
}

void AnalyticsFirebaseSender::OnApplicationQuit() {
  if (!FirebaseInitializer::CheckAndFixedFirebase()) return;
  auto& sdk = sdk::cloud::CloudSdk::Current();
  // The initializer's token handler is the only subscriber of the SDK's token event.
  sdk.tokenReceived.clear();
  // Comes after the token handlers are cleared, so none is still attached when the instance is
  // disposed.
  sdk.DisposeDefaultInstance();
}
