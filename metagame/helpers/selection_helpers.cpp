/*
 * Binds the selection screens to their objects and routes their input. A derived screen calls
 * FindParts first, since the arrows, anchors and pager used by the other methods stay null until
 * then. Clicks arrive as messages at ClickScreen, go to the screen's OnClick, and can be offered
 * to ClickShared before the screen handles its own items. ShowOverlays and ApplyTheme work on the
 * pointers found and skip the missing ones.
 */
#include "metagame/helpers/selection_helpers.h"

#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/hub/hub_button.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/settings/setting_ui_control.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"
#include "puzzle/play/star_ui_control.h"

namespace selection {

std::string Localized(const std::string& key) {
  std::string text;
  return LocalizationHelper::TryGetString(key, text) ? text : key;
}

namespace {
// The answer is recorded only after the scene has really closed the pop-up, so a refused close
// leaves no entry. The scene gets the result first because the record then moves it away.
bool CloseAndRecord(const std::string& name, std::any result) {
  if (!Scene::ClosePopup(name, result)) return false;
  ScreenLog::Get().closed.push_back({name, std::move(result)});
  return true;
}
}  // namespace

bool ClosePopup(const std::string& name, const std::string& result) { return CloseAndRecord(name, result); }
bool ClosePopup(const std::string& name) { return CloseAndRecord(name, {}); }

engine::GameObject* CopyOfTemplate(const char* templateName, const std::string& name, engine::GameObject* parent,
                                   engine::Vector3 localPosition) {
  engine::GameObject* tpl = engine::Prefabs::Get().Load(templateName);
  if (!tpl) {
    engine::Log::Error(std::string("template \"") + templateName + "\" not found in the resources");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(tpl, parent);
  copy->SetName(name);
  // Switches the copy on whatever state the template was in.
  copy->SetActive(true);
  copy->transform().localPosition = localPosition;
  return copy;
}

ClickScreen::ClickScreen() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  // The payload must be exactly a GameObject pointer; a message carrying another type is ignored.
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

// Each lookup takes the first match going down from the root, so a name used twice resolves to the
// one met first. A part that is absent is left null.
void SelectionScreen::FindParts() {
  auto* root = gameObject();
  const auto theme = ThemeSprites::Find(root);
  sprTitleBg = theme.title;
  sprSceneBg = theme.scene;
  sprPopupBg = theme.box;
  sprTopBg = theme.top;
  offsetUL = Child(root, "offsetUL");
  offsetUR = Child(root, "offsetUR");
  pager = ChildComponent<PagedScroller>(root, "pager");
  titleLabel = ChildComponent<engine::TextMesh>(root, "title");
  titleShadow = ChildComponent<engine::TextMesh>(root, "titleShadow");
  arrowLeft = Child(root, "arrowLeft");
  arrowRight = Child(root, "arrowRight");
}

void SelectionScreen::OnClickArrowLeft() {
  if (!pager) return;
  pager->GoToPrevPage();
  // The refresh follows the page step so that RefreshUI sees the pager after its move.
  RefreshUI();
}

void SelectionScreen::OnClickArrowRight() {
  if (!pager) return;
  pager->GoToNextPage();
  RefreshUI();
}

// The back button is known by its name, the arrows by identity with the objects FindParts stored.
// An arrow click counts as handled even when there is no pager to turn.
bool SelectionScreen::ClickShared(engine::GameObject* item) {
  if (item->name() == "btn_Back") OnClickBackButton();
  else if (item == arrowLeft) OnClickArrowLeft();
  else if (item == arrowRight) OnClickArrowRight();
  else return false;
  return true;
}

void SelectionScreen::ShowOverlays(float y) {
  hubui::AnchorCorners(offsetUL, offsetUR);
  // Each overlay is made only while its pointer is null, so entering again reuses it and just
  // updates the counts below.
  if (!coinUIControl && offsetUL) coinUIControl = CoinUIControl::GetCopy(offsetUL, {2.1f, y, 0});
  if (!starUIControl && offsetUL) starUIControl = StarUIControl::Create(offsetUL, {0.75f, y, 0});
  if (!settingUIControl && offsetUR) settingUIControl = SettingUIControl::Create(offsetUR, {-0.5f, 0, 0});
  if (starUIControl) starUIControl->InvalidateItemCount();
  if (coinUIControl) coinUIControl->InvalidateItemCount();
}

ThemeSprites ThemeSprites::Find(engine::GameObject* root) {
  return {ChildComponent<engine::SpriteRenderer>(root, "titleBar"), ChildComponent<engine::SpriteRenderer>(root, "sceneBg"),
          ChildComponent<engine::SpriteRenderer>(root, "panel"), ChildComponent<engine::SpriteRenderer>(root, "topDeco")};
}

// One flag picks the whole set, so the four sprites change together. SetSprite skips null
// renderers, which lets a screen without one of the parts still theme the rest.
void ThemeSprites::Apply(bool timeAttack) const {
  SetSprite(title, timeAttack ? "titlle_bar_timeattack" : "titlle_bar");
  SetSprite(scene, timeAttack ? "bg_timeattacklevel" : "bg_main");
  SetSprite(box, timeAttack ? "box_timeattacklevel" : "box_package,level");
  SetSprite(top, timeAttack ? "deco_timeattack" : "deco");
}

}  // namespace selection
