/*
 * Blocks the screen with an indicator object that carries a curtain, a message and a touch
 * collider. ScreenLock is a plain on/off lock over the shared indicator, while ScreenMultiLock
 * counts nested locks over an indicator of its own, so releasing one does not hide the other's.
 * Both create their indicator from the template on first use and drive it through ShowInternal and
 * HideInternal. Their state sits in a service of the current world.
 */
#include "presentation/widgets/screen_lock.h"

#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "foundation/runtime/debugger.h"
#include "presentation/component_types.h"
#include "presentation/services/localization_helper.h"
#include "presentation/widgets/indicator_with_message.h"

namespace ZarnModule::Core {

namespace {

// Lock state of the current world: the indicators are its objects.
struct LockState {
  engine::Ref<IndicatorWithMessage> shared;
  bool isLock = false;
  engine::Ref<IndicatorWithMessage> multi;
  // Locks of ScreenMultiLock still open; its indicator is hidden when this returns to 0.
  int lockCount = 0;
};
LockState& S() { return engine::World::Current().Service<LockState>(); }

}  // namespace

// --- IndicatorWithMessage --------------------------------------------------

IndicatorWithMessage* IndicatorWithMessage::CreateFromTemplate() {
  presentation::RegisterComponentTypes();
  engine::GameObject* tpl = engine::Prefabs::Get().Load(kTemplate);
  if (!tpl) {
    engine::Log::Error(std::string("IndicatorWithMessage: template \"") + kTemplate + "\" not found in the resources");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(tpl);
  auto* ind = copy ? copy->GetComponent<IndicatorWithMessage>() : nullptr;
  if (!ind) engine::Log::Error("IndicatorWithMessage: the template carries no IndicatorWithMessage");
  return ind;
}

IndicatorWithMessage* IndicatorWithMessage::instance() { return S().shared.Get(); }

void IndicatorWithMessage::Initialize() {
  // An indicator that exists is kept, so repeated calls create no second one.
  if (S().shared) return;
  S().shared = CreateFromTemplate();
}

void IndicatorWithMessage::Show(bool enableCurtain, const std::string& message) {
  // If creation fails, the reference stays empty, this call shows nothing and the next one tries
  // again.
  if (!S().shared) Initialize();
  if (auto* i = S().shared.Get()) i->ShowInternal(enableCurtain, message);
}

void IndicatorWithMessage::Hide() {
  // Hiding before the first lock still creates the indicator and deactivates it at once.
  if (!S().shared) Initialize();
  if (auto* i = S().shared.Get()) i->HideInternal();
}

// Reading or writing the text before the first lock makes the indicator first.
std::string IndicatorWithMessage::Text() {
  if (!S().shared) Initialize();
  return S().shared ? S().shared->InternalText() : std::string();
}

void IndicatorWithMessage::SetText(const std::string& text) {
  if (!S().shared) Initialize();
  if (auto* i = S().shared.Get()) i->SetInternalText(text);
}

void IndicatorWithMessage::Awake() {
  ResolveReferences();
  world().DontDestroyOnLoad(gameObject());
}

void IndicatorWithMessage::ResolveReferences() {
  auto child = [this](const std::string& name) -> engine::GameObject* {
    auto* t = transform().Find(name);
    return t ? t->gameObject() : nullptr;
  };
  // Only unset references are looked up by path, so those already assigned win. A path that finds
  // nothing leaves its reference empty, and the show and text methods test for that.
  if (!curtain)
    if (auto* g = child(curtainPath)) curtain = g->GetComponent<engine::UIImage>();
  if (!message)
    if (auto* g = child(messagePath)) message = g->GetComponent<engine::UIText>();
  if (!indicator) indicator = child(indicatorPath);
  if (!boxCollider) boxCollider = child(boxColliderPath);
}

void IndicatorWithMessage::OnCloned(const engine::CloneMap& map) {
  // Points the copy at its own child objects; otherwise showing the copy would change the curtain
  // and text of the object it was cloned from.
  curtain = map.MapRef(curtain);
  message = map.MapRef(message);
  indicator = map.MapRef(indicator);
  boxCollider = map.MapRef(boxCollider);
}

void IndicatorWithMessage::ShowInternal(bool enableCurtain, const std::string& showMessage) {
  gameObject()->SetActive(true);
  // A dimming lock stands in front of the frontmost camera, so that its collider catches the
  // touches of every screen below the dimmed picture (a pop-up's camera lies in front of the main
  // one). A lock without curtain (the director's, during transitions) stands before the main
  // camera when there is one, else its collider stays where it is.
  engine::Camera* cam = enableCurtain ? nullptr : engine::Camera::main();
  // The highest depth wins, and on a tie the camera listed first stays: depths 0, 5, 5 pick the
  // second.
  if (enableCurtain)
    for (engine::Camera* c : engine::Camera::allCameras())
      if (!cam || c->depth > cam->depth) cam = c;
  if (cam && boxCollider) boxCollider->transform().SetPosition(cam->transform().position() + cam->forward());
  // Without a curtain the image turns fully transparent, the text is emptied and the indicator is
  // switched off, while the collider's object is left active.
  if (curtain) curtain->color = {0, 0, 0, enableCurtain ? 0.8f : 0.0f};
  // The message in the current language when the tables have it.
  std::string shown = showMessage;
  // The reset on failure makes the raw message appear whatever the lookup left in shown.
  if (enableCurtain && !showMessage.empty() && !LocalizationHelper::TryGetString(showMessage, shown)) shown = showMessage;
  if (message) message->text = enableCurtain ? shown : "";
  if (indicator) indicator->SetActive(enableCurtain);
}

void IndicatorWithMessage::HideInternal() { gameObject()->SetActive(false); }

std::string IndicatorWithMessage::InternalText() const { return message ? message->text : std::string(); }

void IndicatorWithMessage::SetInternalText(const std::string& text) {
  if (message) message->text = text;
}

// --- ScreenLock ------------------------------------------------------------

void ScreenLock::Lock(bool enableCurtain, const std::string& message) {
  IndicatorWithMessage::Show(enableCurtain, message);
  // The flag does not count: two Lock calls are undone by one Unlock. It is set even when no
  // indicator could be created.
  S().isLock = true;
}

void ScreenLock::Unlock() {
  IndicatorWithMessage::Hide();
  S().isLock = false;
}

bool ScreenLock::IsLock() { return S().isLock; }
std::string ScreenLock::Text() { return IndicatorWithMessage::Text(); }
void ScreenLock::SetText(const std::string& text) { IndicatorWithMessage::SetText(text); }
// --- ScreenMultiLock -------------------------------------------------------

void ScreenMultiLock::Initialize() { S().multi = IndicatorWithMessage::CreateFromTemplate(); }

void ScreenMultiLock::Lock(bool enableCurtain, const std::string& message) {
  if (!S().multi) Initialize();
  // Counted even without an indicator, so that each Lock still pairs with one Unlock. A nested
  // Lock shows its own curtain and message over the earlier ones, and these stay after the inner
  // Unlock.
  ++S().lockCount;
  if (auto* i = S().multi.Get()) i->ShowInternal(enableCurtain, message);
}

void ScreenMultiLock::Unlock() {
  if (!S().multi) Initialize();
  // An unmatched Unlock is logged and ignored. The count thus never drops below 0, and the next
  // Lock starts again from 1.
  if (S().lockCount == 0) {
    Ombrix::Diagnostics::Debugger::Log("Cannot Unlock: check your Lock,Unlock pair");
    return;
  }
  // After two Locks the first Unlock leaves 1 and the indicator stays; the second reaches 0 and
  // hides it.
  if (--S().lockCount == 0)
    if (auto* i = S().multi.Get()) i->HideInternal();
}

// Answers from the count, not from whether the indicator is visible.
bool ScreenMultiLock::IsLock() { return S().lockCount > 0; }
int ScreenMultiLock::lockCount() { return S().lockCount; }

std::string ScreenMultiLock::Text() {
  if (!S().multi) Initialize();
  return S().multi ? S().multi->InternalText() : std::string();
}

void ScreenMultiLock::SetText(const std::string& text) {
  // The text may be set before any lock. The next Lock overwrites it with its own message, or with
  // nothing when it has no curtain.
  if (!S().multi) Initialize();
  if (auto* i = S().multi.Get()) i->SetInternalText(text);
}

}  // namespace ZarnModule::Core
