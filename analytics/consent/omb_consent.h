#pragma once
// The consent module: the first-run consent flow with its three regional windows, the targeted-
// ads opt-out window and the tracking-permission prompt. The windows are copies of their
// templates under the module's root object (a screen-space canvas of its own) and report through
// callbacks; the screen lock is held while one is shown.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/consent/consent_windows.h"
#include "analytics/consent/omb_consent_setting.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/task/task.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphics.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event.h"
#include "sdk/att/att_plugin.h"

namespace ZarnModule::OmbConsent {

enum class WindowType : int { ConsentKR = 0, ConsentEU = 1, ConsentWorld = 2, TargetingAds = 3, ATT = 4 };

// What the four windows share: references to their parts by path under the window (resolved on
// Awake), show and hide, and the report of their toggles and start button.
class ConsentWindowBase : public engine::Component, public IConsentWindowReport {
 public:
  virtual void Initialize(const OmbConsentSetting& setting) = 0;
  virtual void Show() { gameObject()->SetActive(true); }
  virtual void Hide() { gameObject()->SetActive(false); }
  virtual void CheckToggleStatus() {}
  nlohmann::ordered_json Report() const override;

 protected:
  engine::Toggle* ToggleAt(const std::string& path) const;
  engine::UIImage* ImageAt(const std::string& path) const;
  engine::UIText* TextAt(const std::string& path) const;
  // The start button's sprite index in `sprites`, none without a button.
  std::optional<int> SpriteIndex(const std::string& imagePath, const std::vector<std::string>& sprites) const;
  void SetSprite(const std::string& imagePath, const std::vector<std::string>& sprites, int index);
  // The button at path calls fn on click.
  void OnButton(const std::string& path, std::function<void()> fn);
  // Formats "{0}" in the text at path with the company name.
  void FormatCompany(const std::string& path, const OmbConsentSetting& setting);
  // Report keys of the toggles: token name -> path.
  virtual std::vector<std::pair<std::string, std::string>> ReportedToggles() const = 0;
  virtual std::optional<int> ReportedSprite() const { return std::nullopt; }
};

class ConsentKR : public engine::Cloneable<ConsentKR, ConsentWindowBase> {
 public:
  engine::UIEvent<> OnDidClickStartPlaying;
  std::string tosToggle, privacyPolicyToggle, targetingAdsToggle, startBtnImage, startBtn;
  std::vector<std::string> btnSprites;

  void Initialize(const OmbConsentSetting& setting) override;
  void CheckToggleStatus() override;
  void OnClickTermsOfServiceToggle();
  void OnClickProtectionPolicyToggle();
  void OnClickStartPlayingButton();

 protected:
  void Awake() override;
  std::vector<std::pair<std::string, std::string>> ReportedToggles() const override;
  std::optional<int> ReportedSprite() const override { return SpriteIndex(startBtnImage, btnSprites); }
};

class ConsentEU : public engine::Cloneable<ConsentEU, ConsentWindowBase> {
 public:
  engine::UIEvent<> OnDidClickStartPlaying;
  std::string termsOfServiceToggle, targetingAdsToggle, startButtonImage, startBtn;
  std::vector<std::string> buttonSprites;
  std::string termsOfServiceCompanyLabel, personalCompanyLabel;

  void Initialize(const OmbConsentSetting& setting) override;
  void CheckToggleStatus() override;
  void OnValueChangeTermsOfServiceToggle();
  void OnValueChangeTargetingAdsToggle();
  void OnClickStartPlayingButton();

 protected:
  void Awake() override;
  std::vector<std::pair<std::string, std::string>> ReportedToggles() const override;
  std::optional<int> ReportedSprite() const override { return SpriteIndex(startButtonImage, buttonSprites); }
};

class ConsentWorld : public engine::Cloneable<ConsentWorld, ConsentWindowBase> {
 public:
  engine::UIEvent<> OnDidClickStartPlaying;
  std::string termsOfServiceToggle, startButtonImage, startBtn;
  std::vector<std::string> buttonSprites;
  std::string termsOfServiceLabel;

  void Initialize(const OmbConsentSetting& setting) override;
  void CheckToggleStatus() override;
  void OnValueChangeTermsOfServiceToggle();
  void OnClickStartPlayingButton();

 protected:
  void Awake() override;
  std::vector<std::pair<std::string, std::string>> ReportedToggles() const override;
  std::optional<int> ReportedSprite() const override { return SpriteIndex(startButtonImage, buttonSprites); }
};

class ConsentTargetingAds : public engine::Cloneable<ConsentTargetingAds, ConsentWindowBase> {
 public:
  engine::UIEvent<> OnDidClickSave;
  std::string targetingAdsToggle, termsOfServiceLabel, saveBtn;

  void Initialize(const OmbConsentSetting& setting) override;
  void Show() override;
  void OnClickTargetingAdsToggle(engine::Toggle& toggle);
  void OnClickSaveButton();

