/*
 * Runs the consent flows: the agreement windows, the opt-out for targeted ads and the system's
 * tracking prompt. A flow locks the screen, stores its callback and shows a window made from a
 * template; the window stores the player's choices and fires its action, which leads back to the
 * root behaviour. FinishConsent then unlocks the screen, drops the windows and queues the callback
 * on the main thread. The root is found or created by Instance(), which also loads the setting the
 * windows need. There is one callback slot, so flows have to run one after another.
 */
#include "analytics/consent/omb_consent.h"

#include <memory>

#include "analytics/analytics_helper.h"
#include "analytics/consent/consent_text.h"
#include "analytics/consent/consent_types.h"
#include "engine/core/application.h"
#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/core/scene_description.h"
#include "engine/core/system_info.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"
#include "presentation/widgets/screen_lock.h"

namespace ZarnModule::OmbConsent {

namespace {

using ZarnModule::Core::ScreenLock;
using Ombrix::Platform;

// Held as a service of the current world, so each world has its own root and its own continue
// event.
struct ModuleState {
  engine::Ref<OmbConsentBehaviour> instance;
  engine::UIEvent<> onDidClickContinue;
};
ModuleState& S() { return engine::World::Current().Service<ModuleState>(); }

// Gives null for an empty name, and the lookups built on it pass that on, so a template may leave
// a part out.
engine::GameObject* Part(const engine::Component& c, const std::string& name) {
  return name.empty() ? nullptr : engine::SceneDescription::FindNearest(c.gameObject(), name);
}

// Matches both landscape directions, as "LandscapeLeft" and "LandscapeRight" share the first four
// letters.
bool IsLandscape(const std::string& orientation) { return orientation.find("Land") != std::string::npos; }

std::string OrientationName() { return engine::ToString(engine::Screen::orientation()); }


// The same key adds and removes the authorization handler, so both calls must use this constant.
constexpr const char* kAttKey = "OmbConsentBehaviour.OnAuthorizationRequestDone";

}  // namespace

engine::Vector2 ReferenceResolution(const std::string& orientation) {
  return IsLandscape(orientation) ? engine::Vector2{1136, 640} : engine::Vector2{640, 1136};
}

// --- the windows ------------------------------------------------------------

engine::Toggle* ConsentWindowBase::ToggleAt(const std::string& path) const {
  auto* go = Part(*this, path);
  return go ? go->GetComponent<engine::Toggle>() : nullptr;
}

engine::UIImage* ConsentWindowBase::ImageAt(const std::string& path) const {
  auto* go = Part(*this, path);
  return go ? go->GetComponent<engine::UIImage>() : nullptr;
}

engine::UIText* ConsentWindowBase::TextAt(const std::string& path) const {
  auto* go = Part(*this, path);
  return go ? go->GetComponent<engine::UIText>() : nullptr;
}

// Finds the sprite by name. No image, no sprite and a name outside the list all give no index,
// which the report shows as null.
std::optional<int> ConsentWindowBase::SpriteIndex(const std::string& imagePath, const std::vector<std::string>& sprites) const {
  auto* image = ImageAt(imagePath);
  if (!image || !image->sprite) return std::nullopt;
  for (size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i] == image->sprite->name) return static_cast<int>(i);
  return std::nullopt;
}

// An index outside the list leaves the image as it is, which also covers an empty list.
void ConsentWindowBase::SetSprite(const std::string& imagePath, const std::vector<std::string>& sprites, int index) {
  auto* image = ImageAt(imagePath);
  if (!image || index < 0 || static_cast<size_t>(index) >= sprites.size()) return;
  const float w = image->sprite ? image->sprite->width : 0, h = image->sprite ? image->sprite->height : 0;
  // A new sprite object is made because the old one is held by a shared pointer and may be in use
  // elsewhere. The old width and height are carried over.
  image->sprite = std::make_shared<engine::Sprite>(engine::Sprite{sprites[static_cast<size_t>(index)], w, h});
}

// Handlers are appended and carry no owner to remove them by, so a second call for the same button
// would run both on a click. The windows call this once, from Awake.
void ConsentWindowBase::OnButton(const std::string& path, std::function<void()> fn) {
  auto* go = Part(*this, path);
  auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
  if (button) button->onClick.push_back(std::move(fn));
}

// The text is its own format string: once the company name is in, the placeholder is gone and a
// later call has nothing to replace.
void ConsentWindowBase::FormatCompany(const std::string& path, const OmbConsentSetting& setting) {
  if (auto* t = TextAt(path)) t->text = foundation::Format(t->text, setting.companyDisplayName);
}

