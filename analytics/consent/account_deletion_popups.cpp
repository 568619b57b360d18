/*
 * Builds and drives the deletion pop-ups, from template to button click. The root's Make clones a
 * template, switches it off and records it; the caller then passes actions to Initialize and calls
 * Show, whose activation attaches the button handlers. Clicks go through Run to the stored
 * actions, which open the next pop-up, hide one or call back to the opener. The notice stays up
 * beneath the confirmation, so closing the latter leads back to it. The tester tab at the end
 * switches the language of the localisers found under live roots.
 */
#include "analytics/consent/account_deletion_popups.h"

#include <array>
#include <utility>

#include "analytics/consent/consent_text.h"
#include "analytics/consent/consent_types.h"
#include "engine/core/json_read.h"
#include "engine/core/prefabs.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "foundation/runtime/debugger.h"

namespace {

// Gives the first descendant with the name, or null. NamedComponent looks no further when that
// object lacks the component, so names should be unique within a template.
engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
  for (auto* g : root->Descendants(true))
    if (g->name() == name) return g;
  return nullptr;
}

template <class T>
T* NamedComponent(engine::GameObject* root, const std::string& name) {
  auto* g = Named(root, name);
  return g ? g->GetComponent<T>() : nullptr;
}

constexpr std::array<engine::SystemLanguage, 3> kCheatLanguages{
    engine::SystemLanguage::English, engine::SystemLanguage::Korean, engine::SystemLanguage::Japanese};

// Runs a copy because an action may destroy the pop-up that owns the list, as closing the notice
// does. The copy also keeps the running function and its captures alive until it returns. Empty
// actions are skipped.
void Run(const std::vector<std::function<void()>>& actions) {
  const auto copy = actions;
  for (const auto& a : copy)
    if (a) a();
}

// Replaces whatever the button had instead of adding to it, so attaching twice still gives one
// call per click. An empty handler just clears the button.
void OnClick(engine::Button* button, std::function<void()> handler) {
  if (!button) return;
  button->onClick.clear();
  if (handler) button->onClick.push_back(std::move(handler));
}

}  // namespace

// --- agree and close -------------------------------------------------------

void AccountDeletionChoicePopup::AddActions(std::function<void()> agree, std::function<void()> close) {
  // Actions add up: a second Initialize on the same pop-up would make one click run both sets.
  OnDidClickAgree.push_back(std::move(agree));
  OnDidClickClose.push_back(std::move(close));
}

void AccountDeletionChoicePopup::FindButtons() {
  // References already set are kept; the search by name is only the fallback.
  if (!agreeBtn) agreeBtn = NamedComponent<engine::Button>(gameObject(), "agreeBtn");
  if (!closeBtn) closeBtn = NamedComponent<engine::Button>(gameObject(), "closeBtn");
}

void AccountDeletionChoicePopup::MapButtons(const engine::CloneMap& map) {
  // A clone starts with references to the template's objects; the map swaps them for the clone's
  // own counterparts. A new reference member needs the same treatment in MapButtons or OnCloned.
  agreeBtn = map.MapRef(agreeBtn);
  closeBtn = map.MapRef(closeBtn);
}

void AccountDeletionChoicePopup::AttachButtons() {
  OnClick(agreeBtn.Get(), [this] { OnClickAgreeButton(); });
  OnClick(closeBtn.Get(), [this] { OnClickCloseButton(); });
}

void AccountDeletionChoicePopup::DetachButtons() {
  OnClick(agreeBtn.Get(), nullptr);
  OnClick(closeBtn.Get(), nullptr);
}

void AccountDeletionChoicePopup::OnClickCloseButton() { Run(OnDidClickClose); }

// --- notice ----------------------------------------------------------------

void AccountDeletionConsentPopup::Awake() {
  auto* root = gameObject();
  if (!dataNoticeToggle) dataNoticeToggle = NamedComponent<engine::Toggle>(root, "dataToggle");
  if (!subscribeNoticeToggle) subscribeNoticeToggle = NamedComponent<engine::Toggle>(root, "subscribeToggle");
  // The image is looked up under the same name as the button, since both components are expected
  // on one object.
  if (!agreeBtnImage) agreeBtnImage = NamedComponent<engine::UIImage>(root, "agreeBtn");
  FindButtons();
}

