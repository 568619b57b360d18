// The pop-up stack, its follow-up queues and the overlays of the director.
#include "economy/ads/ad_manager.h"
#include "engine/core/log.h"
#include "foundation/core/handler_interfaces.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "presentation/director/scene.h"
#include "presentation/director/scene_state.h"

using Ombrix::Diagnostics::Debugger;
using ZarnPlatform::Core::TaskManager;
using namespace scene_detail;

// Runs pop-ups as a stack in which each item can carry a queue of follow-ups that take its place
// when it closes. Showing pushes an item and starts a coroutine that sets depth, curtains and
// messages; closing pops the item, promotes the next follow-up and shows it once the old one is
// hidden. Both may pass through an interstitial, which then replaces the animation. The stack and
// currentPopup change at once, while the coroutines catch up later, and the closing flag and the
// show counter make ClosePopup refuse calls in between. Overlays use neither stack nor queue.
void Scene::PopupItem::Next() {
  if (queue.empty()) return;
  hasShown = false;
  // Moved out before pop_front destroys the element. The rest of the queue stays with this item: A
  // with B and C waiting becomes B with C waiting.
  PopupItem f = std::move(queue.front());
  queue.pop_front();
  popup = f.popup;
  param = std::move(f.param);
  callback = std::move(f.callback);
  hasShown = f.hasShown;
}

// Leaves the target's queue as it was; only the four fields are overwritten.
void Scene::PopupItem::CopyTo(PopupItem& item) const {
  item.popup = popup;
  item.param = param;
  item.callback = callback;
  item.hasShown = hasShown;
}

// The name must be in popupCache, which RegistPopup fills. The result is true on each path, so it
// does not tell whether the pop-up was found.
bool Scene::ShowPopup(const std::string& popupName, std::any param, PopupCallback onClose) {
  auto& s = S();
  auto it = s.popupCache.find(popupName);
  Debugger::Assert(it != s.popupCache.end(), "'" + popupName + "' popup not found.");
  if (it == s.popupCache.end() || !it->second) return true;
  engine::GameObject* popup = it->second.Get();
  for (auto& e : s.popupStack) Debugger::Assert(e->popup.Get() != popup, "'" + popupName + "' popup aleady shown.");
  s.currentPopup = popup;
  // Read before the push, since afterwards back() would be the new pop-up itself.
  engine::Ref<engine::GameObject> prev = s.popupStack.empty() ? nullptr : s.popupStack.back()->popup;
  s.popupStack.push_back(std::make_shared<PopupItem>(popup, std::move(param), std::move(onClose)));
  ShowPopupInternal(s.popupStack.back(), prev);
  // The hook does not wait for the show animation or for an interstitial to end.
  if (s.onPopupOpened) s.onPopupOpened();
  return true;
}

void Scene::ShowPopupInternal(std::shared_ptr<PopupItem> item, engine::Ref<engine::GameObject> prev) {
  // Set at once and not when the pop-up appears, so the end of a close does not start the same
  // item a second time.
  item->hasShown = true;
  engine::Ref<engine::GameObject> popup = item->popup;
  const std::string name = popup ? popup->name() : std::string();
  engine::Log::Info(">>>>>>>>>>>>>>> [ " + name + " ]");
  if (PossibleInterstitial(name, true)) {
    std::any param = item->param;
    // The pop-up appears from the ad's callback whatever result it is given, and without its show
    // animation. The lambda holds its own copies because it may run after this method has
    // returned.
    AdManager::Instance()->ShowInterstitial(name, true, [popup, param, prev](auto) {
      TaskManager::StartRoutine(CoShowPopupInternal(popup, param, prev, true), "ShowPopup");
    });
    return;
  }
  TaskManager::StartRoutine(CoShowPopupInternal(popup, item->param, prev, false), "ShowPopup");
}

namespace {

// Returns the first component that implements the animation interface, or null, in which case
// callers skip the animation.
IAnimationHandler* AnimationOf(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* a = dynamic_cast<IAnimationHandler*>(c.get())) return a;
  return nullptr;
}

}  // namespace

