#pragma once
// The analytics facade every subsystem calls. Events fan out to the registered senders whose
// type bit is in the event's mask. A bool result is true when the event passed the consent gate
// and was handed to the senders.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/event_parameters.h"
#include "analytics/i_analytics_sender.h"

class AnalyticsHelper {
 public:
  // Mask of the positional overload without a mask.
  static constexpr ANALYTICS_TYPE DefaultType = ANALYTICS_TYPE::FACEBOOK | ANALYTICS_TYPE::FIREBASE;

  // Registers the sender; false when a sender of the same type is already registered.
  static bool AddSender(std::shared_ptr<IAnalyticsSender> sender);
  static const std::vector<std::shared_ptr<IAnalyticsSender>>& Senders();

  static bool LogEvent(const std::string& eventName, const std::vector<AnalyticsValue>& ps);
  static bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType, const std::vector<AnalyticsValue>& ps);
  // Braced values ({1, "a"}, or {} for none) are positional.
  static bool LogEvent(const std::string& eventName, std::initializer_list<AnalyticsValue> ps) {
    return LogEvent(eventName, std::vector<AnalyticsValue>(ps));
  }
  static bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                       std::initializer_list<AnalyticsValue> ps) {
    return LogEvent(eventName, analyticsType, std::vector<AnalyticsValue>(ps));
  }
  // Named texts; an absent value becomes the empty text.
  static bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType, const StringParams& ps);
  static bool LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType, const EventParameters& eventParameters);

  // On every sender (mask ALL); an absent value is asserted against and passed on as "".
  static void SetUserProperty(const std::string& key, const std::optional<std::string>& value);

  static bool StartStageEvent(const std::optional<std::string>& stage, int level);
  static bool EndStageEvent(bool state, int starCount, float narrowness, int level);

  static bool LogItemUse(const std::string& item, int count, int total, const std::optional<std::string>& where,
                         float unitPrice);
  static bool LogItemBuy(const std::string& item, int count, int total, const std::optional<std::string>& where,
                         float unitPrice);
  static bool LogItemEarn(const std::string& item, int count, int total, const std::optional<std::string>& where,
                          float unitPrice);

  // No part of the token enters the event.
  static bool LogAccountDeleteSucceed(const std::string& loginBridgeToken);
  // The reason in up to three parts of 64 characters; text beyond 192 characters is not sent.
  static bool LogAccountDeleteFailed(const std::optional<std::string>& reason);

  // (length / partLen) + 1 parts, each partLen characters long but the last.
  static std::vector<std::string> SplitStrByPartLen(const std::string& str, int partLen);

  // Whether the consent state lets events out.
  static bool IsAllowedByConsent();
};