nlohmann::ordered_json ConsentWindowBase::Report() const {
  nlohmann::ordered_json toggles = nlohmann::ordered_json::object();
  // A toggle that the template lacks is left out of the report instead of being shown as off.
  for (const auto& [name, path] : ReportedToggles())
    if (auto* t = ToggleAt(path)) toggles[name] = t->isOn();
  const auto sprite = ReportedSprite();
  return {{"sprite", sprite ? nlohmann::ordered_json(*sprite) : nlohmann::ordered_json(nullptr)}, {"toggles", toggles}};
}

// Korean window: terms and privacy are both needed; the ready sprite follows them.
void ConsentKR::Awake() {
  auto* self = this;
  if (auto* t = ToggleAt(tosToggle)) t->onValueChanged.AddListener([self](bool) { self->OnClickTermsOfServiceToggle(); }, this);
  if (auto* t = ToggleAt(privacyPolicyToggle))
    t->onValueChanged.AddListener([self](bool) { self->OnClickProtectionPolicyToggle(); }, this);
  OnButton(startBtn, [self] { self->OnClickStartPlayingButton(); });
}

void ConsentKR::Initialize(const OmbConsentSetting&) {
  // Set without notifying, so the listeners from Awake do not run CheckToggleStatus for a toggle
  // while the others still hold old values.
  for (const auto* p : {&tosToggle, &privacyPolicyToggle, &targetingAdsToggle})
    if (auto* t = ToggleAt(*p)) t->SetIsOnWithoutNotify(false);
}

void ConsentKR::CheckToggleStatus() {
  auto *tos = ToggleAt(tosToggle), *privacy = ToggleAt(privacyPolicyToggle);
  // With terms on and privacy off the index is 0; only both on give 1. A missing toggle counts as
  // off.
  SetSprite(startBtnImage, btnSprites, tos && privacy && tos->isOn() && privacy->isOn() ? 1 : 0);
}

void ConsentKR::OnClickTermsOfServiceToggle() { CheckToggleStatus(); }
void ConsentKR::OnClickProtectionPolicyToggle() { CheckToggleStatus(); }

void ConsentKR::OnClickStartPlayingButton() {
  auto *tos = ToggleAt(tosToggle), *privacy = ToggleAt(privacyPolicyToggle), *ads = ToggleAt(targetingAdsToggle);
  // The sprite only shows readiness and does not block the button, so the click itself has to
  // check the toggles.
  if (!tos || !privacy || !tos->isOn() || !privacy->isOn()) return;
  Platform::SetIsTOSAgreed(true);
  // The ads choice is optional: a missing or unticked toggle is stored as a refusal, and the flow
  // still ends.
  Platform::SetIsTargetingAdsAgreed(ads && ads->isOn());
  // Comes last, because the listener ends the flow: the window is hidden and marked for
  // destruction, and the caller's callback is queued, which must find the choices stored.
  OnDidClickStartPlaying.Invoke();
}

std::vector<std::pair<std::string, std::string>> ConsentKR::ReportedToggles() const {
  return {{"tos", tosToggle}, {"privacy", privacyPolicyToggle}, {"ads", targetingAdsToggle}};
}

// EU window: the ready sprite needs both toggles, Start only the terms.
void ConsentEU::Awake() {
  auto* self = this;
  if (auto* t = ToggleAt(termsOfServiceToggle))
    t->onValueChanged.AddListener([self](bool) { self->OnValueChangeTermsOfServiceToggle(); }, this);
  if (auto* t = ToggleAt(targetingAdsToggle))
    t->onValueChanged.AddListener([self](bool) { self->OnValueChangeTargetingAdsToggle(); }, this);
  OnButton(startBtn, [self] { self->OnClickStartPlayingButton(); });
}

void ConsentEU::Initialize(const OmbConsentSetting& setting) {
  for (const auto* p : {&termsOfServiceToggle, &targetingAdsToggle})
    if (auto* t = ToggleAt(*p)) t->SetIsOnWithoutNotify(false);
  // The toggles above were reset without notifying, so the sprite has to be put back by hand.
  SetSprite(startButtonImage, buttonSprites, 0);
  FormatCompany(termsOfServiceCompanyLabel, setting);
  FormatCompany(personalCompanyLabel, setting);
}

void ConsentEU::CheckToggleStatus() {
  auto *tos = ToggleAt(termsOfServiceToggle), *ads = ToggleAt(targetingAdsToggle);
  // With the terms on and the ads off the sprite stays at 0, although a click on Start is accepted
  // and stores the ads as refused.
  SetSprite(startButtonImage, buttonSprites, tos && ads && tos->isOn() && ads->isOn() ? 1 : 0);
}

void ConsentEU::OnValueChangeTermsOfServiceToggle() { CheckToggleStatus(); }
void ConsentEU::OnValueChangeTargetingAdsToggle() { CheckToggleStatus(); }

void ConsentEU::OnClickStartPlayingButton() {
  auto *tos = ToggleAt(termsOfServiceToggle), *ads = ToggleAt(targetingAdsToggle);
  if (!tos || !tos->isOn()) return;
  Platform::SetIsTOSAgreed(true);
  Platform::SetIsTargetingAdsAgreed(ads && ads->isOn());
  OnDidClickStartPlaying.Invoke();
}

