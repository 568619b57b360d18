#include "economy/store/tollivan_instance.h"

#include "engine/core/world.h"

namespace ZarnPlatform::Store {

namespace {

struct TollivanState {
  TollivanInstance* instance = nullptr;
};

TollivanState& S() { return engine::World::Current().Service<TollivanState>(); }

}  // namespace

TollivanInstance* TollivanInstance::Instance() { return S().instance; }

void TollivanInstance::Initialize() { S().instance = this; }

}  // namespace ZarnPlatform::Store