void AccountDeletionConsentPopup::OnCloned(const engine::CloneMap& map) {
  dataNoticeToggle = map.MapRef(dataNoticeToggle);
  subscribeNoticeToggle = map.MapRef(subscribeNoticeToggle);
  agreeBtnImage = map.MapRef(agreeBtnImage);
  MapButtons(map);
}

void AccountDeletionConsentPopup::Initialize(std::function<void()> agree, std::function<void()> close) {
  AddActions(std::move(agree), std::move(close));
  // Resetting without notification means CheckToggleStatus does not run, so the sprite for the
  // not-ready state is set by hand below.
  for (auto* t : {dataNoticeToggle.Get(), subscribeNoticeToggle.Get()})
    if (t) t->SetIsOnWithoutNotify(false);
  if (auto* image = agreeBtnImage.Get(); image && !btnSprites.empty())
    image->sprite = std::make_shared<engine::Sprite>(engine::Sprite{btnSprites[0]});
}

void AccountDeletionConsentPopup::OnEnable() {
  // The listener is registered with this as its owner, which is the key OnDisable uses to remove
  // it.
  if (auto* t = dataNoticeToggle.Get()) t->onValueChanged.AddListener([this](bool on) { OnValueChangedDataNoticeToggle(on); }, this);
  if (auto* t = subscribeNoticeToggle.Get())
    t->onValueChanged.AddListener([this](bool on) { OnValueChangedSubscribeNoticeToggle(on); }, this);
  AttachButtons();
}

void AccountDeletionConsentPopup::OnDisable() {
  for (auto* t : {dataNoticeToggle.Get(), subscribeNoticeToggle.Get()})
    if (t) t->onValueChanged.RemoveListener(this);
  DetachButtons();
}

void AccountDeletionConsentPopup::OnValueChangedDataNoticeToggle(bool) { CheckToggleStatus(); }
void AccountDeletionConsentPopup::OnValueChangedSubscribeNoticeToggle(bool) { CheckToggleStatus(); }

// Picks sprite 1 only when both toggles exist and are on: data on with subscribe off gives index
// 0. If btnSprites is too short for the index, the image keeps its present sprite. Only the look
// changes here; the button stays clickable and OnClickAgreeButton does the refusing.
void AccountDeletionConsentPopup::CheckToggleStatus() {
  const bool ready = dataNoticeToggle && dataNoticeToggle->isOn() && subscribeNoticeToggle && subscribeNoticeToggle->isOn();
  const size_t index = ready ? 1 : 0;
  if (auto* image = agreeBtnImage.Get(); image && index < btnSprites.size())
    image->sprite = std::make_shared<engine::Sprite>(engine::Sprite{btnSprites[index]});
}

// Finds the index by comparing sprite names, so if two entries share a name the first one is
// reported. A missing image, a missing sprite or an unlisted name gives -1.
int AccountDeletionConsentPopup::shownSprite() const {
  auto* image = agreeBtnImage.Get();
  if (!image || !image->sprite) return -1;
  for (size_t i = 0; i < btnSprites.size(); ++i)
    if (btnSprites[i] == image->sprite->name) return static_cast<int>(i);
  return -1;
}

nlohmann::ordered_json AccountDeletionConsentPopup::Report() const {
  const int sprite = shownSprite();
  // Both branches are wrapped as JSON so that the conditional has one type; -1 is reported as
  // null.
  return {{"sprite", sprite < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(sprite)},
          {"toggles",
           {{"data", dataNoticeToggle && dataNoticeToggle->isOn()}, {"subscribe", subscribeNoticeToggle && subscribeNoticeToggle->isOn()}}}};
}

void AccountDeletionConsentPopup::OnClickAgreeButton() {
  // Tests the toggles again at the click, because the button itself is not disabled while they are
  // off.
  if (!dataNoticeToggle || !dataNoticeToggle->isOn() || !subscribeNoticeToggle || !subscribeNoticeToggle->isOn()) return;
  Run(OnDidClickAgree);
}

// --- confirmation ----------------------------------------------------------

