#include "puzzle/logic/logic.h"

#include "engine/core/world.h"

namespace {

struct LogicState {
  int32_t moveCount = 0;
  int32_t tileIndexOnMouse = -1;
};

LogicState& S() { return engine::World::Current().Service<LogicState>(); }

}  // namespace

int32_t Logic::moveCount() { return S().moveCount; }

void Logic::SetMoveCount(int32_t count) { S().moveCount = count; }

int32_t Logic::tileIndexOnMouse() { return S().tileIndexOnMouse; }

void Logic::SetTileIndexOnMouse(int32_t index) { S().tileIndexOnMouse = index; }