std::vector<std::pair<std::string, std::string>> ConsentEU::ReportedToggles() const {
  return {{"tos", termsOfServiceToggle}, {"ads", targetingAdsToggle}};
}

// World window: the terms only; the targeted-ads flag is left as stored.
void ConsentWorld::Awake() {
  auto* self = this;
  if (auto* t = ToggleAt(termsOfServiceToggle))
    t->onValueChanged.AddListener([self](bool) { self->OnValueChangeTermsOfServiceToggle(); }, this);
  OnButton(startBtn, [self] { self->OnClickStartPlayingButton(); });
}

void ConsentWorld::Initialize(const OmbConsentSetting& setting) {
  if (auto* t = ToggleAt(termsOfServiceToggle)) t->SetIsOnWithoutNotify(false);
  // Matches the toggle, which was just cleared without running CheckToggleStatus.
  SetSprite(startButtonImage, buttonSprites, 0);
  FormatCompany(termsOfServiceLabel, setting);
}

void ConsentWorld::CheckToggleStatus() {
  auto* tos = ToggleAt(termsOfServiceToggle);
  SetSprite(startButtonImage, buttonSprites, tos && tos->isOn() ? 1 : 0);
}

void ConsentWorld::OnValueChangeTermsOfServiceToggle() { CheckToggleStatus(); }

void ConsentWorld::OnClickStartPlayingButton() {
  auto* tos = ToggleAt(termsOfServiceToggle);
  if (!tos || !tos->isOn()) return;
  Platform::SetIsTOSAgreed(true);
  OnDidClickStartPlaying.Invoke();
}

std::vector<std::pair<std::string, std::string>> ConsentWorld::ReportedToggles() const {
  return {{"tos", termsOfServiceToggle}};
}

// Opt-out window: every toggle click is stored at once; Save only closes.
void ConsentTargetingAds::Awake() {
  auto* self = this;
  if (auto* t = ToggleAt(targetingAdsToggle)) {
    // The listener holds a reference and not a plain pointer, so a toggle that is gone by then is
    // skipped.
    engine::Ref<engine::Toggle> ref(t);
    t->onValueChanged.AddListener(
        [self, ref](bool) {
          if (auto* toggle = ref.Get()) self->OnClickTargetingAdsToggle(*toggle);
        },
        this);
  }
  OnButton(saveBtn, [self] { self->OnClickSaveButton(); });
}

void ConsentTargetingAds::Initialize(const OmbConsentSetting& setting) { FormatCompany(termsOfServiceLabel, setting); }

void ConsentTargetingAds::Show() {
  OmbConsentBehaviour::EnsureEventSystem();
  // The toggle takes the stored choice before the window appears. Notifying here would run the
  // click handler and write the same value back.
  if (auto* t = ToggleAt(targetingAdsToggle)) t->SetIsOnWithoutNotify(Platform::IsTargetingAdsAgreed());
  gameObject()->SetActive(true);
}

void ConsentTargetingAds::OnClickTargetingAdsToggle(engine::Toggle& toggle) {
  Platform::SetIsTargetingAdsAgreed(toggle.isOn());
}

// Nothing is stored here, since the toggle's listener has done so; the action only lets the root
// close the window and end the flow.
void ConsentTargetingAds::OnClickSaveButton() { OnDidClickSave.Invoke(); }

std::vector<std::pair<std::string, std::string>> ConsentTargetingAds::ReportedToggles() const {
  return {{"ads", targetingAdsToggle}};
}

// --- the tracking prompt -------------------------------------------------------

engine::UIEvent<>& ATTPrePrompt::OnDidClickContinue() { return S().onDidClickContinue; }

void ATTPrePrompt::Awake() {
  auto* self = this;
  if (auto* go = Part(*this, continueBtn))
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.push_back([self] { self->OnClickConitinue(); });
  // A prompt starts hidden and comes into view through ATTHelper, which picks one by orientation.
  Hide();
}

void ATTPrePrompt::OnClickConitinue() {
  // The event belongs to the world and not to this prompt, so the enabled ATTHelper hears it
  // whichever prompt was clicked, and then asks for authorization.
  OnDidClickContinue().Invoke();
  Hide();
}

void ATTHelper::Awake() {
  prepromts.clear();
  for (const auto& path : prepromptPaths) {
    auto* go = engine::SceneDescription::FindNearest(gameObject(), path);
    // A path that finds nothing still adds an empty reference. Dropping it would shift the later
    // prompts, and index 1 would no longer be the landscape one.
    prepromts.emplace_back(go ? go->GetComponent<ATTPrePrompt>() : nullptr);
  }
}