 protected:
  void Awake() override;
  std::vector<std::pair<std::string, std::string>> ReportedToggles() const override;
};

// One pre-prompt panel; its Continue button raises the shared OnDidClickContinue.
class ATTPrePrompt : public engine::Cloneable<ATTPrePrompt> {
 public:
  std::string continueBtn = "continueBtn";
  static engine::UIEvent<>& OnDidClickContinue();
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  void OnClickConitinue();

 protected:
  void Awake() override;
};

// The tracking prompt: the pre-prompts (0 portrait, 1 landscape) and the system request.
class ATTHelper : public engine::Cloneable<ATTHelper>, public IConsentWindowReport {
 public:
  std::vector<std::string> prepromptPaths;  // resolved into prepromts on Awake
  std::vector<engine::Ref<ATTPrePrompt>> prepromts;

  void Begin();
  void ShowATTAlert();
  void ShowPrePrompt();
  void ShowPrePromptWithOrientation(int index);
  void OnClickConitinue();
  // The shown pre-prompt's index, or none.
  std::optional<int> ShownPrePrompt() const;
  nlohmann::ordered_json Report() const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class OmbConsentBehaviour : public engine::Cloneable<OmbConsentBehaviour>,
                            public ZarnModule::CheatPad::ICheatPadViewCreator {
 public:
  static constexpr const char* CheatKey = "OmbConsent";
  static constexpr int kSortingOrder = 32500;  // above the screen lock's canvas

  std::function<void()> _callback;
  engine::Ref<ConsentEU> consentEU;
  engine::Ref<ConsentKR> consentKR;
  engine::Ref<ConsentWorld> consentWorld;
  engine::Ref<ConsentTargetingAds> consentTargetingAds;
  engine::Ref<ATTHelper> attHelper;
  std::optional<OmbConsentSetting> Setting;

  // The module's root, made from the resource "OmbConsent" on first use.
  static OmbConsentBehaviour* Instance();
  // The root when one was made; never makes one.
  static OmbConsentBehaviour* InstanceOrNull();

  void Begin(std::function<void()> callback);
  void ShowOptOutAdsSetting(std::function<void()> callback);
  void FinishConsent();
  void BeginATT(std::function<void()> callback);
  bool CanShowATT();
  void ShowATT();
  void ShowATTPrePrompt();
  void OnAuthorizationRequestDone(sdk::att::AuthorizationStatus status);
  // Shows one window for testing: the ones shown are destroyed first; no callback is stored.
  void ShowWindow(WindowType type);
  // The tester list's index: outside 0..4 an error line naming it, nothing shown.
  void ShowWindow(int type);

  std::string GetTabTitle() override { return "OmbConsent"; }
  std::string GetPrefabName() override { return "OmbConsentCheatView"; }

  void OnDidClickStartPlayingKR();
  void OnDidClickStartPlayingEU();
  void OnDidClickStartPlayingWorld();
  void OnDidClickSaveTargetingAds();

  // Makes the scene's UI input dispatcher from the resource "EventSystem" when there is none.
  static void EnsureEventSystem();
  // Every template name the module uses for a window type at an orientation name.
  static std::string TemplateName(WindowType type, const std::string& orientation);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LoadSetting();
  void ShowConsent(WindowType type);
  template <class W>
  W* MakeWindow(engine::Ref<W>& slot, WindowType type);
  void DestroyWindows();
};

// The consent module's tester tab: the window list (the five window types) and the language
// list (nine languages). A choice shows that window or changes the module's language, then
// closes the pad.
class OmbConsentCheatView : public engine::Cloneable<OmbConsentCheatView> {
 public:
  static const std::array<engine::SystemLanguage, 9>& Languages();
  engine::Ref<engine::Dropdown> windowList, languageList;
  // The language list's first value: the module's localiser's language, else the system one.
  static engine::SystemLanguage Selected();
  void OnWindowChanged(int index);
  void OnLanguageChanged(int index);

  void OnCloned(const engine::CloneMap& map) override {
    windowList = map.MapRef(windowList);
    languageList = map.MapRef(languageList);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// The reference resolution of the root's canvas for an orientation name.
engine::Vector2 ReferenceResolution(const std::string& orientation);

}  // namespace ZarnModule::OmbConsent

class OmbConsentHelper {
 public:
  static void Begin(const std::function<void()>& callback);
  static void ShowOptOutAdsSetting(const std::function<void()>& callback);
  static void BeginATT(const std::function<void()>& callback);
  // Complete in the first update after the callback ran.
  static engine::Task<> BeginAsync();
  static engine::Task<> ShowOptOutAdsSettingAsync();
  static engine::Task<> BeginATTAsync();
  static engine::Task<> BeginAllAsync();
};

// Empty forms kept for callers of an older module; they never call back.
class OmbConsent {
 public:
  static void Begin(const std::function<void()>&) {}
  static void ShowOptOutAdsSetting(const std::function<void()>&) {}
  static void BeginATT(const std::function<void()>&) {}
};