engine::Routine Scene::CoShowPopupInternal(engine::Ref<engine::GameObject> popup, std::any param,
                                           engine::Ref<engine::GameObject> prev, bool skipAnim) {
  auto& s = S();
  // While this counter is above zero ClosePopup refuses to act, so each way out of the coroutine
  // has to lower it again.
  ++s.popupShowAnimationCount;
  Debugger::Assert(static_cast<bool>(popup), "popup is null");
  engine::Camera* cam = CamOf(popup.Get());
  Debugger::Assert(cam != nullptr, "popupCamera is null");
  if (!popup) {
    --s.popupShowAnimationCount;
    co_return;
  }
  // Each pop-up draws one depth above the one below it: with popupBaseDepth 10 a stack of three
  // gets 10, 11 and 12. The one below is covered by its curtain.
  if (prev) {
    if (cam)
      if (auto* prevCam = CamOf(prev.Get())) cam->depth = prevCam->depth + 1;
    SetCurtain(prev.Get(), true);
  } else {
    // The first pop-up covers the scene and the overlays instead, because no other pop-up lies
    // beneath it.
    if (cam) cam->depth = s.popupBaseDepth;
    if (s.currentScene) SetCurtain(s.currentScene.Get(), true);
    SetOverlayCurtains(true);
  }
  popup->SetActive(true);
  Send(popup.Get(), "DoDataExchange", {}, true);
  // Without a parameter the handler receives the pop-up object itself, so the argument is not
  // empty.
  Send(popup.Get(), "OnEnterPopup", param.has_value() ? param : std::any(popup.Get()), true);
  if (auto* anim = AnimationOf(popup.Get()); anim && !skipAnim)
    co_yield TaskManager::StartRoutine(anim->CoShowAnimation(), "CoShowAnimation");
  // Tested again because the animation takes time. If another pop-up was opened on top meanwhile,
  // it raised this curtain, which must then stay up.
  if (popup && s.currentPopup == popup) SetCurtain(popup.Get(), false);
  // Lowered before the message, so that a handler of OnDidEnterPopup can close the pop-up without
  // being refused on account of this show.
  --s.popupShowAnimationCount;
  Send(popup.Get(), "OnDidEnterPopup", {}, false);
}

// Attaches the pop-up to the one now on top, or shows it at once when the stack is empty. With A
// and B open, a queued C appears when B closes, above A.
void Scene::QueuePopup(const std::string& popupName, std::any param, PopupCallback onClose) {
  auto& s = S();
  auto it = s.popupCache.find(popupName);
  Debugger::Assert(it != s.popupCache.end(), "'" + popupName + "' popup not found.");
  if (it == s.popupCache.end() || !it->second) return;
  for (auto& e : s.popupStack)
    Debugger::Assert(e->popup.Get() != it->second.Get(), "'" + popupName + "' popup aleady shown.");
  if (s.popupStack.empty()) {
    ShowPopup(popupName, std::move(param), std::move(onClose));
    return;
  }
  s.popupStack.back()->Append(PopupItem(it->second.Get(), std::move(param), std::move(onClose)));
}