void ATTHelper::OnEnable() {
  auto* self = this;
  // The event outlives this helper, so OnDisable has to take the listener off again by the same
  // owner.
  ATTPrePrompt::OnDidClickContinue().AddListener([self] { self->OnClickConitinue(); }, this);
}

void ATTHelper::OnDisable() { ATTPrePrompt::OnDidClickContinue().RemoveListener(this); }

void ATTHelper::Begin() {
  // An install that has not been updated asks at once; an updated one explains first.
  const bool firstRun = !engine::PlayerPrefs::HasKey("InstallVersion") ||
                        engine::PlayerPrefs::GetString("InstallVersion") == engine::Application::version();
  // With "1.0" stored and "1.1" running the pre-prompt comes first; with no stored version, or
  // "1.1" stored, the system's prompt is requested directly.
  if (firstRun) ShowATTAlert();
  else ShowPrePrompt();
}

void ATTHelper::ShowATTAlert() {
  engine::Log::Info("ATT.ShowATTAlert : Requesting authorization...");
  // The answer does not come back here but through the handler that ShowATT registers with the
  // plugin.
  sdk::att::ATTPlugin::Current().RequestAuthorization();
}

void ATTHelper::ShowPrePrompt() { ShowPrePromptWithOrientation(IsLandscape(OrientationName()) ? 1 : 0); }

// Shows the prompt at the index and hides the others; an index outside the list hides them all.
// Empty references are passed over.
void ATTHelper::ShowPrePromptWithOrientation(int index) {
  for (size_t i = 0; i < prepromts.size(); ++i)
    if (auto* p = prepromts[i].Get()) {
      if (static_cast<int>(i) == index) p->Show();
      else p->Hide();
    }
}

void ATTHelper::OnClickConitinue() { ShowATTAlert(); }

std::optional<int> ATTHelper::ShownPrePrompt() const {
  for (size_t i = 0; i < prepromts.size(); ++i)
    if (auto* p = prepromts[i].Get(); p && p->gameObject()->activeInHierarchy()) return static_cast<int>(i);
  return std::nullopt;
}

nlohmann::ordered_json ATTHelper::Report() const {
  // The helper has no toggles or sprite of its own, but keeps the two keys that the other windows
  // report.
  return {{"sprite", nullptr}, {"toggles", nlohmann::ordered_json::object()}};
}

// --- the module's root ------------------------------------------------------

OmbConsentBehaviour* OmbConsentBehaviour::InstanceOrNull() { return S().instance.Get(); }

// Returns the world's root and creates it when needed. It takes an existing object first, inactive
// ones included, then the template, and at last a bare object, so callers get a root even without
// the template.
OmbConsentBehaviour* OmbConsentBehaviour::Instance() {
  // Comes before the template is loaded, since its components are created by their registered
  // names.
  RegisterConsentTypes();
  auto& s = S();
  if (!s.instance) {
    auto& world = engine::World::Current();
    OmbConsentBehaviour* found = nullptr;
    for (auto* b : world.FindObjectsOfType<OmbConsentBehaviour>(true))
      if (!b->IsDestroyRequested()) {
        found = b;
        break;
      }
    if (!found) {
      engine::GameObject* go = nullptr;
      if (auto* tpl = engine::Prefabs::Get().Load("OmbConsent")) go = engine::Instantiate(tpl);
      if (!go) {
        engine::Log::Error("OmbConsent: the template \"OmbConsent\" is missing; the windows have no canvas");
        go = world.CreateGameObject("OmbConsent");
      }
      found = go->GetComponent<OmbConsentBehaviour>();
      // The bare fallback object has no component yet, and a template might lack it too.
      if (!found) found = go->AddComponent<OmbConsentBehaviour>();
      go->SetActive(true);
    }
    s.instance = found;
    // Keeps the root across scene changes; the windows are created as its children and stay with
    // it.
    world.DontDestroyOnLoad(found->gameObject());
  }
  auto* b = s.instance.Get();
  // Costs nothing after the first time, because LoadSetting returns when a setting is there.
  // MakeWindow relies on it when it dereferences Setting.
  b->LoadSetting();
  return b;
}

void OmbConsentBehaviour::Awake() {}

void OmbConsentBehaviour::OnEnable() {
  // The reference size is chosen when the object is enabled: 1136 by 640 for landscape and 640 by
  // 1136 otherwise.
  if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>())
    scaler->referenceResolution = ReferenceResolution(OrientationName());
  // This shared pointer shares ownership with an empty one, so it never deletes the behaviour and
  // does not keep it alive either. OnDisable therefore has to take the view off the pad before the
  // object goes.
  auto self = std::shared_ptr<ZarnModule::CheatPad::ICheatPadViewCreator>(std::shared_ptr<void>(), this);
  CheatPadManager::Instance().AddCheatPadView(self, std::string(CheatKey), false);
}

void OmbConsentBehaviour::OnDisable() { CheatPadManager::Instance().RemoveCheatPadView(std::string(CheatKey)); }

