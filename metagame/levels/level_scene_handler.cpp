/*
 * Shows the levels of one pack as pages of buttons and starts the chosen one. OnEnterScene takes
 * [pack, source], deals the levels out to at most five LevelPages and lands the pager on the page
 * the player needs. Each page fills its slots with pooled LevelButtons, whose look is derived from
 * the pack's progress. A press leaves through MainSceneHandler::ChangeTap, after the lock popup
 * where the pack calls for it.
 */
#include "metagame/levels/level_scene_handler.h"

#include <algorithm>

#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/director/app_types.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/packs/package_manager.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/settings/setting_ui_control.h"
#include "presentation/director/button_tween.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/star_ui_control.h"

using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::SetSprite;
using selection::Show;

// ---- LevelButton ----

void LevelButton::Bind() {
  // The parts are looked up once per object, so repeated refreshes skip the search. Comparing the
  // object instead of a flag makes a component bound to another object search again.
  if (boundTo_ == gameObject()) return;
  boundTo_ = gameObject();
  auto* root = gameObject();
  bgSprite = root->GetComponent<engine::SpriteRenderer>();
  lockSprite = Child(root, "lock");
  star = Child(root, "star");
  check = Child(root, "check");
  palette = Child(root, "palette");
  timerObj = Child(root, "timer");
  levelLabel = ChildComponent<engine::TextMesh>(root, "label");
}

void LevelButton::Refresh(std::shared_ptr<Data::Package> p) {
  Bind();
  pack = std::move(p);
  if (!level || !pack) return;
  const int n = level->num, c = pack->LastClearedLevelIdx();
  // The level right after the last cleared one is open: with c = 4, index 5 can be played and
  // index 6 is locked. The cheat opens all of them.
  locked_ = !Player::EnableCheat() && c + 1 < n;
  if (levelLabel) levelLabel->text = locked_ ? "" : std::to_string(n + 1);
  Show(lockSprite, locked_);
  // Without its collider a locked button takes no press; OnClickBtn tests locked_ as well.
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(!locked_);
  const auto& rec = level->record();
  // The order decides: a cleared level is green even at a gift position, and every 30th level
  // (index 29, 59) keeps the gift look even when it is the next to play.
  if (rec.isClear) SetSprite(bgSprite, "level_green");
  else if ((n + 1) % 30 == 0) SetSprite(bgSprite, "level_gift");
  else if (n == c + 1) SetSprite(bgSprite, "level_red");
  else SetSprite(bgSprite, "level_off");
  Show(star, rec.isPerfectClear);
  Show(check, rec.isClear && !rec.isPerfectClear);
  Show(palette, level->isArtLevel && pack->name.value_or("").find("art") == std::string::npos);
  Show(timerObj, false);
}

void LevelButton::OnClickBtn() {
  if (!level || !pack || locked_) return;
  OmbSoundHelper::Play("button_click");
  auto* from = LevelSceneHandler::Instance() ? LevelSceneHandler::Instance()->gameObject() : nullptr;
  // The pack and level numbers are copied now, because the popup answers later and this pooled
  // button may show another level by then.
  auto start = [from, packNum = pack->num, levelNum = level->num] {
    MainSceneHandler::ChangeTap(from, "PlayScene", std::vector<std::any>{packNum, levelNum, std::string("LevelScene")});
  };
  // "Locked" is the pack manager's: a pack open by data never asks, whatever its record says.
  if (!PackageManager::IsOpen(*pack) && pack->onSale && !PackageManager::HasTrialPass()) {
    // Only the answers "buy" and "trial2" start the level; any other result leaves the player on
    // the selection.
    Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL1)}, [start](std::any answer) {
      auto* s = std::any_cast<std::string>(&answer);
      if (s && (*s == "buy" || *s == "trial2")) start();
    });
    return;
  }
  start();
}

// ---- LevelPage ----

void LevelPage::Awake() {
  // A page without a "levelRoot" child holds its buttons directly.
  if (!levelRoot) levelRoot = Child(gameObject(), "levelRoot");
  if (!levelRoot) levelRoot = gameObject();
  if (!pageTitleLabel) pageTitleLabel = ChildComponent<engine::TextMesh>(gameObject(), "pageTitle");
}

