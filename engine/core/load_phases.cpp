/*
 * Runs hooks phase by phase around the first scene load; a standard exception ends only the hook
 * that threw it.
 */
#include "engine/core/load_phases.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

void LoadPhases::Run(LoadPhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    try {
      hooks_[i].run();
    } catch (const std::exception& e) {
      Log::Write(LogType::Exception, hooks_[i].name + ": " + e.what());
    }
  }
}

void LoadPhases::RunAll(const std::function<void()>& loadFirstScene) {
  for (LoadPhase p : kOrder) Run(p);
  if (loadFirstScene) loadFirstScene();
  // Not in kOrder, so it is run here, even when loadFirstScene is empty.
  Run(LoadPhase::AfterSceneLoad);
}

}  // namespace engine