void OmbConsentBehaviour::LoadSetting() {
  if (Setting) return;
  // If no setting can be loaded, a default one is used, so Setting holds a value from here on; the
  // assertion reports one that is not filled in.
  Setting = OmbConsentSetting::Load(engine::Application::Settings().companyName).value_or(OmbConsentSetting{});
  ZarnPlatform::Diagnostics::Debugger::Assert(Setting->DidFillEverything(), "OmbConsent : Fill everything!");
}

// Without an event system the windows would get no clicks. An existing one is kept; otherwise one
// comes from the template, or from a bare object that is given the component.
void OmbConsentBehaviour::EnsureEventSystem() {
  auto& world = engine::World::Current();
  if (world.FindObjectOfType<engine::EventSystemObject>()) return;
  engine::GameObject* go = nullptr;
  if (auto* tpl = engine::Prefabs::Get().Load("EventSystem")) go = engine::Instantiate(tpl);
  if (!go) go = world.CreateGameObject("EventSystem");
  if (!go->GetComponent<engine::EventSystemObject>()) go->AddComponent<engine::EventSystemObject>();
  go->SetActive(true);
}

// Only the Korean and EU windows have a form for each orientation: ConsentKR with "LandscapeLeft"
// gives "ConsentKR_Landscape", while ConsentWorld keeps its name in both.
std::string OmbConsentBehaviour::TemplateName(WindowType type, const std::string& orientation) {
  // Both landscape orientations share one form; any other orientation takes the portrait one.
  const std::string form = IsLandscape(orientation) ? "Landscape" : "Portrait";
  switch (type) {
    case WindowType::ConsentKR: return "ConsentKR_" + form;
    case WindowType::ConsentEU: return "ConsentEU_" + form;
    case WindowType::ConsentWorld: return "ConsentWorld";
    case WindowType::TargetingAds: return "ConsentTargetingAds";
    case WindowType::ATT: return "ATTHelper";
  }
  return "";
}

// Returns the window in the slot if it is still alive, without initializing it again. Otherwise it
// instantiates the template under this object, and gives null if the template or its W component
// is missing.
template <class W>
W* OmbConsentBehaviour::MakeWindow(engine::Ref<W>& slot, WindowType type) {
  if (auto* w = slot.Get()) return w;
  const std::string name = TemplateName(type, OrientationName());
  auto* tpl = engine::Prefabs::Get().Load(name);
  auto* go = tpl ? engine::Instantiate(tpl, gameObject()) : nullptr;
  W* w = go ? go->GetComponent<W>() : nullptr;
  if (!w) {
    engine::Log::Error("OmbConsent: the window template \"" + name + "\" is missing");
    // An instance without the expected component is removed at once, so that it does not stay
    // under the canvas.
    if (go) world().DestroyImmediate(go);
    return nullptr;
  }
  ConsentWindows::Add(name, go);
  // ATTHelper does not derive from ConsentWindowBase and has no setting to take, so the call is
  // compiled only for the windows that do.
  if constexpr (std::is_base_of_v<ConsentWindowBase, W>) w->Initialize(*Setting);
  slot = w;
  return w;
}

void OmbConsentBehaviour::Begin(std::function<void()> callback) {
  ScreenLock::Lock(false, "");
  _callback = std::move(callback);
  EnsureEventSystem();
  if (Platform::IsTOSAgreed()) {
    // Ends through the normal path even though no window was shown, so the lock is released and
    // the callback still runs.
    FinishConsent();
    return;
  }
  const std::string country = NativeInterface::GetCurrentLocaleID();
  // Looks for the letters anywhere in the locale, so "ko_KR" and "en_KR" both match. Korea is
  // tested first, so its window wins even where the ads agreement is needed as well.
  if (country.find("KR") != std::string::npos) ShowConsent(WindowType::ConsentKR);
  else if (Platform::IsNeedTargetingAdsAgree()) ShowConsent(WindowType::ConsentEU);
  else ShowConsent(WindowType::ConsentWorld);
}

namespace {

// Shows a window with the behaviour's handler added to its action.
template <class W>
void ShowWith(W* w, engine::UIEvent<> W::*action, OmbConsentBehaviour* owner, void (OmbConsentBehaviour::*handler)()) {
  if (!w) return;
  (w->*action).AddListener([owner, handler] { (owner->*handler)(); }, owner);
  w->Show();
}

// The handler leaves the window's action, hides the window and ends the flow.
template <class W>
void CloseAndFinish(W* w, engine::UIEvent<> W::*action, OmbConsentBehaviour* owner) {
  // The flow is finished even if the window has gone in the meantime; otherwise the screen would
  // stay locked and the caller would wait on.
  if (w) {
    (w->*action).RemoveListener(owner);
    w->Hide();
  }
  owner->FinishConsent();
}

}  // namespace