// Five columns centred on x = 0, with rows going down from yStart. Slot 0 is at x = -2 * xGap;
// slot 7 is column 2 of row 1, so x = 0 and y = yStart - yGap.
engine::Vector3 LevelPage::SlotPosition(int k, float xGap, float yGap, float yStart) {
  return {xGap * static_cast<float>(k % 5) - 2 * xGap, yStart - yGap * static_cast<float>(k / 5), -2};
}

void LevelPage::Init(int page, std::shared_ptr<Data::Package> p) {
  pack = std::move(p);
  if (!pack) return;
  if (pageTitleLabel)
    pageTitleLabel->text = page < static_cast<int>(pack->levelSceneTitle.size())
                               ? Localized(pack->levelSceneTitle[static_cast<size_t>(page)])
                               : "";
  const int count = static_cast<int>(pack->levels.size());
  // The clamp gives the last page its remainder and a page past the end zero, which hands back all
  // its buttons below.
  const int first = kPerPage * page, n = std::clamp(count - first, 0, kPerPage);
  // The page's buttons are refilled in place: copies given back to the pool are free only from
  // the next frame, so giving all back and taking anew would grow the pool at every entry.
  while (static_cast<int>(levelList.size()) > n) {
    // Buttons are given back from the end, so those that stay keep their slots.
    OmbPool::Abandon(levelList.back()->gameObject());
    levelList.pop_back();
  }
  for (int i = first; i < first + n; ++i) {
    LevelButton* btn = i - first < static_cast<int>(levelList.size())
                           ? levelList[static_cast<size_t>(i - first)]
                           : OmbPool::GetItem<LevelButton>(LevelButton::kTemplate, levelRoot);
    if (!btn) continue;
    if (i - first >= static_cast<int>(levelList.size())) levelList.push_back(btn);
    auto& t = btn->transform();
    t.localScale = {scale, scale, scale};
    if (auto* press = btn->gameObject()->GetComponent<ButtonTween>()) press->onUpScale = t.localScale;  // released at this size
    t.localPosition = SlotPosition(i % kPerPage, xGap, yGap, yStart);
    // The level is set before Refresh, which returns early while the button has none.
    btn->Init(pack->levels[static_cast<size_t>(i)]);
    btn->Refresh(pack);
  }
}

// Levels stay in their slots; only the look is derived again from the current records.
void LevelPage::Refresh() {
  for (auto* b : levelList) b->Refresh(pack);
}

// The list is emptied with the give-back, since the pool may hand these buttons to another page.
void LevelPage::Clean() {
  for (auto* b : levelList) OmbPool::Abandon(b->gameObject());
  levelList.clear();
}

// ---- LevelSceneHandler ----

int LevelSceneHandler::PageOfIndex(int i) { return std::clamp((i + 1) / LevelPage::kPerPage, 0, 4); }

// Subtracting one keeps an exactly full page from opening an empty one: kPerPage levels make 1
// page, kPerPage + 1 make 2. An empty pack still has one page.
int LevelSceneHandler::PageCountOf(int levelCount) { return std::max(levelCount - 1, 0) / LevelPage::kPerPage + 1; }

void LevelSceneHandler::Awake() {
  Shared().Instance = this;
  auto* root = gameObject();
  FindParts();
  scrollArea = Child(root, "scrollArea");
  allPages.clear();
  for (int p = 0; p < 5; ++p)
    if (auto* page = Child(root, "page" + std::to_string(p))) allPages.push_back(page);
  if (pager) pager->listeners.push_back(this);
}

void LevelSceneHandler::OnDestroy() {
  // An instance that registered later must not be cleared by the destruction of an older one.
  if (Shared().Instance == this) Shared().Instance = nullptr;
}

