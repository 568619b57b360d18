/*
 * Collects an event's named values and its list of positional values, then merges them for a
 * sender. Add and the factories fill the named ones and SetValues the positional ones; Build works
 * on a copy and lets the sender choose keys for the positional values. A key that is already taken
 * throws, except in AddUserProperties, which keeps the earlier value.
 */
#include "analytics/event_parameters.h"

#include "analytics/analytics_utils.h"
#include "analytics/i_analytics_sender.h"
#include "foundation/data/simple_json_converter.h"
#include "foundation/runtime/debugger.h"

using ZarnPlatform::Diagnostics::Debugger;

EventParameters& EventParameters::Add(const std::string& key, const std::string& value) {
  if (data->dict.contains(key)) throw DuplicateParameterKey(key);
  data->dict.emplace(key, value);
  return *this;
}

EventParameters& EventParameters::Add(const std::string& key, double value) {
  if (data->dict.contains(key)) throw DuplicateParameterKey(key);
  data->dict.emplace(key, value);
  return *this;
}

// Replaces the whole list, so a second call drops the values of the first.
EventParameters& EventParameters::SetValues(std::vector<AnalyticsValue> values) {
  data->array = std::move(values);
  return *this;
}

EventParameters EventParameters::CreateFromStringDict(const StringParams& map) {
  EventParameters p;
  for (const auto& [key, value] : map.entries()) {
    if (p.data->dict.contains(key)) throw DuplicateParameterKey(key);
    // An entry without a value is stored as empty text, not as null.
    p.data->dict.emplace(key, value.value_or(""));
  }
  return p;
}

// Keys count from 1, so two values become "v1" and "v2". Numbers are stored as text, and ToJson
// therefore writes them as strings.
EventParameters EventParameters::CreateDictFromValues(const std::vector<AnalyticsValue>& values) {
  EventParameters p;
  for (size_t i = 0; i < values.size(); ++i)
    p.data->dict.emplace("v" + std::to_string(i + 1), foundation::ToInvariantString(values[i]));
  return p;
}

// Copies the contents behind the data pointer, not the pointer, so later additions to the copy
// leave this object unchanged.
EventParameters EventParameters::Clone() const {
  EventParameters copy;
  *copy.data = *data;
  return copy;
}

std::string EventParameters::ValueText(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) return foundation::ToInvariantString(*number);
  return {};
}

std::vector<std::pair<std::string, std::string>> EventParameters::ToStringDictionary() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value] : data->dict) out.emplace_back(key, ValueText(value));
  return out;
}

// With an event name, text values pass through ForLog first; numbers and nulls do not. A failure
// is logged and gives an empty string, which is not valid JSON.
std::string EventParameters::ToJson(const std::string* logEventName) const {
  try {
    OrderedJson json = OrderedJson::object();
    for (const auto& [key, value] : data->dict) {
      if (const auto* text = std::get_if<std::string>(&value))
        json[key] = logEventName ? AnalyticsUtils::ForLog(*logEventName, *text) : *text;
      else if (const auto* number = std::get_if<double>(&value))
        json[key] = *number;
      else
        json[key] = nullptr;
    }
    return SimpleJsonConverter::Serializer()->Serialize(json);
  } catch (const std::exception& e) {
    Debugger::Error(foundation::Format("EventParameters ToJson Failed {0}", e.what()));
    return {};
  }
}

void EventParameters::AddUserProperties(const std::vector<std::pair<std::string, std::string>>& properties) {
  for (const auto& [key, value] : properties) {
    if (data->dict.contains(key)) {
      Debugger::Assert(false, "EventParameters.AddUserProperties duplicate key : " + key);
      continue;
    }
    data->dict.emplace(key, value);
  }
}

// Different keys can become equal once converted, hence the duplicate test on the new name. The
// result replaces the dictionary only at the end, so a throw leaves the old one whole. Null values
// become empty text.
void EventParameters::CheckAndConvert() {
  Dict cleaned;
  for (const auto& [key, value] : data->dict) {
    const std::string k = AnalyticsUtils::IsAlphanumericOrUnderscore(key)
                              ? key
                              : AnalyticsUtils::Convert2AlphanumericOrUnderscore(key);
    if (cleaned.contains(k)) throw DuplicateParameterKey(k);
    cleaned.emplace(k, std::holds_alternative<std::monostate>(value) ? Value(std::string()) : value);
  }
  data->dict = std::move(cleaned);
}

EventParameters EventParameters::Build(IAnalyticsSender& sender, const std::string& eventName) const {
  EventParameters built = Clone();
  const EventParameters positional = sender.MakeParamsFromValues(data->array);
  for (const auto& [key, value] : positional.data->dict) {
    if (built.data->dict.contains(key)) throw DuplicateParameterKey(key);
    built.data->dict.emplace(key, value);
  }
  // The positional values now live in the dictionary; left in the list too, they could collide
  // with their own keys if the result were built again.
  built.data->array.clear();
  Debugger::Verbose(foundation::Format("EventParameters Build. sender: {0}, value:{1}",
                                       ToString(sender.AnalyticsType()), built.ToJson(&eventName)));
  return built;
}
