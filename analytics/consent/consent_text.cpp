/*
 * Puts the consent module's text elements into the device's language and opens the pages behind
 * links in them. Once enabled, the localiser listens to its own string manager; a change of
 * language leads to ReloadAll, which loads the fonts, looks up each non-blank element by its
 * object's name and falls back to English text in the English fonts. The company name goes in
 * last, because a looked-up string can carry the placeholder itself. The link handler works on a
 * separate list of texts, gathered when it awakes.
 */
#include "analytics/consent/consent_text.h"

#include <functional>

#include "analytics/consent/omb_consent.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "engine/resources/resources.h"
#include "engine/ui/text_links.h"
#include "foundation/util/format.h"

namespace ZarnModule::OmbConsent {

namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The name is kept only if the resource resolves, so an empty name tells later code that the font
// or material is missing.
std::string Loaded(const std::string& name) { return engine::Resources::Resolve(name) ? name : std::string(); }

// Strings can hold a line break as the two characters backslash and n. Each pair becomes one
// newline and the search resumes behind it: a pair found at index 1 is replaced there and the next
// search starts at 2.
std::string LineBreaks(std::string s) {
  for (size_t at = 0; (at = s.find("\\n", at)) != std::string::npos;) s.replace(at, 2, "\n"), ++at;
  return s;
}

// Text elements under the object, inactive ones too, parent before children.
void Texts(engine::GameObject* go, std::vector<engine::UIText*>& out) {
  for (auto* t : go->GetComponents<engine::UIText>()) out.push_back(t);
  for (auto* child : go->transform().children()) Texts(child->gameObject(), out);
}

}  // namespace

void CustomLocalizationManager::Initialize() {
  LoadResources();
  OnChangeLanguage(DeviceLanguage::Unknown, currentLanguage);
}

void CustomLocalizationManager::LoadResources() {
  // Cleared before the load, so that a second load replaces the entries; with the table missing,
  // the manager is left without any.
  strings_.ClearStringInfos();
  if (auto asset = engine::Resources::Load(TableName)) strings_.LoadStringInfosFromJson(asset->text(), TableName);
  else engine::Log::Error(std::string("CustomLocalizationManager: the table \"") + TableName + "\" is missing");
}

bool CustomLocalizationManager::TryGetEnglishString(const std::string& key, std::string& message) const {
  return strings_.TryGetString(DeviceLanguage::English, key, message);
}

std::vector<std::string> OmbConsentFontLoader::NamesFor(DeviceLanguage language) {
  switch (language) {
    case DeviceLanguage::Chinese:
      // Default and bold share the regular font here. The constructor reads indexes 0 to 2, so
      // every case has to return three names.
      return {"FontAssets/NotoSansSC-Regular SDF", "FontAssets/NotoSansSC-Regular SDF", "FontAssets/NotoSansSC-Regular SDF Outline"};
    case DeviceLanguage::Japanese:
      return {"FontAssets/NotoSansJP-Regular SDF", "FontAssets/NotoSansJP-Regular SDF", "FontAssets/NotoSansJP-Regular SDF Outline"};
    case DeviceLanguage::Korean:
      return {"FontAssets/OmbConsent_NotoSansKR-Regular SDF", "FontAssets/OmbConsent_NotoSansKR-Regular SDF",
              "FontAssets/OmbConsent_NotoSansKR-Regular SDF Outline"};
    default:
      return {"FontAssets/NotoSans-Regular SDF", "FontAssets/NotoSans-Bold SDF", "FontAssets/NotoSans-Bold SDF Outline"};
  }
}

OmbConsentFontLoader::OmbConsentFontLoader(DeviceLanguage language) {
  const auto names = NamesFor(language);
  DefaultAsset = Loaded(names[0]);
  BoldAsset = Loaded(names[1]);
  OutlineMaterial = Loaded(names[2]);
}

void OmbConsentFontLoader::Dispose() {
  DefaultAsset.clear();
  BoldAsset.clear();
  OutlineMaterial.clear();
  engine::Prefabs::Get().UnloadUnusedAssets();
}

void FindAndLocalizeAllText::Awake() { customLocalizationManager = std::make_shared<CustomLocalizationManager>(); }

void FindAndLocalizeAllText::OnEnable() {
  if (!customLocalizationManager) return;
  customLocalizationManager->AddListener(this);
  const DeviceLanguage system = engine::Application::systemLanguage();
  // OnChangeLanguage ignores a change between equal languages, so if the manager already holds the
  // system language, the texts are filled directly.
  if (customLocalizationManager->GetLanguage() == system) ReloadAll(system);
  customLocalizationManager->ChangeLanguage(system);
}

void FindAndLocalizeAllText::OnDisable() {
  if (customLocalizationManager) customLocalizationManager->RemoveListener(this);
}