// False means that nothing was closed and the caller may have to try again later; true means that
// closing has begun, not that the pop-up is already hidden.
bool Scene::ClosePopup(const std::string& popupName, std::any param) {
  auto& s = S();
  Debugger::Assert(s.popupCache.count(popupName) != 0, "'" + popupName + "' is not exist.");
  if (s.isPopupClosing) {
    engine::Log::Warning("Scene.ClosePopup : Another popup is closing.");
    return false;
  }
  if (s.popupShowAnimationCount > 0) {
    engine::Log::Warning("Scene.ClosePopup : Another popup is showing.");
    return false;
  }
  if (!s.currentPopup) return false;
  Debugger::Assert(popupName == s.currentPopup->name(),
                   "'" + popupName + "' is not current popup. Current is " + s.currentPopup->name());
  Debugger::Assert(!s.popupStack.empty() && s.popupStack.back()->popup == s.currentPopup, "Popup stack piled wrong.");
  if (s.popupStack.empty()) {
    // A current pop-up without a stack (after ClearPopupStack): nothing to close.
    s.currentPopup = nullptr;
    return false;
  }
  std::shared_ptr<PopupItem> p = s.popupStack.back();
  s.popupStack.pop_back();
  engine::Ref<engine::GameObject> prev = s.popupStack.empty() ? nullptr : s.popupStack.back()->popup;
  // Next overwrites the item with its follow-up, so the closing pop-up and its callback are kept
  // in a copy.
  auto copy = std::make_shared<PopupItem>(PopupItem::CopyOf(*p));
  if (p->HasNext()) {
    p->Next();
    // The follow-up goes back into the same stack position and brings the remaining queue with it.
    s.popupStack.push_back(p);
  }
  // Already names the follow-up or the pop-up below while the old one is still hiding.
  s.currentPopup = s.popupStack.empty() ? nullptr : s.popupStack.back()->popup;
  ClosePopupInternal(copy->popup, [copy, param, prev] {
    auto& st = S();
    // The owner's callback comes before the follow-up. A pop-up that the callback opens itself has
    // hasShown set by then, so the next line does not show it twice.
    if (copy->callback) copy->callback(param);
    if (!st.popupStack.empty() && !st.popupStack.back()->hasShown) ShowPopupInternal(st.popupStack.back(), prev);
  });
  if (s.onPopupClosed) s.onPopupClosed();
  return true;
}

// Both paths pass the callback on to the coroutine, so it runs after the pop-up is hidden whether
// or not an interstitial comes first; after one, the hide animation is skipped.
void Scene::ClosePopupInternal(engine::Ref<engine::GameObject> popup, std::function<void()> callback) {
  Debugger::Assert(!S().isPopupClosing, "Scene.ClosePopup : Another popup is closing.");
  const std::string name = popup ? popup->name() : std::string();
  engine::Log::Info("<<<<<<<<<<<<<<< [ " + name + " ]");
  if (PossibleInterstitial(name, false)) {
    AdManager::Instance()->ShowInterstitial(name, false, [popup, callback](auto) {
      TaskManager::StartRoutine(CoClosePopupInternal(popup, true, callback), "ClosePopup");
    });
    return;
  }
  TaskManager::StartRoutine(CoClosePopupInternal(popup, false, std::move(callback)), "ClosePopup");
}

engine::Routine Scene::CoClosePopupInternal(engine::Ref<engine::GameObject> popup, bool skipAnim,
                                            std::function<void()> callback) {
  auto& s = S();
  s.isPopupClosing = true;
  // The curtain covers the pop-up while it hides. OnWillLeavePopup comes before the animation and
  // OnLeavePopup after it, while the object has not yet been deactivated here.
  SetCurtain(popup.Get(), true);
  Send(popup.Get(), "OnWillLeavePopup", {}, false);
  if (auto* anim = AnimationOf(popup.Get()); anim && !skipAnim)
    co_yield TaskManager::StartRoutine(anim->CoHideAnimation(), "CoHideAnimation");
  Send(popup.Get(), "OnLeavePopup", {}, false);
  if (popup) popup->SetActive(false);
  // ClosePopup has already removed the item, so an empty stack means this was the last pop-up and
  // the scene and overlays are uncovered. Otherwise only the new top is.
  if (s.popupStack.empty()) {
    if (s.currentScene) SetCurtain(s.currentScene.Get(), false);
    SetOverlayCurtains(false);
  } else {
    SetCurtain(s.popupStack.back()->popup.Get(), false);
  }
  // Cleared before the callback, so that the callback may close another pop-up without being
  // turned away.
  s.isPopupClosing = false;
  if (callback) callback();
}