void AccountDeletionConfirmPopup::Awake() {
  auto* root = gameObject();
  if (!inputField) inputField = NamedComponent<engine::InputField>(root, "inputField");
  FindButtons();
  if (!confirmAnswer) confirmAnswer = NamedComponent<engine::UIText>(root, "AccountDeletion_ConfirmWord");
  // Alphanumeric still lets digits through; OnInputValueChanged removes those afterwards.
  if (auto* f = inputField.Get()) f->characterValidation = engine::InputField::CharacterValidation::Alphanumeric;
}

void AccountDeletionConfirmPopup::OnCloned(const engine::CloneMap& map) {
  inputField = map.MapRef(inputField);
  confirmAnswer = map.MapRef(confirmAnswer);
  MapButtons(map);
}

void AccountDeletionConfirmPopup::Initialize(std::function<void()> agree, std::function<void()> close) {
  AddActions(std::move(agree), std::move(close));
}

void AccountDeletionConfirmPopup::OnEnable() {
  // Agree starts disabled on each activation and stays so until the input next changes, even if
  // the field already holds text.
  if (auto* b = agreeBtn.Get()) b->SetInteractable(false);
  if (auto* f = inputField.Get()) f->onValueChanged.AddListener([this](const std::string& t) { OnInputValueChanged(t); }, this);
  AttachButtons();
}

void AccountDeletionConfirmPopup::OnDisable() {
  if (auto* f = inputField.Get()) f->onValueChanged.RemoveListener(this);
  DetachButtons();
}

