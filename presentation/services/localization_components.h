#pragma once
// Screen components that re-apply their localised text, font, font material or sprite whenever
// the language changes (and when enabled). Empty keys take the object's name and its current
// font, shared font material or sprite.
#include <string>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "presentation/services/localization.h"

namespace ZarnModule::Localization {

class LocalizationText : public engine::Component, public ILocalizationListener {
 public:
  static constexpr const char* kNoText = "__NONE__";
  bool skipChangeText = false;
  std::string textKey, fontKey, fontMaterialKey;
  engine::RichText* text = nullptr;

  void OnChangeLanguage(DeviceLanguage, DeviceLanguage) override { RefreshAll(); }
  void RefreshAll();
  // Takes the keys from what the text shows now (an authoring aid).
  void Initialize();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// A scene's text line shown in the current language: its text as written in the scene is the key.
// A text that the code has set since (a count, a name) is left as it is.
class LocalizationTextMesh : public engine::Cloneable<LocalizationTextMesh>, public ILocalizationListener {
 public:
  std::string textKey;
  void OnChangeLanguage(DeviceLanguage, DeviceLanguage) override { Refresh(); }
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string shown_;  // what this component put there last
};

class LocalizationSpriteRenderer : public engine::Component, public ILocalizationListener {
 public:
  std::string spriteKey;
  engine::SpriteRenderer* spriteRenderer = nullptr;

  void OnChangeLanguage(DeviceLanguage, DeviceLanguage) override { Refresh(); }
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// The UI image's counterpart of LocalizationSpriteRenderer.
class LocalizationImage : public engine::Component, public ILocalizationListener {
 public:
  std::string spriteKey;
  engine::UIImage* image = nullptr;

  void OnChangeLanguage(DeviceLanguage, DeviceLanguage) override { Refresh(); }
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ZarnModule::Localization
