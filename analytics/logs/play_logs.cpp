#include "analytics/logs/play_logs.h"

#include "analytics/milestones/action_event_manager.h"
#include "engine/core/world.h"

using ZarnPlatform::AnalyticsBase::ActionEventManager;

void ActionEventLogger::SendCompleteLevelLog() { ActionEventManager::AddValue("AEO_LEVEL", 1); }
void ActionEventLogger::SendContinueLog() { ActionEventManager::AddValue("AEO_CONT", 1); }

namespace {
struct TollivanLoggerState {
  std::string packageInfoCache;
};
}  // namespace

std::string& TollivanLogger::packageInfoCache() {
  return engine::World::Current().Service<TollivanLoggerState>().packageInfoCache;
}