// Filters the text, then compares: "Ab3c" becomes "Abc" before the check. Correcting the field
// without notification keeps this handler from calling itself. CheckInputStatus must come last,
// since it reads the text from the field and not from the argument. A shown word containing
// anything but these letters could not be matched by typing.
void AccountDeletionConfirmPopup::OnInputValueChanged(const std::string& text) {
  std::string letters;
  for (char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += c;
  if (auto* f = inputField.Get(); f && letters != text) f->SetTextWithoutNotify(letters);
  CheckInputStatus();
}

// Without the input field or the word label the answer counts as not given, which keeps agree
// disabled.
bool AccountDeletionConfirmPopup::IsAnswered() const {
  return inputField && confirmAnswer && inputField->text() == confirmAnswer->text;
}

nlohmann::ordered_json AccountDeletionConfirmPopup::Report() const {
  return {{"agree", agreeBtn && agreeBtn->interactable()},
          {"input", inputField ? inputField->text() : std::string()},
          {"word", word()}};
}

void AccountDeletionConfirmPopup::CheckInputStatus() {
  if (auto* b = agreeBtn.Get()) b->SetInteractable(IsAnswered());
}

void AccountDeletionConfirmPopup::OnClickAgreeButton() {
  // Checked again here because this method is public and can be called without going through the
  // button's interactable state.
  if (IsAnswered()) Run(OnDidClickAgree);
}

// --- failure and completion ------------------------------------------------

void AccountDeletionNoticePopup::Awake() {
  if (!okBtn) okBtn = NamedComponent<engine::Button>(gameObject(), "okBtn");
}

// As with the other pop-ups, actions accumulate, so Initialize is meant to be called once per
// clone.
void AccountDeletionNoticePopup::Initialize(std::function<void()> ok) { OnDidClickOk.push_back(std::move(ok)); }

void AccountDeletionNoticePopup::OnEnable() { OnClick(okBtn.Get(), [this] { OnClickOkButton(); }); }
void AccountDeletionNoticePopup::OnDisable() { OnClick(okBtn.Get(), nullptr); }
void AccountDeletionNoticePopup::OnClickOkButton() { Run(OnDidClickOk); }

// --- root ------------------------------------------------------------------

// A pop-up from its template under the root, inactive until shown; none without the template.
template <class P>
P* AccountDeletionRootPopup::Make(const std::string& name) {
  // Returns null when the template or its component is missing, so each caller has to test the
  // result before using it.
  auto* tpl = engine::Prefabs::Get().Load(name);
  if (!tpl) {
    Ombrix::Diagnostics::Debugger::Error("AccountDeletion: no template \"" + name + "\"");
    return nullptr;
  }
  auto* go = engine::Instantiate(tpl, gameObject());
  auto* popup = go ? go->GetComponent<P>() : nullptr;
  if (!popup) {
    Ombrix::Diagnostics::Debugger::Error("AccountDeletion: the template \"" + name + "\" has no pop-up component");
    // Removes the clone at once, so a template of the wrong kind leaves no stray object under the
    // root.
    if (go) engine::World::Current().DestroyImmediate(go);
    return nullptr;
  }
  // Switched off so that the caller can run Initialize before Show activates the pop-up.
  go->SetActive(false);
  ZarnModule::OmbConsent::ConsentWindows::Add(name, go);
  // Forgets pop-ups that have been destroyed. Opening and closing the confirmation several times
  // therefore does not make the list grow.
  std::erase_if(made_, [](const auto& m) { return !m.first; });
  made_.emplace_back(engine::Ref<engine::Component>(popup), name);
  return popup;
}

// Follows made_, which is in order of creation. Entries that were destroyed but not yet pruned are
// skipped by the reference test.
std::vector<std::string> AccountDeletionRootPopup::Shown() const {
  std::vector<std::string> shown;
  for (const auto& [popup, name] : made_)
    if (popup && popup->gameObject()->activeInHierarchy()) shown.push_back(name);
  return shown;
}

AccountDeletionRootPopup* AccountDeletionRootPopup::Instantiate() {
  // The templates carry the consent module's localiser.
  ZarnModule::OmbConsent::RegisterConsentTypes();
  // Types are registered before the template is loaded, so that its component names can be
  // resolved. This runs for each new root, so registration must tolerate repetition.
  RegisterAccountDeletionTypes();
  engine::GameObject* go = nullptr;
  if (auto* tpl = engine::Prefabs::Get().Load(Template)) go = engine::Instantiate(tpl);
  // A template without the root component is treated like a missing one: its clone is destroyed
  // and the bare root below takes over.
  if (go && !go->GetComponent<AccountDeletionRootPopup>()) {
    engine::World::Current().DestroyImmediate(go);
    go = nullptr;
  }
  if (!go) {
    Ombrix::Diagnostics::Debugger::Error(std::string("AccountDeletion: no template \"") + Template + "\"");
    go = engine::World::Current().CreateGameObject("AccountDeletionConsentRoot");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>()->sortingOrder = 32600;
    go->AddComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Added after the canvas and the scaler, because its OnEnable looks both of them up on the
    // same object.
    go->AddComponent<AccountDeletionRootPopup>();
  }
  go->SetActive(true);
  return go->GetComponent<AccountDeletionRootPopup>();
}

void AccountDeletionRootPopup::OnCloned(const engine::CloneMap& map) {
  canvas = map.MapRef(canvas);
  consentPopup = map.MapRef(consentPopup);
  confirmPopup = map.MapRef(confirmPopup);
  failPopup = map.MapRef(failPopup);
  completePopup = map.MapRef(completePopup);
}

void AccountDeletionRootPopup::OnEnable() {
  if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
  if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>()) {
    // The orientation is read only on activation: landscape uses 1136 by 640 as the reference
    // size, everything else 640 by 1136. Turning the device later does not change it until the
    // root is enabled again.
    const auto o = engine::Screen::orientation();
    const bool landscape = o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
    scaler->referenceResolution = landscape ? engine::Vector2{1136, 640} : engine::Vector2{640, 1136};
  }
  // An aliasing shared_ptr with an empty owner: it points at this component but owns nothing, so
  // the pad can never delete it. In return it does not keep the component alive, which is why
  // OnDisable must remove the view under the same key.
  auto self = std::shared_ptr<ICheatPadViewCreator>(std::shared_ptr<void>(), this);
  CheatPadManager::Instance().AddCheatPadView(self, std::string(CheatKey), false);
}

void AccountDeletionRootPopup::OnDisable() { CheatPadManager::Instance().RemoveCheatPadView(std::string(CheatKey)); }

void AccountDeletionRootPopup::Show(std::function<void(bool)> isAgreeCallback) {
  engine::EventSystem::current();  // the UI input dispatcher, made when the scene has none
  ShowConsentPopup(std::move(isAgreeCallback));
}

