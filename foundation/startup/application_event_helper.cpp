/*
 * Fans engine callbacks out to listeners held as raw pointers in the current world's HelperState.
 * ApplicationEventHelper edits the two lists and creates the carrier object; the component on it
 * receives the engine's calls. Focus, pause and quit go through Dispatch, which sorts, logs and
 * contains exceptions, whereas OnGUI walks its own list directly.
 */
#include "foundation/startup/application_event_helper.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "foundation/core/type_name.h"
#include "foundation/runtime/debugger.h"

namespace ZarnPlatform::Base {

namespace {

using Diagnostics::Debugger;

struct HelperState {
  std::vector<IApplicationEventListener*> listeners;
  std::vector<IOnGUIListener*> guiListeners;
};

// Removal passes false, so a listener that unregisters when there is no world or no state does
// nothing and creates nothing. The default still returns null without a world, so adding, reading
// and dispatching need a current one.
HelperState* S(bool create = true) {
  auto* w = engine::World::CurrentOrNull();
  if (!w) return nullptr;
  return create ? &w->Service<HelperState>() : w->FindService<HelperState>();
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // Null and already registered listeners are ignored, so one removal undoes any number of adds.
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// One dispatch of focus, pause or quit. A listener that throws is logged with its class name and
// the others still hear the event, so that, for example, the wallet still saves on pause.
template <class F>
void Dispatch(const std::string& component, const char* event, F&& call) {
  const std::string head = "-------- " + component + " :: " + event + " :: ";
  Debugger::Verbose(head + "Start");
  // Works on a copy so that listeners may register or unregister during the pass. One added
  // meanwhile first hears the next event; one removed meanwhile is still called in this pass and
  // must stay alive until it ends.
  std::vector<IApplicationEventListener*> sorted = S()->listeners;
  // Stable, so equal orders keep their registration order: A, B and C with orders 5, 0 and 5 are
  // called as B, A, C.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](auto* a, auto* b) { return a->callbackOrder() - b->callbackOrder() < 0; });
  for (auto* listener : sorted) {
    // Read before the call, so the error lines need not touch the listener again.
    const std::string name = foundation::FullTypeName(*listener);
    Debugger::Verbose(head + "in Loop :: event : " + name);
    try {
      call(*listener);
    } catch (const std::exception& e) {
      Debugger::Error(head + "listener " + name + " failed: " + e.what());
    } catch (...) {
      Debugger::Error(head + "listener " + name + " failed");
    }
  }
  Debugger::Verbose(head + "End");
}

}  // namespace

void ApplicationEventHelper::Initialize() {
  Debugger::Verbose("-------- ApplicationEventHelper :: Initialize :: create ApplicationEventComponent");
  auto& world = engine::World::Current();
  // Call this once per world: there is no check for an existing carrier, and a second component
  // would deliver each event twice.
  engine::GameObject* go = world.CreateGameObject(ObjectName);
  go->AddComponent<ApplicationEventComponent>();
  world.DontDestroyOnLoad(go);
}

void ApplicationEventHelper::AddListener(IApplicationEventListener* listener) { AddOnce(S()->listeners, listener); }
void ApplicationEventHelper::RemoveListener(IApplicationEventListener* listener) {
  if (auto* s = S(false)) RemoveFrom(s->listeners, listener);
}
void ApplicationEventHelper::AddGuiListener(IOnGUIListener* listener) { AddOnce(S()->guiListeners, listener); }
void ApplicationEventHelper::RemoveGuiListener(IOnGUIListener* listener) {
  if (auto* s = S(false)) RemoveFrom(s->guiListeners, listener);
}
const std::vector<IApplicationEventListener*>& ApplicationEventHelper::listeners() { return S()->listeners; }
const std::vector<IOnGUIListener*>& ApplicationEventHelper::guiListeners() { return S()->guiListeners; }

void ApplicationEventComponent::Awake() {
  Debugger::Verbose("-------- " + TypeName() + " :: Awake !! :: InstanceId : " +
                    std::to_string(gameObject()->GetInstanceID()));
}

void ApplicationEventComponent::OnApplicationFocus(bool focused) {
  Dispatch(TypeName(), "OnApplicationFocus", [focused](IApplicationEventListener& l) { l.OnApplicationFocus(focused); });
}

void ApplicationEventComponent::OnApplicationPause(bool paused) {
  Dispatch(TypeName(), "OnApplicationPause", [paused](IApplicationEventListener& l) { l.OnApplicationPause(paused); });
}

void ApplicationEventComponent::OnApplicationQuit() {
  Dispatch(TypeName(), "OnApplicationQuit", [](IApplicationEventListener& l) { l.OnApplicationQuit(); });
}

void ApplicationEventComponent::OnGUI() {
  // Copied for the same reason as in Dispatch, but called in registration order, and an exception
  // passes straight to the caller.
  const std::vector<IOnGUIListener*> list = S()->guiListeners;
  for (auto* l : list) l->OnGUI();
}

}  // namespace ZarnPlatform::Base
