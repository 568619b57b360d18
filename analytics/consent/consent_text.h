#pragma once
// The consent module's own texts: a localiser over the table "OmbConsentLocalization" that
// replaces each text element's text by the entry named after the element, with fonts that can
// draw the language, and the company name for "{0}"; and the in-text links' click handler.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "presentation/services/localization.h"

namespace ZarnModule::OmbConsent {

using Localization::DeviceLanguage;

class CustomLocalizationManager : public Localization::BaseLocalizationManager {
 public:
  static constexpr const char* TableName = "OmbConsentLocalization";
  CustomLocalizationManager() { Initialize(); }
  void Initialize() override;
  void LoadResources();
  bool TryGetEnglishString(const std::string& key, std::string& message) const;
};

// The three font resources of one language; a resource that is missing is left empty.
class OmbConsentFontLoader {
 public:
  explicit OmbConsentFontLoader(DeviceLanguage language);
  std::string DefaultAsset, BoldAsset, OutlineMaterial;
  void Dispose();
  // The resource names for a language, in the order default, bold, outline.
  static std::vector<std::string> NamesFor(DeviceLanguage language);
};

class FindAndLocalizeAllText : public engine::Cloneable<FindAndLocalizeAllText>, public Localization::ILocalizationListener {
 public:
  static constexpr const char* DummyName = "FontAssets/Dummy";
  std::shared_ptr<OmbConsentFontLoader> fontLoader, englishFontLoader;
  std::shared_ptr<CustomLocalizationManager> customLocalizationManager;

  void ReloadAll(DeviceLanguage language);
  void ApplyLocalizedText(engine::UIText& uiText, const OmbConsentFontLoader& loader, const std::string& message);
  void OnChangeLanguage(DeviceLanguage oldLanguage, DeviceLanguage newLanguage) override;
  void Dispose();
  const std::string& Dummy();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string dummy_;
};

// Opens the page of the link under a click on one of its texts.
class RichTextLinker : public engine::Cloneable<RichTextLinker>, public engine::IPointerClickHandler {
 public:
  std::vector<engine::Ref<engine::UIText>> texts;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
};

}  // namespace ZarnModule::OmbConsent