// The action is a different member in each window class, so each case pairs the slot, the action
// and the closing handler. A wrong pairing of window and handler would leave the listener on its
// window.
void OmbConsentBehaviour::ShowConsent(WindowType type) {
  using B = OmbConsentBehaviour;
  switch (type) {
    case WindowType::ConsentKR:
      ShowWith(MakeWindow(consentKR, type), &ConsentKR::OnDidClickStartPlaying, this, &B::OnDidClickStartPlayingKR);
      break;
    case WindowType::ConsentEU:
      ShowWith(MakeWindow(consentEU, type), &ConsentEU::OnDidClickStartPlaying, this, &B::OnDidClickStartPlayingEU);
      break;
    case WindowType::ConsentWorld:
      ShowWith(MakeWindow(consentWorld, type), &ConsentWorld::OnDidClickStartPlaying, this, &B::OnDidClickStartPlayingWorld);
      break;
    case WindowType::TargetingAds:
      ShowWith(MakeWindow(consentTargetingAds, type), &ConsentTargetingAds::OnDidClickSave, this, &B::OnDidClickSaveTargetingAds);
      break;
    case WindowType::ATT: ShowATTPrePrompt(); break;
  }
}

void OmbConsentBehaviour::ShowOptOutAdsSetting(std::function<void()> callback) {
  ScreenLock::Lock(false, "");
  _callback = std::move(callback);
  ShowConsent(WindowType::TargetingAds);
}

void OmbConsentBehaviour::OnDidClickStartPlayingKR() { CloseAndFinish(consentKR.Get(), &ConsentKR::OnDidClickStartPlaying, this); }
void OmbConsentBehaviour::OnDidClickStartPlayingEU() { CloseAndFinish(consentEU.Get(), &ConsentEU::OnDidClickStartPlaying, this); }
void OmbConsentBehaviour::OnDidClickStartPlayingWorld() {
  CloseAndFinish(consentWorld.Get(), &ConsentWorld::OnDidClickStartPlaying, this);
}
void OmbConsentBehaviour::OnDidClickSaveTargetingAds() {
  CloseAndFinish(consentTargetingAds.Get(), &ConsentTargetingAds::OnDidClickSave, this);
}

// The windows go at once from the flow and from view; their objects are freed at the end of the
// frame, since the click that ends a flow is still running on one of them.
void OmbConsentBehaviour::DestroyWindows() {
  auto& world = this->world();
  // A generic lambda, because the slots have different window types.
  auto drop = [&world](auto& slot) {
    if (auto* w = slot.Get()) {
      w->gameObject()->SetActive(false);
      world.Destroy(w->gameObject());
    }
    // The object lives on until the end of the frame, so the slot is emptied by hand; otherwise
    // MakeWindow could hand out the dying window again.
    slot = nullptr;
  };
  drop(consentEU);
  drop(consentKR);
  drop(consentWorld);
  drop(consentTargetingAds);
  drop(attHelper);
}

void OmbConsentBehaviour::FinishConsent() {
  ScreenLock::Unlock();
  // The windows go before the unload, so that they no longer show the assets it is meant to free.
  DestroyWindows();
  engine::Prefabs::Get().UnloadUnusedAssets();
  // The queued task gets its own copy, so a flow started before it runs can replace the stored
  // callback without changing this one.
  auto callback = _callback;
  ZarnPlatform::Core::TaskManager::ExecuteOnMainThread([callback] {
    if (callback) callback();
  });
}

void OmbConsentBehaviour::ShowWindow(WindowType type) {
  // Clears the slots first, so the new window is built afresh for the present orientation and no
  // other one stays open.
  DestroyWindows();
  ShowConsent(type);
}

void OmbConsentBehaviour::ShowWindow(int type) {
  // Checked before the cast, since the number comes from the tester's list and a value outside 0
  // to 4 names no window.
  if (type < 0 || type > 4) {
    ZarnPlatform::Diagnostics::Debugger::Error("OmbConsentBehaviour.ShowWindow: type " + std::to_string(type) +
                                               " is not a window type (0..4)");
    return;
  }
  ShowWindow(static_cast<WindowType>(type));
}

// --- the tester tab ---------------------------------------------------------

namespace {

// The position in this array is the index in the language list, so both directions of the lookup
// depend on the order.
constexpr std::array<engine::SystemLanguage, 9> kConsentCheatLanguages{
    engine::SystemLanguage::English, engine::SystemLanguage::Japanese, engine::SystemLanguage::Chinese,
    engine::SystemLanguage::German,  engine::SystemLanguage::Russian,  engine::SystemLanguage::French,
    engine::SystemLanguage::Spanish, engine::SystemLanguage::Portuguese, engine::SystemLanguage::Italian};

FindAndLocalizeAllText* ModuleLocalizer() {
  auto* root = OmbConsentBehaviour::InstanceOrNull();
  if (!root) return nullptr;
  // Searches active objects only and takes the first localiser that has its manager, which it gets
  // in Awake; callers can then use the manager without a test.
  for (auto* l : root->gameObject()->GetComponentsInChildren<FindAndLocalizeAllText>(false))
    if (l->customLocalizationManager) return l;
  return nullptr;
}

engine::Dropdown* ListNamed(engine::GameObject* root, const std::string& name) {
  for (auto* g : root->Descendants(true))
    if (g->name() == name) return g->GetComponent<engine::Dropdown>();
  return nullptr;
}

}  // namespace

