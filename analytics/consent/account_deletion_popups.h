#pragma once
// The account-deletion pop-ups on their own overlay canvas: the root that holds them, the notice
// with its two acknowledgements, the confirmation asking for a typed word, and the failure and
// completion notices. Each pop-up attaches its handlers while it is active and drops them when it
// goes inactive. The root is also the deletion pop-ups' tab on the tester pad.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analytics/consent/consent_windows.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "engine/core/application.h"
#include "engine/core/clone.h"
#include "engine/render/screen.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine {
class Canvas;
class CanvasScaler;
}  // namespace engine

// What the notice and the confirmation share: agree and close buttons, attached while the
// pop-up is active, that run the actions given to Initialize.
class AccountDeletionChoicePopup : public engine::Component, public ZarnModule::OmbConsent::IConsentWindowReport {
 public:
  engine::Ref<engine::Button> agreeBtn, closeBtn;
  std::vector<std::function<void()>> OnDidClickAgree, OnDidClickClose;

  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  virtual void OnClickAgreeButton() = 0;
  void OnClickCloseButton();

 protected:
  void AddActions(std::function<void()> agree, std::function<void()> close);
  // "agreeBtn" and "closeBtn" below the pop-up, unless set.
  void FindButtons();
  void MapButtons(const engine::CloneMap& map);
  void AttachButtons();
  void DetachButtons();
};

class AccountDeletionConsentPopup : public engine::Cloneable<AccountDeletionConsentPopup, AccountDeletionChoicePopup> {
 public:
  static constexpr const char* TemplatePrefix = "AccountDeletion/AccountDeletionConsent.";
  engine::Ref<engine::Toggle> dataNoticeToggle, subscribeNoticeToggle;
  engine::Ref<engine::UIImage> agreeBtnImage;
  std::vector<std::string> btnSprites;  // 0 not ready, 1 ready

  void Initialize(std::function<void()> agree, std::function<void()> close);
  void OnValueChangedDataNoticeToggle(bool isOn);
  void OnValueChangedSubscribeNoticeToggle(bool isOn);
  void CheckToggleStatus();
  void OnClickAgreeButton() override;
  // The index of the agree button's sprite in btnSprites, or -1.
  int shownSprite() const;
  // {"sprite", "toggles": {"data", "subscribe"}}
  nlohmann::ordered_json Report() const override;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class AccountDeletionConfirmPopup : public engine::Cloneable<AccountDeletionConfirmPopup, AccountDeletionChoicePopup> {
 public:
  static constexpr const char* Template = "AccountDeletion/AccountDeletionConfirm";
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::UIText> confirmAnswer;  // shows the word to type

  void Initialize(std::function<void()> agree, std::function<void()> close);
  // Keeps only A-Z and a-z in the input, then CheckInputStatus.
  void OnInputValueChanged(const std::string& text);
  void CheckInputStatus();
  void OnClickAgreeButton() override;
  // The input text equals the shown word (case-sensitive).
  bool IsAnswered() const;
  std::string word() const { return confirmAnswer ? confirmAnswer->text : std::string(); }
  // {"agree": interactable, "input", "word"}
  nlohmann::ordered_json Report() const override;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// The failure and completion notices: one OK button.
class AccountDeletionNoticePopup : public engine::Cloneable<AccountDeletionNoticePopup>,
                                   public ZarnModule::OmbConsent::IConsentWindowReport {
 public:
  engine::Ref<engine::Button> okBtn;
  std::vector<std::function<void()>> OnDidClickOk;

  void Initialize(std::function<void()> ok);
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  void OnClickOkButton();
  nlohmann::ordered_json Report() const override { return nlohmann::ordered_json::object(); }

  void OnCloned(const engine::CloneMap& map) override { okBtn = map.MapRef(okBtn); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class AccountDeletionFailPopup : public engine::Cloneable<AccountDeletionFailPopup, AccountDeletionNoticePopup> {
 public:
  static constexpr const char* Template = "AccountDeletion/AccountDeletionFail";
};

class AccountDeletionCompletePopup
    : public engine::Cloneable<AccountDeletionCompletePopup, AccountDeletionNoticePopup> {
 public:
  static constexpr const char* Template = "AccountDeletion/AccountDeletionComplete";
};

class AccountDeletionRootPopup : public engine::Cloneable<AccountDeletionRootPopup>,
                                 public ZarnModule::CheatPad::ICheatPadViewCreator {
 public:
  static constexpr const char* Template = "AccountDeletion/AccountDeletionConsentRoot";
  static constexpr const char* CheatKey = "AccountDeletionCheatView";
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<AccountDeletionConsentPopup> consentPopup;
  engine::Ref<AccountDeletionConfirmPopup> confirmPopup;
  engine::Ref<AccountDeletionFailPopup> failPopup;
  engine::Ref<AccountDeletionCompletePopup> completePopup;

  // A new root from its template (a bare canvas when the template is missing), active.
  static AccountDeletionRootPopup* Instantiate();
  void Show(std::function<void(bool)> isAgreeCallback);
  void ShowConsentPopup(std::function<void(bool)> isAgreeCallback);
  void ShowConfirmPopup(std::function<void(bool)> isAgreeCallback);
  void ShowFailPopup(std::function<void()> onClick);
  void ShowCompletePopup(std::function<void()> onClick);
  // Destroys the pop-up's object at once when it exists.
  void HidePopup(engine::Component* popup);
  // "portrait" for both portrait orientations, "landscape" for both landscape ones; any other
  // raises an assertion naming it and gives "portrait".
  static std::string ConvertOrientationToNoDirectionName(engine::ScreenOrientation orientation);
  static std::string OrientationName(engine::ScreenOrientation orientation);

  // The templates of the pop-ups that are active, bottom first.
  std::vector<std::string> Shown() const;

  std::string GetTabTitle() override { return "AccountDeletion"; }
  std::string GetPrefabName() override { return "AccountDeletionCheatView"; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class P>
  P* Make(const std::string& name);
  std::vector<std::pair<engine::Ref<engine::Component>, std::string>> made_;
};

// The deletion pop-ups' tester tab: a drop-down list of three languages (English, Korean,
// Japanese). Choosing one changes the language of the deletion pop-ups' localiser and closes the
// pad.
class AccountDeletionCheatView : public engine::Cloneable<AccountDeletionCheatView> {
 public:
  static const std::array<engine::SystemLanguage, 3>& Languages();
  engine::Ref<engine::Dropdown> languageList;
  // The language the list starts at: the localiser's current one, else the system language.
  static engine::SystemLanguage Selected();
  void OnValueChanged(int index);

  void OnCloned(const engine::CloneMap& map) override { languageList = map.MapRef(languageList); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Registers the pop-ups' scene-description types.
void RegisterAccountDeletionTypes();
