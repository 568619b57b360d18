#pragma once
// A milestone conversion event: a saved counter under its key, sent when it passes thresholds.
#include <string>

namespace ZarnPlatform::AnalyticsBase {

enum class ActionEventType : int { INST = 0, DAILY = 1, D7 = 2, D10 = 3, LT = 4 };

class ActionEventBase {
 public:
  virtual ~ActionEventBase() = default;
  virtual ActionEventType Type() const = 0;
  virtual std::string Key() const = 0;
  // The milestone's counter; only a rise counts.
  int Value() const { return value_; }
  virtual void SetValue(int value) {
    if (value > value_) value_ = value;
  }

 private:
  int value_ = 0;
};

// First-day twin of a milestone: fires when the related counter reaches its boundary.
class ActionEventCV30Base : public ActionEventBase {
 public:
  ActionEventType Type() const override { return ActionEventType::INST; }
  std::string Key() const override { return RelatedEventKey() + "_CV30"; }
  virtual std::string RelatedEventKey() const = 0;
};

}  // namespace ZarnPlatform::AnalyticsBase