const std::array<engine::SystemLanguage, 9>& OmbConsentCheatView::Languages() { return kConsentCheatLanguages; }

engine::SystemLanguage OmbConsentCheatView::Selected() {
  auto* l = ModuleLocalizer();
  return l ? l->customLocalizationManager->GetLanguage() : engine::Application::systemLanguage();
}

void OmbConsentCheatView::Awake() {
  if (!windowList) windowList = ListNamed(gameObject(), "windowList");
  if (!languageList) languageList = ListNamed(gameObject(), "languageList");
  if (auto* list = windowList.Get()) {
    list->ClearOptions();
    // The index picked here is cast straight to a WindowType, so the entries must stay in the
    // order of that type's values.
    list->AddOptions({"ConsentKR", "ConsentEU", "ConsentWorld", "TargetingAds", "ATT"});
  }
  if (auto* list = languageList.Get()) {
    list->ClearOptions();
    std::vector<std::string> names;
    for (auto language : Languages()) names.push_back(engine::ToString(language));
    list->AddOptions(names);
  }
}

void OmbConsentCheatView::OnEnable() {
  if (auto* list = languageList.Get()) {
    const auto selected = Selected();
    for (size_t i = 0; i < Languages().size(); ++i)
      if (Languages()[i] == selected) list->SetValueWithoutNotify(static_cast<int>(i));
    list->onValueChanged.AddListener([this](int i) { OnLanguageChanged(i); }, this);
  }
  if (auto* list = windowList.Get()) list->onValueChanged.AddListener([this](int i) { OnWindowChanged(i); }, this);
}

void OmbConsentCheatView::OnDisable() {
  for (auto* list : {windowList.Get(), languageList.Get()})
    if (list) list->onValueChanged.RemoveListener(this);
}

void OmbConsentCheatView::OnWindowChanged(int index) {
  // Without a root no window is shown, and the pad is closed all the same.
  if (auto* root = OmbConsentBehaviour::InstanceOrNull()) root->ShowWindow(index);
  CheatPadManager::Instance().CloseCheatPad();
}

void OmbConsentCheatView::OnLanguageChanged(int index) {
  if (index >= 0 && index < static_cast<int>(Languages().size()))
    if (auto* l = ModuleLocalizer()) l->customLocalizationManager->ChangeLanguage(Languages()[index]);
  CheatPadManager::Instance().CloseCheatPad();
}

// --- the tracking prompt's flow -------------------------------------------------

void OmbConsentBehaviour::BeginATT(std::function<void()> callback) {
  ScreenLock::Lock(false, "");
  _callback = std::move(callback);
  if (CanShowATT()) {
    ShowATT();
  } else {
    engine::Log::Info("ATT.BeginATT::Could not use ATT");
    // Where tracking authorization cannot be asked for, the flow ends at once, so callers need no
    // platform check of their own.
    FinishConsent();
  }
}

namespace {

// The version numbers in an operating-system description ("iOS 14.5.1" -> 14, 5, 1).
std::vector<int> VersionOf(const std::string& os) {
  // Reads from the first digit on and stops at anything but a dot between numbers. Text without
  // digits gives an empty list, and a trailing dot adds nothing.
  std::vector<int> out;
  size_t i = os.find_first_of("0123456789");
  while (i != std::string::npos && i < os.size() && std::isdigit(static_cast<unsigned char>(os[i]))) {
    // The limit keeps the number from overflowing: "12345678" stops at 123456, and since the next
    // character is not a dot, the list ends there.
    int v = 0;
    while (i < os.size() && std::isdigit(static_cast<unsigned char>(os[i])) && v < 100000) v = v * 10 + (os[i++] - '0');
    out.push_back(v);
    if (i < os.size() && os[i] == '.') ++i;
    else break;
  }
  return out;
}

std::string VersionText(const std::vector<int>& v) {
  std::string out;
  // The dot goes before each number but the first, so 14, 5, 1 gives "14.5.1" and an empty list
  // gives an empty text.
  for (size_t i = 0; i < v.size(); ++i) out += (i ? "." : "") + std::to_string(v[i]);
  return out;
}

}  // namespace

