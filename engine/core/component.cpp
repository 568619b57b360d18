/*
 * Runs a component's life-cycle callbacks from its own enabled flag and its owner's activity, and
 * hosts its coroutines and named message handlers. SetEnabled and the owning object both go
 * through RefreshEnabledState, which compares the wanted state with the callbacks already made.
 * Switching off also finishes the component's routines, which sit in the world's list and are
 * matched by owner. The world and transform are reached through the owner, so those calls need an
 * attached component.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::Update() { idlePasses_ |= 1u << kUpdatePass; }
void Component::FixedUpdate() { idlePasses_ |= 1u << kFixedPass; }
void Component::LateUpdate() { idlePasses_ |= 1u << kLatePass; }
void Component::OnGUI() { idlePasses_ |= 1u << kGuiPass; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && !IsDestroyed() && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshEnabledState();
}

// Each flag is set before its callback, so a nested refresh from inside the callback does not
// repeat it. Awake is skipped once awoken_ is set, even across later disabling and enabling.
void Component::RefreshEnabledState() {
  const bool want = isActiveAndEnabled() && !IsDestroyRequested();
  if (want && !awoken_) {
    awoken_ = true;
    Awake();
  }
  if (want && !enableCalled_) {
    enableCalled_ = true;
    OnEnable();
  } else if (!want && enableCalled_) {
    enableCalled_ = false;
    StopAllCoroutines();
    OnDisable();
  }
}

Coroutine Component::StartCoroutine(Routine routine, std::string name) {
  auto handle = routine.Release();
  if (!handle) return {};
  if (!isActiveAndEnabled()) {
    // Release handed the coroutine frame over and no RoutineState holds it yet, so it has to be
    // destroyed here or it would leak.
    handle.destroy();
    Log::Error("Coroutine couldn't be started because the the game object '" + gameObject_->name() +
               "' is inactive!");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = handle;
  state->owner = this;
  state->name = std::move(name);
  handle.promise().state = state.get();
  World& w = world();
  w.RegisterRoutine(state);
  w.AdvanceRoutine(*state);
  return Coroutine(state);
}

void Component::StopCoroutine(const Coroutine& c) {
  if (c.state() && c.state()->owner == this) c.state()->Finish();
}

void Component::StopAllCoroutines() {
  if (!gameObject_) return;
  for (auto& r : world().routines_)
    if (r->owner == this && !r->done) r->Finish();
}

void Component::ReceiveMessage(const std::string& message, const std::any& arg) {
  auto it = handlers_.find(message);
  if (it == handlers_.end()) return;
  auto handler = it->second;  // the handler may replace itself
  handler(arg);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name when demangling fails. The buffer comes from malloc, hence
  // free, which accepts null.
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return out;
}

}  // namespace engine