void AccountDeletionRootPopup::ShowConsentPopup(std::function<void(bool)> isAgreeCallback) {
  // The notice has one template per orientation: LandscapeLeft gives the prefix followed by
  // "landscape".
  const std::string name = std::string(AccountDeletionConsentPopup::TemplatePrefix) + ConvertOrientationToNoDirectionName(engine::Screen::orientation());
  auto* popup = Make<AccountDeletionConsentPopup>(name);
  // Stored even when null, so the reference never keeps pointing at an earlier pop-up.
  consentPopup = popup;
  if (!popup) return;
  // Agreeing opens the confirmation on top without hiding the notice or answering the caller. Only
  // closing the notice reports false.
  popup->Initialize([this, isAgreeCallback] { ShowConfirmPopup(isAgreeCallback); },
                    [this, isAgreeCallback] {
                      // The pop-up holding this action is destroyed here. The callback is still
                      // usable afterwards because Run works on a copy of the action and its
                      // captures.
                      HidePopup(consentPopup.Get());
                      if (isAgreeCallback) isAgreeCallback(false);
                    });
  popup->Show();
}

void AccountDeletionRootPopup::ShowConfirmPopup(std::function<void(bool)> isAgreeCallback) {
  auto* popup = Make<AccountDeletionConfirmPopup>(AccountDeletionConfirmPopup::Template);
  confirmPopup = popup;
  if (!popup) return;
  // Agreeing reports true and leaves the pop-up standing; removing it is up to the receiver, as
  // AccountDeletionHelper does by destroying the root. Closing reports nothing and just uncovers
  // the notice, from which a fresh confirmation can be opened.
  popup->Initialize(
      [isAgreeCallback] {
        if (isAgreeCallback) isAgreeCallback(true);
      },
      [this] { HidePopup(confirmPopup.Get()); });
  popup->Show();
}

void AccountDeletionRootPopup::ShowFailPopup(std::function<void()> onClick) {
  engine::EventSystem::current();
  auto* popup = Make<AccountDeletionFailPopup>(AccountDeletionFailPopup::Template);
  failPopup = popup;
  if (!popup) return;
  popup->Initialize([this, onClick] {
    // Hidden before the callback, because the callback may destroy this root and nothing here may
    // touch it after that.
    HidePopup(failPopup.Get());
    if (onClick) onClick();
  });
  popup->Show();
}

void AccountDeletionRootPopup::ShowCompletePopup(std::function<void()> onClick) {
  engine::EventSystem::current();
  auto* popup = Make<AccountDeletionCompletePopup>(AccountDeletionCompletePopup::Template);
  completePopup = popup;
  if (!popup) return;
  // The action is passed on without a HidePopup, so this notice stays on screen after OK, unlike
  // the failure notice.
  popup->Initialize(std::move(onClick));
  popup->Show();
}

void AccountDeletionRootPopup::HidePopup(engine::Component* popup) {
  // The check avoids destroying an object whose destruction has already been requested; null is
  // accepted and does nothing.
  if (popup && !popup->gameObject()->IsDestroyRequested()) engine::World::Current().DestroyImmediate(popup->gameObject());
}

std::string AccountDeletionRootPopup::OrientationName(engine::ScreenOrientation orientation) {
  switch (orientation) {
    case engine::ScreenOrientation::Unknown: return "Unknown";
    case engine::ScreenOrientation::Portrait: return "Portrait";
    case engine::ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case engine::ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case engine::ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case engine::ScreenOrientation::AutoRotation: return "AutoRotation";
  }
  // Reached only by a value outside the enumeration, which is then named by its number: 9 gives
  // "9".
  return std::to_string(static_cast<int>(orientation));
}

std::string AccountDeletionRootPopup::ConvertOrientationToNoDirectionName(engine::ScreenOrientation orientation) {
  using O = engine::ScreenOrientation;
  if (orientation == O::Portrait || orientation == O::PortraitUpsideDown) return "portrait";
  if (orientation == O::LandscapeLeft || orientation == O::LandscapeRight) return "landscape";
  // Unknown and AutoRotation end up here too. Where the assertion lets execution go on, the
  // portrait name still leads to a usable template name.
  Ombrix::Diagnostics::Debugger::Assert(
      false, "AccountDeletionBehaviour.ConvertOrientationToNoDirectionName invalid orientation: " + OrientationName(orientation));
  return "portrait";
}