// Files the pop-up under its object name and deactivates it until it is shown. A name whose
// earlier object is gone can be registered again; a live one is refused.
bool Scene::RegistPopup(Member popupRoot) {
  if (!popupRoot) return false;
  auto& s = S();
  if (s.popupCache.count(popupRoot->name()) && s.popupCache[popupRoot->name()]) {
    engine::Log::Error("'" + popupRoot->name() + "' is already registered.");
    return false;
  }
  s.popupCache[popupRoot->name()] = popupRoot;
  popupRoot->SetActive(false);
  return true;
}

bool Scene::IsPopupOpen() { return static_cast<bool>(S().currentPopup); }

// Searches the whole stack, so covered pop-ups count as open, but follow-ups still waiting in a
// queue do not.
bool Scene::IsPopupOpen(const std::string& popupName) {
  for (auto& e : S().popupStack)
    if (e->popup && e->popup->name() == popupName) return true;
  return false;
}

void Scene::ShowOverlay(const std::string& overlayName, std::any param) {
  auto& s = S();
  auto it = s.overlayCache.find(overlayName);
  Debugger::Assert(it != s.overlayCache.end(), "'" + overlayName + "' overlay not found.");
  if (it == s.overlayCache.end() || !it->second) return;
  engine::GameObject* ov = it->second.Get();
  ov->SetActive(true);
  Send(ov, "DoDataExchange", {}, true);
  // The message name must match the handlers' spelling exactly. As with pop-ups, the overlay
  // itself is passed when no parameter is given.
  Send(ov, "OnEnterUIOveray", param.has_value() ? param : std::any(ov), true);
  SetCurtain(ov, false);
}

void Scene::CloseOverlay(const std::string& overlayName) {
  auto& s = S();
  auto it = s.overlayCache.find(overlayName);
  Debugger::Assert(it != s.overlayCache.end(), "'" + overlayName + "' overlay not found.");
  if (it == s.overlayCache.end() || !it->second) return;
  engine::GameObject* ov = it->second.Get();
  // Sent before deactivation, so the handler still finds its overlay active. The curtain raised
  // afterwards stays up for the next ShowOverlay to lower.
  Send(ov, "OnLeaveUIOveray", {}, true);
  ov->SetActive(false);
  SetCurtain(ov, true);
}

// Drops the waiting follow-ups without running their callbacks; the open pop-ups keep their
// places. The names are collected first, because clearing the queue loses them.
void Scene::ClearQueuePopup() {
  for (auto& e : S().popupStack) {
    if (!e->HasNext()) continue;
    std::string msg = "Deleted Queue Popup!";
    for (auto& f : e->queue) msg += " " + (f.popup ? f.popup->name() : std::string());
    Debugger::Assert(false, msg);
    e->queue.clear();
  }
}

// Forgets the open pop-ups, listing them from the top down, without running callbacks, hiding
// objects or changing currentPopup. ClosePopup handles the current pop-up that is left without a
// stack.
void Scene::ClearPopupStack() {
  auto& stack = S().popupStack;
  if (stack.empty()) return;
  std::string msg = "UnClosed Popup!";
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) msg += " " + ((*it)->popup ? (*it)->popup->name() : "");
  Debugger::Assert(false, msg);
  stack.clear();
}

bool Scene::IsPopupClosing() { return S().isPopupClosing; }
void Scene::SetIsPopupClosing(bool value) { S().isPopupClosing = value; }
// A count and not a flag, because a second show can start before the first has finished.
bool Scene::IsPopupShowing() { return S().popupShowAnimationCount > 0; }
int Scene::PopupShowAnimationCount() { return S().popupShowAnimationCount; }
void Scene::SetPopupShowAnimationCount(int value) { S().popupShowAnimationCount = value; }
size_t Scene::PopupStackCount() { return S().popupStack.size(); }

std::vector<std::string> Scene::OpenPopups() {
  std::vector<std::string> out;
  for (auto& item : S().popupStack)
    if (item->popup) out.push_back(item->popup->name());
  return out;
}

std::vector<std::string> Scene::QueuedPopups() {
  std::vector<std::string> out;
  for (auto& item : S().popupStack)
    for (auto& q : item->queue)
      if (q.popup) out.push_back(q.popup->name());
  return out;
}
