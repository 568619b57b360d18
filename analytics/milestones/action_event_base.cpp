/*
 * Keeps milestone counters in the preferences and decides when a rise becomes an analytics event.
 * SetValue saves the new value, tells listeners, then checks the time window and the thresholds;
 * SendThreshold records a threshold before sending it. A first-day twin listens to another
 * milestone's changes and raises its own value to 1 at a boundary, which sends its key through the
 * same path. Progress lives in the preferences, so it carries across runs.
 */
#include "analytics/milestones/action_event_base.h"

#include "analytics/analytics_helper.h"
#include "analytics/milestones/action_event_manager.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"

namespace ZarnPlatform::AnalyticsBase {

namespace {

using Diagnostics::Debugger;
using engine::PlayerPrefs;

void SaveInt(const std::string& key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

}  // namespace

int ActionEventBase::FirstPostfixValue() const {
  const auto& p = AllowedPostfixes();
  return p.empty() ? 0 : p.front();
}

int ActionEventBase::Value() const { return PlayerPrefs::GetInt(Key() + "_Value", 0); }
// The default -1 makes index 0 the first threshold still to send.
int ActionEventBase::SentIndex() const { return PlayerPrefs::GetInt(Key() + "_SentIndex", -1); }
int ActionEventBase::SendValue() const { return PlayerPrefs::GetInt(Key() + "_SendValue", 0); }

std::string ActionEventBase::CurrentEventName() const {
  return UsePostfix() ? Key() + "_" + std::to_string(SendValue()) : Key();
}

bool ActionEventBase::IsTimeout() const {
  const foundation::DateTime now = foundation::DateTime::Now();
  const foundation::DateTime install = Ombrix::Profile::InstallTime();
  // D7 and D10 count from midnight of the install day: installed on the 1st at 18:00, D7 ends as
  // the 8th begins. The default case counts from the exact install moment.
  switch (Type()) {
    case ActionEventType::DAILY:
    case ActionEventType::LT:
      return false;
    case ActionEventType::D7:
      return (now - install.Date()).TotalDays() >= timeLimitForD7;
    case ActionEventType::D10:
      return (now - install.Date()).TotalDays() >= timeLimitForD10;
    default:
      return (now - install).ticks >= TimeLimit().ticks;
  }
}

bool ActionEventBase::IsSendable() const {
  if (IsTimeout()) return false;
  // An INST milestone without a postfix saves no sent index, so the value is its guard: 1 may be
  // sent, 2 and above may not.
  return !(Type() == ActionEventType::INST && !UsePostfix() && Value() > 1);
}

void ActionEventBase::Reset() {
  // The sent index stays, so thresholds already sent are not repeated after a reset.
  PlayerPrefs::SetInt(Key() + "_Value", 0);
  OnResetValue.Invoke(Key(), 0);
}

void ActionEventBase::SetValue(int value) {
  if (value <= Value()) return;
  const std::string key = Key();
  // Saved before the listeners and CheckAndSend run, since both may read the value back from the
  // preferences.
  SaveInt(key + "_Value", value);
  OnChangeValue.Invoke(key, value);
  if (UseSendWithOnChangeValue()) {
    Debugger::Verbose(foundation::Format("OnChange SendEvent : {0}, value: {1}", key, value));
    AnalyticsHelper::LogEvent(key, AnalyticsTypeWithOnChange(), {value});
  }
  CheckAndSend();
}

void ActionEventBase::CheckAndSend() {
  if (!IsSendable()) return;
  if (!UsePostfix()) {
    const std::string name = CurrentEventName();
    AnalyticsHelper::LogEvent(name, AnalyticsType(), {1});
    Debugger::Verbose("not use postfix and Send :: " + name);
    OnSendEvent.Invoke(Key(), Value());
    return;
  }
  // With thresholds 1, 3, 5, nothing sent yet and a jump from 0 to 4, interpolation sends 1 and 3,
  // fitting sends only 3, and exact matching sends nothing.
  const auto& thresholds = AllowedPostfixes();
  const int value = Value();
  const size_t first = static_cast<size_t>(SentIndex() + 1);
  if (UseInterpolation()) {
    for (size_t i = first; i < thresholds.size() && thresholds[i] <= value; ++i) SendThreshold(i);
  } else if (UseFitToAllowedPostfix()) {
    // Counting with i one above the index lets the unsigned loop stop at first, even when that is
    // 0. A lower threshold passed over here is not sent later, because the saved index moves
    // beyond it.
    for (size_t i = thresholds.size(); i > first; --i)
      if (thresholds[i - 1] <= value) {
        SendThreshold(i - 1);
        break;
      }
  } else {
    for (size_t i = first; i < thresholds.size(); ++i)
      if (thresholds[i] == value) SendThreshold(i);
  }
}

void ActionEventBase::SendThreshold(size_t index) {
  const std::string key = Key();
  // The event name is built from this saved value, so it must be stored before CurrentEventName.
  // SaveInt then flushes it together with the index.
  PlayerPrefs::SetInt(key + "_SendValue", AllowedPostfixes()[index]);
  SaveInt(key + "_SentIndex", static_cast<int>(index));
  const std::string name = CurrentEventName();
  AnalyticsHelper::LogEvent(name, AnalyticsType(), {1});
  Debugger::Verbose("SendWithAllowedPostfix :: " + name);
  OnSendEvent.Invoke(key, Value());
}

const std::vector<int>& ActionEventCV30Base::AllowedPostfixes() const {
  static const std::vector<int> none;
  return none;
}

int ActionEventCV30Base::BoundaryForSend() const {
  if (Config()) return Config()->cv30BoundaryValue;
  Debugger::Verbose("ActionEventCV30Base::BoundaryForSend _ config is null");
  return relatedEvent ? relatedEvent->FirstPostfixValue() : 0;
}

void ActionEventCV30Base::Start() {
  // An expired twin never subscribes. The related milestone must already be registered, or the
  // lookup gives null and the twin stays idle.
  if (IsTimeout()) return;
  relatedEvent = ActionEventManager::GetActionEvent(RelatedEventKey());
  if (relatedEvent)
    relatedEvent->OnChangeValue.Add({this, "ActionEventCV30Base.OnChangeRelated"},
                                    [this](const std::string& key, int value) { OnChangeRelated(key, value); });
}

void ActionEventCV30Base::OnChangeRelated(const std::string&, int value) {
  // The window is checked again because a session can outlast it. Later changes call SetValue(1)
  // too, but it ignores a value that does not rise.
  if (!IsTimeout() && value >= BoundaryForSend()) SetValue(1);
}

}  // namespace ZarnPlatform::AnalyticsBase
