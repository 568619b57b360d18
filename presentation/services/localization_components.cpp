/*
 * Binds texts, fonts, materials and sprites on scene objects to localisation keys. Each component
 * refreshes when enabled and then registers as a listener, so a language change made while it was
 * disabled is caught up on. Disabling removes it again, which matters because the manager holds
 * plain pointers. Refreshing looks up the keys through LocalizationHelper and writes the results
 * to the object's engine component.
 */
#include "presentation/services/localization_components.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "presentation/services/localization_helper.h"

namespace ZarnModule::Localization {

namespace {
constexpr std::string_view kInstance = " (Instance)";

// A material's name as shared, without the suffix of per-object copies.
std::string SharedName(std::string name) {
  // Removes the suffix wherever it occurs and as often as it occurs: "Gold (Instance) (Instance)"
  // becomes "Gold".
  for (size_t at; (at = name.find(kInstance)) != std::string::npos;) name.erase(at, kInstance.size());
  return name;
}

// Turns a backslash followed by n, two characters in the table's text, into one line break. A
// backslash at the very end or before another character is copied unchanged.
std::string LineBreaks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

// Fills in the keys that were left empty, from what the object has before any refresh replaces it;
// a later reading would take a localised font for the key.
void LocalizationText::Awake() {
  text = gameObject()->GetComponent<engine::RichText>();
  if (textKey.empty()) textKey = gameObject()->name();
  if (fontKey.empty() && text) fontKey = text->fontAsset;
  if (fontMaterialKey.empty() && text) fontMaterialKey = SharedName(text->fontMaterial);
}

void LocalizationText::OnEnable() {
  RefreshAll();
  LocalizationHelper::AddListener(this);
}

void LocalizationText::OnDisable() { LocalizationHelper::RemoveListener(this); }

void LocalizationText::RefreshAll() {
  if (!text) return;
  // Both switches hold back the text alone; font and material are still refreshed.
  if (textKey != kNoText && !skipChangeText) {
    const std::string s = LocalizationHelper::GetString(textKey);
    // An empty translation leaves the shown text as it is.
    if (!s.empty()) text->text = LineBreaks(s);
  }
  // Without a font or material there is no name to look up.
  if (!fontKey.empty())
    if (auto f = LocalizationHelper::GetFont(fontKey); f && f->name != text->fontAsset)
      text->fontAsset = f->name;
  if (!fontMaterialKey.empty())
    if (auto m = LocalizationHelper::GetMaterial(fontMaterialKey); m && m->name != text->fontMaterial)
      text->fontMaterial = m->name;
}

void LocalizationText::Initialize() {
  if (!text) return;
  // Overwrites keys that are already set, unlike Awake.
  textKey = text->text;
  fontKey = text->fontAsset;
  fontMaterialKey = SharedName(text->fontMaterial);
}

void LocalizationTextMesh::OnEnable() {
  Refresh();
  LocalizationHelper::AddListener(this);
}

void LocalizationTextMesh::OnDisable() { LocalizationHelper::RemoveListener(this); }

void LocalizationTextMesh::Refresh() {
  auto* mesh = gameObject()->GetComponent<engine::TextMesh>();
  // Writes over the key itself or this component's own last text. With the key "Play" shown as
  // "Spielen", a later "3/5" set by other code matches neither and stays. Until the first write
  // shown_ is empty, so an empty mesh is filled too.
  if (!mesh || textKey.empty() || (mesh->text != textKey && mesh->text != shown_)) return;
  std::string s;
  // TryGetString avoids the error line for a scene text without a translation, which then shows
  // its key.
  if (!LocalizationHelper::TryGetString(textKey, s) || s.empty()) s = textKey;
  // Stored after the line breaks are converted, so the comparison at the next refresh still
  // matches.
  shown_ = mesh->text = LineBreaks(s);
}

void LocalizationSpriteRenderer::Awake() {
  spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (spriteKey.empty() && spriteRenderer) spriteKey = spriteRenderer->spriteName;
}

void LocalizationSpriteRenderer::OnEnable() {
  Refresh();
  LocalizationHelper::AddListener(this);
}

void LocalizationSpriteRenderer::OnDisable() { LocalizationHelper::RemoveListener(this); }

void LocalizationSpriteRenderer::Refresh() {
  if (!spriteRenderer) return;
  if (auto sp = LocalizationHelper::GetSprite(spriteKey); sp && sp->name != spriteRenderer->spriteName)
    spriteRenderer->spriteName = sp->name;
}

void LocalizationImage::Awake() {
  image = gameObject()->GetComponent<engine::UIImage>();
  if (spriteKey.empty() && image && image->sprite) spriteKey = image->sprite->name;
}

void LocalizationImage::OnEnable() {
  Refresh();
  LocalizationHelper::AddListener(this);
}

void LocalizationImage::OnDisable() { LocalizationHelper::RemoveListener(this); }

void LocalizationImage::Refresh() {
  if (!image) return;
  // A sprite of the same name is not swapped in, even if it is another object. The null test
  // guards the name comparison and lets an image without a sprite receive one.
  if (auto sp = LocalizationHelper::GetSprite(spriteKey); sp && sp != image->sprite &&
                                                          (!image->sprite || sp->name != image->sprite->name))
    image->sprite = sp;
}

}  // namespace ZarnModule::Localization
