#pragma once
// Source of the milestone boundaries.
#include <string>
#include <vector>

#include "engine/task/task.h"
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

// Boundaries from the remote configuration "ActionEventConfigDataSet", fetched once after the
// cloud SDK's check; the last text received is kept in the store for a failed fetch.
class FirebaseActionEventConfigHelper : public ActionEventConfigHelper {
 public:
  static constexpr const char* kRemoteKey = "ActionEventConfigDataSet";

  const std::vector<ActionEventConfig>& Configs() const override { return configs; }
  foundation::Event<ActionEventConfigHelper*>& OnFetchComplete() override { return onFetchComplete; }
  void Init() override;
  // The JSON array's records; none (and an error line) when it cannot be read.
  static std::vector<ActionEventConfig> Parse(const std::string& text);

  std::vector<ActionEventConfig> configs;

 private:
  engine::Task<> FetchAsync();
  void Complete();
  foundation::Event<ActionEventConfigHelper*> onFetchComplete;
};

}  // namespace ZarnPlatform::AnalyticsBase
