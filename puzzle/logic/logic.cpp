#include "puzzle/logic/logic.h"

#include "engine/core/world.h"

namespace {

struct LogicState {
  int32_t moveCount = 0;
};

LogicState& S() { return engine::World::Current().Service<LogicState>(); }

}  // namespace

int32_t Logic::moveCount() { return S().moveCount; }

void Logic::SetMoveCount(int32_t count) { S().moveCount = count; }