void FindAndLocalizeAllText::OnDestroy() { Dispose(); }

void FindAndLocalizeAllText::Dispose() {
  // Loaders that are null are skipped, so this can run before the first load or twice in a row.
  for (auto* l : {&fontLoader, &englishFontLoader})
    if (*l) {
      (*l)->Dispose();
      l->reset();
    }
}

const std::string& FindAndLocalizeAllText::Dummy() {
  if (dummy_.empty()) dummy_ = DummyName;
  return dummy_;
}

void FindAndLocalizeAllText::OnChangeLanguage(DeviceLanguage oldLanguage, DeviceLanguage newLanguage) {
  if (oldLanguage != newLanguage) ReloadAll(newLanguage);
}

void FindAndLocalizeAllText::ReloadAll(DeviceLanguage language) {
  try {
    Dispose();
    fontLoader = std::make_shared<OmbConsentFontLoader>(language);
    englishFontLoader = std::make_shared<OmbConsentFontLoader>(DeviceLanguage::English);
    std::vector<engine::UIText*> texts;
    Texts(gameObject(), texts);
    std::vector<engine::UIText*> filled;
    for (auto* t : texts) {
      // A blank element stays out of the second list too, so neither pass touches it.
      if (Blank(t->text)) continue;
      filled.push_back(t);
      const std::string key = t->gameObject()->name();
      std::string message;
      // An empty entry counts as a missing one. An element found in neither language keeps its
      // text and font.
      if (customLocalizationManager && customLocalizationManager->TryGetString(key, message) && !message.empty())
        ApplyLocalizedText(*t, *fontLoader, message);
      else if (customLocalizationManager && customLocalizationManager->TryGetEnglishString(key, message) && !message.empty())
        ApplyLocalizedText(*t, *englishFontLoader, message);
    }
    // Runs after the lookup, so it fills the placeholder in looked-up strings as well as in
    // elements that have no entry.
    for (auto* t : filled)
      if (t->text.find("{0}") != std::string::npos) {
        const auto* setting = &OmbConsentBehaviour::Instance()->Setting;
        t->text = foundation::Format(t->text, (*setting) ? (*setting)->companyDisplayName : std::string());
      }
  } catch (const std::exception& e) {
    engine::Log::Error(foundation::Format("FindAndLocalizeAllText.ReloadAll Exception {0}", std::string(e.what())));
  }
}

void FindAndLocalizeAllText::ApplyLocalizedText(engine::UIText& uiText, const OmbConsentFontLoader& loader,
                                                const std::string& message) {
  // The style is read from the material's name. The outline materials of all languages contain
  // "Outline", so an element that was switched to "NotoSansJP-Regular SDF Outline", which lacks
  // "Bold", still gets the bold font and an outline on the next reload.
  const bool bold = uiText.material.find("Bold") != std::string::npos;
  const bool outline = uiText.material.find("Outline") != std::string::npos;
  // Through the dummy so that the element always takes the change; a missing font keeps the old one.
  const std::string previous = uiText.font;
  uiText.font = Dummy();
  const std::string& font = bold || outline ? loader.BoldAsset : loader.DefaultAsset;
  uiText.font = font.empty() ? previous : font;
  if (outline && !loader.OutlineMaterial.empty()) uiText.material = loader.OutlineMaterial;
  uiText.text = LineBreaks(message);
}

void RichTextLinker::Awake() {
  texts.clear();
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
    // An inactive object is skipped together with its children, unlike in Texts. The walk runs
    // once, so a text that is switched off now stays out of the list.
    if (!go->activeSelf()) return;
    for (auto* t : go->GetComponents<engine::UIText>()) texts.emplace_back(t);
    for (auto* child : go->transform().children()) walk(child->gameObject());
  };
  walk(gameObject());
}

void RichTextLinker::OnPointerClick(engine::PointerEventData& eventData) {
  for (auto& ref : texts) {
    auto* text = ref.Get();
    if (!text) continue;
    const int index = engine::TextLinks::FindIntersectingLink(*text, eventData.position, nullptr);
    // A negative index means no link of this text was hit. The first text with a hit ends the
    // search, even if its id names no page.
    if (index < 0) continue;
    const std::string id = engine::TextLinks::Links(*text)[static_cast<size_t>(index)].id;
    auto* consent = OmbConsentBehaviour::Instance();
    const auto page = consent->Setting ? consent->Setting->PageOf(id) : std::nullopt;
    if (!page) {
      engine::Log::Error("RichTextLinker: the link id \"" + id + "\" names no page");
      return;
    }
    engine::Application::OpenURL(*page);
    return;
  }
}

}  // namespace ZarnModule::OmbConsent
