#pragma once
// Source of the milestone boundaries.
#include <string>
#include <vector>

#include "foundation/core/event.h"

namespace ZarnPlatform::AnalyticsBase {

struct ActionEventConfig {
  std::string key;
  int cv30BoundaryValue = 0;
};

class ActionEventConfigHelper {
 public:
  virtual ~ActionEventConfigHelper() = default;
  virtual const std::vector<ActionEventConfig>& Configs() const = 0;
  // Raised with the source once its configurations are ready.
  virtual foundation::Event<ActionEventConfigHelper*>& OnFetchComplete() = 0;
  virtual void Init() = 0;
};

// Boundaries from the remote configuration; starts with none.
class FirebaseActionEventConfigHelper : public ActionEventConfigHelper {
 public:
  const std::vector<ActionEventConfig>& Configs() const override { return configs; }
  foundation::Event<ActionEventConfigHelper*>& OnFetchComplete() override { return onFetchComplete; }
  void Init() override {}

  std::vector<ActionEventConfig> configs;

 private:
  foundation::Event<ActionEventConfigHelper*> onFetchComplete;
};

}  // namespace ZarnPlatform::AnalyticsBase
