#include "analytics/analytics_helper.h"

#include "engine/core/world.h"

namespace {

struct AnalyticsState {
  std::vector<std::shared_ptr<IAnalyticsSender>> senders;  // one per type, insertion order
};

AnalyticsState& S() { return engine::World::Current().Service<AnalyticsState>(); }

}  // namespace

EventParameters EventParameters::CreateDictFromValues(const std::vector<AnalyticsValue>& values) {
  EventParameters p;
  p.data->array = values;
  for (size_t i = 0; i < values.size(); ++i) {
    const AnalyticsValue& v = values[i];
    const std::string key = "v" + std::to_string(i + 1);
    if (std::holds_alternative<std::string>(v) || std::holds_alternative<std::monostate>(v) ||
        std::holds_alternative<bool>(v))
      p.data->dict[key] = foundation::ToInvariantString(v);
    else
      p.data->dict[key] = std::visit(
          [](const auto& x) -> double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>)
              return static_cast<double>(x);
            else
              return 0.0;
          },
          v);
  }
  return p;
}

bool AnalyticsHelper::AddSender(std::shared_ptr<IAnalyticsSender> sender) {
  if (!sender) return false;
  auto& senders = S().senders;
  for (auto& s : senders)
    if (s->AnalyticsType() == sender->AnalyticsType()) return false;
  senders.push_back(std::move(sender));
  return true;
}

const std::vector<std::shared_ptr<IAnalyticsSender>>& AnalyticsHelper::Senders() { return S().senders; }

bool AnalyticsHelper::IsAllowedByConsent() { return true; }

bool AnalyticsHelper::LogEvent(const std::string& eventName, const std::vector<AnalyticsValue>& ps) {
  return LogEvent(eventName, ANALYTICS_TYPE::FACEBOOK | ANALYTICS_TYPE::FIREBASE, ps);
}

bool AnalyticsHelper::LogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                               const std::vector<AnalyticsValue>& ps) {
  if (!IsAllowedByConsent()) return false;
  const int mask = static_cast<int>(analyticsType);
  // A copy: a sender may register another while it sends.
  auto senders = S().senders;
  for (auto& sender : senders) {
    const int bit = static_cast<int>(sender->AnalyticsType());
    if (bit == 0 || (mask & bit) != 0) sender->SendLog(eventName, sender->MakeParamsFromValues(ps));
  }
  return true;
}
