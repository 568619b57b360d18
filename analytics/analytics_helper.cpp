/*
 * Forwards static calls to the AnalyticsManager of the current world and keeps no state of its
 * own. The LogEvent overloads differ in how the parameters arrive: positional values and named
 * texts are first packed into an EventParameters, while a ready one passes straight through. The
 * manager then does the consent check, the cleaning and the fan-out. Stage calls work as a pair,
 * because EndStageEvent returns false unless a started stage is running.
 */
#include "analytics/analytics_helper.h"

#include "analytics/analytics_manager.h"
#include "analytics/analytics_utils.h"
#include "foundation/runtime/debugger.h"

namespace {

// Looked up on each call instead of being cached, so the facade follows a change of the current
// world.
AnalyticsManager& M() { return AnalyticsManager::Instance(); }

// Packs values that have no names; their place in the vector is what tells them apart, so callers
// must keep the order.
EventParameters Positional(const std::vector<AnalyticsValue>& ps) {
  EventParameters p;
  p.SetValues(ps);
  return p;
}

}  // namespace

bool AnalyticsHelper::AddSender(std::shared_ptr<IAnalyticsSender> sender) { return M().AddSender(std::move(sender)); }

// This is the manager's live list, not a copy: adding or removing a sender while iterating over it
// can invalidate the iterators.
const std::vector<std::shared_ptr<IAnalyticsSender>>& AnalyticsHelper::Senders() { return M().Senders(); }

bool AnalyticsHelper::IsAllowedByConsent() { return AnalyticsManager::IsAllowedByConsent(); }

bool AnalyticsHelper::LogEvent(const std::string& eventName, const std::vector<AnalyticsValue>& ps) {
  return M().LogEvent(eventName, DefaultType, Positional(ps));
}

bool AnalyticsHelper::LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                               const std::vector<AnalyticsValue>& ps) {
  return M().LogEvent(eventName, analyticsType, Positional(ps));
}

bool AnalyticsHelper::LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType, const StringParams& ps) {
  EventParameters p;
  // The conversion runs before the manager's own try block is entered, so a throw has to be caught
  // here to become a logged error and false.
  try {
    p = EventParameters::CreateFromStringDict(ps);
  } catch (const std::exception& e) {
    ZarnPlatform::Diagnostics::Debugger::Error(std::string("LogEvent::") + e.what());
    return false;
  }
  return M().LogEvent(eventName, analyticsType, p);
}

bool AnalyticsHelper::LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                               const EventParameters& eventParameters) {
  return M().LogEvent(eventName, analyticsType, eventParameters);
}

void AnalyticsHelper::SetUserProperty(const std::string& key, const std::optional<std::string>& value) {
  M().SetUserProperty(key, value, ANALYTICS_TYPE::ALL);
}

bool AnalyticsHelper::StartStageEvent(const std::optional<std::string>& stage, int level) {
  return M().StartStageEvent(stage, level);
}

bool AnalyticsHelper::EndStageEvent(bool state, int starCount, float narrowness, int level) {
  return M().EndStageEvent(state, starCount, narrowness, level);
}

bool AnalyticsHelper::LogItemUse(const std::string& item, int count, int total, const std::optional<std::string>& where,
                                 float unitPrice) {
  return M().LogItemUse(item, count, total, where, unitPrice);
}

bool AnalyticsHelper::LogItemBuy(const std::string& item, int count, int total, const std::optional<std::string>& where,
                                 float unitPrice) {
  return M().LogItemBuy(item, count, total, where, unitPrice);
}

bool AnalyticsHelper::LogItemEarn(const std::string& item, int count, int total, const std::optional<std::string>& where,
                                  float unitPrice) {
  return M().LogItemEarn(item, count, total, where, unitPrice);
}

bool AnalyticsHelper::LogAccountDeleteSucceed(const std::string& loginBridgeToken) {
  return M().LogAccountDeleteSucceed(loginBridgeToken);
}

bool AnalyticsHelper::LogAccountDeleteFailed(const std::optional<std::string>& reason) {
  return M().LogAccountDeleteFailed(reason);
}

// Pure text work that touches no manager; a partLen of zero or less gives the whole text as one
// part.
std::vector<std::string> AnalyticsHelper::SplitStrByPartLen(const std::string& str, int partLen) {
  return analytics_text::SplitByParts(str, partLen);
}
