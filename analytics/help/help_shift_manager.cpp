#include "analytics/help/help_shift_manager.h"

#include "engine/core/world.h"

namespace {

struct HelpShiftState {
  HelpShiftManager* instance = nullptr;
};

HelpShiftState& S() { return engine::World::Current().Service<HelpShiftState>(); }

}  // namespace

HelpShiftManager* HelpShiftManager::Instance() { return S().instance; }

void HelpShiftManager::Initialize() { S().instance = this; }