// --- tester tab -------------------------------------------------------------

const std::array<engine::SystemLanguage, 3>& AccountDeletionCheatView::Languages() { return kCheatLanguages; }

namespace {

// The localisers of the deletion pop-ups that are up.
std::vector<ZarnModule::OmbConsent::FindAndLocalizeAllText*> DeletionLocalizers() {
  std::vector<ZarnModule::OmbConsent::FindAndLocalizeAllText*> out;
  for (auto* root : engine::World::Current().FindObjectsOfType<AccountDeletionRootPopup>())
    for (auto* l : root->gameObject()->GetComponentsInChildren<ZarnModule::OmbConsent::FindAndLocalizeAllText>(false))
      if (l->customLocalizationManager) out.push_back(l);
  return out;
}

}  // namespace

void AccountDeletionCheatView::Awake() {
  if (!languageList) languageList = NamedComponent<engine::Dropdown>(gameObject(), "languageList");
  if (auto* list = languageList.Get()) {
    list->ClearOptions();
    std::vector<std::string> names;
    // Options are added in the order of Languages(), which makes the list index usable as an index
    // into that array. OnEnable and OnValueChanged both depend on this.
    for (auto language : Languages()) names.push_back(engine::ToString(language));
    list->AddOptions(names);
  }
}

engine::SystemLanguage AccountDeletionCheatView::Selected() {
  const auto localizers = DeletionLocalizers();
  // The first localiser speaks for all of them, since OnValueChanged sets the same language on
  // each.
  return localizers.empty() ? engine::Application::systemLanguage() : localizers.front()->customLocalizationManager->GetLanguage();
}

void AccountDeletionCheatView::OnEnable() {
  auto* list = languageList.Get();
  if (!list) return;
  const auto selected = Selected();
  // Preselects the current language: Korean gives index 1. A language outside the three leaves the
  // list's value as it was. The value is set without notification, so merely opening the tab does
  // not change the language or close the pad.
  for (size_t i = 0; i < Languages().size(); ++i)
    if (Languages()[i] == selected) list->SetValueWithoutNotify(static_cast<int>(i));
  list->onValueChanged.AddListener([this](int index) { OnValueChanged(index); }, this);
}

void AccountDeletionCheatView::OnDisable() {
  if (auto* list = languageList.Get()) list->onValueChanged.RemoveListener(this);
}

void AccountDeletionCheatView::OnValueChanged(int index) {
  // The index comes from the list and is used on a fixed array, so anything outside 0 to 2 is
  // ignored.
  if (index < 0 || index >= static_cast<int>(Languages().size())) return;
  for (auto* l : DeletionLocalizers()) l->customLocalizationManager->ChangeLanguage(Languages()[index]);
  CheatPadManager::Instance().CloseCheatPad();
  // Layouts are laid out whenever they are read, so the scroll areas need no rebuild here.
}

// --- scene-description types -----------------------------------------------

void RegisterAccountDeletionTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<AccountDeletionRootPopup>("AccountDeletionRootPopup");
  ComponentTypes::Register<AccountDeletionConsentPopup>(
      "AccountDeletionConsentPopup", [](AccountDeletionConsentPopup& c, const nlohmann::json& f) {
        // Sprite names come from the template's description, with the present list handed over as
        // the fallback. Their order matters, because CheckToggleStatus picks them by index.
        c.btnSprites = engine::JsonMember(f, "btnSprites", c.btnSprites);
      });
  ComponentTypes::Register<AccountDeletionConfirmPopup>("AccountDeletionConfirmPopup");
  ComponentTypes::Register<AccountDeletionFailPopup>("AccountDeletionFailPopup");
  ComponentTypes::Register<AccountDeletionCompletePopup>("AccountDeletionCompletePopup");
  ComponentTypes::Register<AccountDeletionCheatView>("AccountDeletionCheatView");
}