void LevelSceneHandler::OnEnterScene(std::any param) {
  // Logged before the parameter is checked, so a refused entry appears in the log too.
  ScreenLog::Get().entered.push_back({name(), param});
  auto* list = std::any_cast<std::vector<std::any>>(&param);
  auto* p = list && !list->empty() ? std::any_cast<std::shared_ptr<Data::Package>>(&(*list)[0]) : nullptr;
  // Without a valid pack the previous pack and pages stay as they were.
  if (!p || !*p || !pager) return;
  pack = *p;
  const std::string source =
      list->size() > 1 && std::any_cast<std::string>(&(*list)[1]) ? std::any_cast<std::string>((*list)[1]) : "";
  const int levels = static_cast<int>(pack->levels.size());
  // At most five pages are made; a longer pack is a data fault.
  if (levels > 5 * LevelPage::kPerPage)
    engine::Log::Error("LevelScene: pack " + pack->name.value_or("") + " has " + std::to_string(levels) +
                       " levels, more than five pages");
  // Pages hidden by an earlier, shorter pack are woken before they are filled.
  for (auto* page : allPages) page->SetActive(true);
  const int pages = std::min(PageCountOf(levels), static_cast<int>(allPages.size()));
  // Here pageList still holds the previous entry's pages. Going from 4 pages to 2 empties pages 2
  // and 3, while 0 and 1 keep their buttons for Init to refill.
  for (size_t i = static_cast<size_t>(pages); i < pageList.size(); ++i) pageList[i]->Clean();
  pageList.clear();
  for (int i = 0; i < pages; ++i)
    if (auto* page = allPages[static_cast<size_t>(i)]->GetComponent<LevelPage>()) {
      pageList.push_back(page);
      page->Init(i, pack);
    }
  for (size_t i = static_cast<size_t>(pages); i < allPages.size(); ++i) allPages[i]->SetActive(false);
  SetTitle(pack->title.value_or(""));
  trySetStr = pack->title.value_or("");
  // Update sets the same title once more when these 0.3 seconds have run out.
  checkTick = 0.3f;
  std::vector<engine::GameObject*> shown;
  for (auto* page : pageList) shown.push_back(page->gameObject());
  pager->SetPages(std::move(shown));
  // Coming back from play lands by the level last played, any other entry by the last one cleared.
  const int idx = source == "PlayScene" ? pack->record().lastPlayedLevelIdx : pack->LastClearedLevelIdx();
  // PageOfIndex looks one level ahead, so clearing the last level of page 0 lands on page 1. The
  // min holds a finished pack on its last page, where no next level exists.
  pager->ChangePage(std::min(PageOfIndex(idx), pages - 1), false, 0.5f);
  // Comes after ChangePage because the arrows depend on the pager's pageIndex.
  RefreshUI();
  ShowOverlays(-0.28f);
  ApplyTheme(pack->packCategory.value_or("") == "TIME");
}

void LevelSceneHandler::SetTitle(const std::string& key) {
  const std::string text = Localized(key);
  if (titleLabel) titleLabel->text = text;
  if (titleShadow) titleShadow->text = text;
}

void LevelSceneHandler::Update() {
  // At zero or below the timer is idle, so the title is set again once per entry and not every
  // frame.
  if (checkTick <= 0) return;
  checkTick -= world().clock().deltaTime();
  if (checkTick <= 0) SetTitle(trySetStr);
}

void LevelSceneHandler::RefreshUI() {
  if (!pager || !pack) return;
  // The last page is counted from the pack's levels; a pack with a single page shows neither
  // arrow.
  const int last = PageCountOf(static_cast<int>(pack->levels.size())) - 1;
  Show(arrowLeft, pager->pageIndex != 0);
  Show(arrowRight, pager->pageIndex < last);
  for (auto* page : pageList) page->Refresh();
  if (starUIControl) starUIControl->InvalidateItemCount();
}

void LevelSceneHandler::OnClickBackButton() {
  OmbSoundHelper::Play("button_back");
  // The pack goes along as the parameter of the pack selection.
  MainSceneHandler::ChangeTap(gameObject(), "PackageScene", pack);
}

void LevelSceneHandler::CheckPosition() {
  if (auto* icons = Child(scrollArea, "PageIcons")) icons->transform().localPosition = {0, -11.826f, 0};
}

void LevelSceneHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  // Level buttons are recognised by their component; every other pressed object goes to
  // ClickShared.
  if (auto* btn = item->GetComponent<LevelButton>()) btn->OnClickBtn();
  else ClickShared(item);
}