bool OmbConsentBehaviour::CanShowATT() {
  if (!ZarnPlatform::Core::ApplicationUtil::IsRuntimeIOS()) return false;
  const std::vector<int> current = VersionOf(engine::SystemInfo::Current().operatingSystem), needed{14, 5};
  engine::Log::Info(foundation::Format("ATT.Begin : CanShowATT:: currentiOSVersion: {0}, ATTVersion: {1}",
                                       VersionText(current), std::string("14.5")));
  // Compares number by number, and a list that is a prefix of the other is the smaller one. So
  // 14.4.2, plain 14 and an unreadable version are refused, while 14.5, 14.5.1 and 15 pass.
  if (std::lexicographical_compare(current.begin(), current.end(), needed.begin(), needed.end())) return false;
  // The status is only logged; it does not affect the result.
  engine::Log::Info(foundation::Format("ATT.Begin : Current authorization status: {0}",
                                       std::string(sdk::att::ToString(sdk::att::ATTPlugin::Current().GetAuthorizationStatus()))));
  return true;
}

void OmbConsentBehaviour::ShowATT() {
  if (!MakeWindow(attHelper, WindowType::ATT)) {
    // Without the helper no answer would ever come, so the flow is ended here.
    FinishConsent();
    return;
  }
  auto* world = &this->world();
  // The root may be gone when the answer arrives, so the handler holds a reference and tests it on
  // the main thread.
  engine::Ref<OmbConsentBehaviour> self(this);
  ZarnPlatform::Core::TaskRunner::Instance();  // the hand-off's carrier, made on this thread
  // The answer may come on any thread: the rest runs on the main one.
  sdk::att::ATTPlugin::Current().AddOnAuthorizationRequestDone(kAttKey, [world, self](sdk::att::AuthorizationStatus status) {
    // Makes this behaviour's world the current one while the task is handed over, as the calling
    // thread may have none set.
    engine::World::Scope scope(*world);
    ZarnPlatform::Core::TaskManager::ExecuteOnMainThread([self, status] {
      if (auto* b = self.Get()) b->OnAuthorizationRequestDone(status);
    });
  });
  // Must follow the registration above, because Begin can request authorization immediately.
  attHelper->Begin();
}

void OmbConsentBehaviour::ShowATTPrePrompt() {
  // Shows the explanation whatever the install version is, unlike ATTHelper::Begin, which may skip
  // it.
  if (auto* h = MakeWindow(attHelper, WindowType::ATT)) h->ShowPrePrompt();
}

void OmbConsentBehaviour::OnAuthorizationRequestDone(sdk::att::AuthorizationStatus status) {
  // Removed first, so that one request is answered once and a later flow can register under the
  // same key.
  sdk::att::ATTPlugin::Current().RemoveOnAuthorizationRequestDone(kAttKey);
  std::string name = sdk::att::ToString(status);
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  AnalyticsHelper::LogEvent("att_agree", {name});
  // Any other status, such as a denial, is stored as no agreement, and the flow finishes in either
  // case.
  Platform::SetATTAgree(status == sdk::att::AuthorizationStatus::AUTHORIZED);
  FinishConsent();
}

}  // namespace ZarnModule::OmbConsent

// --- the static entry points ------------------------------------------------------

namespace {

using ZarnModule::OmbConsent::OmbConsentBehaviour;

// Starts a flow and completes in the first update after its callback.
template <class Start>
engine::Task<> Awaitable(Start start) {
  // The flag is shared between the coroutine and the callback, so it stays valid for whichever of
  // them lives longer.
  auto done = std::make_shared<bool>(false);
  start([done] { *done = true; });
  // Waits at least one frame even if the callback has already run, then checks once a frame until
  // it has.
  do {
    co_await engine::NextFrame();
  } while (!*done);
}

}  // namespace

void OmbConsentHelper::Begin(const std::function<void()>& callback) { OmbConsentBehaviour::Instance()->Begin(callback); }

void OmbConsentHelper::ShowOptOutAdsSetting(const std::function<void()>& callback) {
  OmbConsentBehaviour::Instance()->ShowOptOutAdsSetting(callback);
}

void OmbConsentHelper::BeginATT(const std::function<void()>& callback) { OmbConsentBehaviour::Instance()->BeginATT(callback); }

engine::Task<> OmbConsentHelper::BeginAsync() {
  return Awaitable([](std::function<void()> cb) { Begin(cb); });
}

engine::Task<> OmbConsentHelper::ShowOptOutAdsSettingAsync() {
  return Awaitable([](std::function<void()> cb) { ShowOptOutAdsSetting(cb); });
}

engine::Task<> OmbConsentHelper::BeginATTAsync() {
  return Awaitable([](std::function<void()> cb) { BeginATT(cb); });
}

engine::Task<> OmbConsentHelper::BeginAllAsync() {
  // The two flows run in turn because they share the root's callback slot; started together, the
  // second would overwrite the first one's callback.
  co_await BeginAsync();
  co_await BeginATTAsync();
}
