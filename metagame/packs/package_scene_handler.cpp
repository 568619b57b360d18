/*
 * Builds the pack selection: a pager with one page per category, each holding a column of pooled
 * pack buttons. On entry the handler opens newly earned packs, fits the pages to the categories in
 * use, lets each page fill its buttons, and then turns to the page of the pack it was given. A
 * button click either explains the lock, offers a purchase or reports the pack's number back to
 * its page, which opens the levels. Page changes come back through OnChangedPage, which stores the
 * page index that title, arrows and theme are derived from.
 */
#include "metagame/packs/package_scene_handler.h"

#include <algorithm>
#include <cctype>

#include "economy/ads/ad_manager.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_kit.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "live/season/season_event_manager.h"
#include "metagame/coins/coin_ui_control.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/director/app_types.h"
#include "metagame/director/director.h"
#include "metagame/helpers/banner_anchor2.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/packs/package_manager.h"
#include "metagame/settings/setting_ui_control.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/jump.h"
#include "puzzle/play/star_ui_control.h"

using PlayerPrefs = engine::PlayerPrefs;

using selection::Child;
using selection::ChildComponent;
using selection::Localized;
using selection::SetSprite;
using selection::Show;

namespace {

std::vector<std::shared_ptr<Data::Package>> AllPacks() {
  auto root = DataContainer<Data::Root>::Data();
  return root ? root->packs : std::vector<std::shared_ptr<Data::Package>>{};
}

}  // namespace

// These names double as the category strings in the level data, where LivePacks compares them
// letter for letter, so renaming one here empties its page.
const char* PageModeName(PAGE_MODE mode) {
  switch (mode) {
    case PAGE_MODE::BONUS: return "BONUS";
    case PAGE_MODE::PREMIUM: return "PREMIUM";
    case PAGE_MODE::TIME: return "TIME";
    default: return "BASIC";
  }
}

// ---- PackageProgress ----

void PackageProgress::Set(Data::Package& pack) {
  const int stars = pack.StarCount(), max = pack.MaxStarCount();
  if (progressLabel) progressLabel->text = std::to_string(stars) + "/" + std::to_string(max);
  // A pack without levels shows no progress rather than dividing by zero.
  barWidth = static_cast<float>(stars) * 170 / static_cast<float>(std::max(max, 1));
  // The fill runs inside the track from its left end; the knob caps the fill, so an empty gauge
  // shows it at the start.
  constexpr float kInset = 0.05f;
  // Used when there is no track sprite to measure; they describe a track about 2.3 wide centred at
  // 0.
  float left = -0.05f, full = 2.2f;
  if (bar_bg) {
    const float x = bar_bg->transform().localPosition.x, w = bar_bg->size.x;
    left = x - w / 2 + kInset;
    full = std::max(0.0f, w - 2 * kInset);
  }
  // Stars are clamped so that the fill can't leave the track. With left -1.1 and full 2.2, 15 of
  // 60 stars give a fill of 0.55, its centre at -0.825 and the knob at -0.55.
  const float fill = full * static_cast<float>(std::clamp(stars, 0, std::max(max, 0))) / static_cast<float>(std::max(max, 1));
  if (bar_center) {
    // The sprite is sized from its centre, so it is also shifted by half its width to keep the
    // left end fixed. A height of 0 would make it invisible, hence the fallback.
    bar_center->size = {fill, bar_center->size.y == 0 ? 0.35f : bar_center->size.y, 0};
    bar_center->transform().localPosition.x = left + fill / 2;
  }
  if (bar_right) bar_right->transform().localPosition.x = left + fill;
}

// ---- PackageButton ----

void PackageButton::Bind() {
  // Init runs again on each reuse, but the child lookup is needed once per object. Comparing
  // objects rather than keeping a plain flag also makes a copy bind to its own children if it
  // carries over the template's value.
  if (boundTo_ == gameObject()) return;
  boundTo_ = gameObject();
  auto* root = gameObject();
  background = root->GetComponent<engine::SpriteRenderer>();
  desc_bg = ChildComponent<engine::SpriteRenderer>(root, "desc_bg");
  progress_bg = ChildComponent<engine::SpriteRenderer>(root, "progress_bg");
  lockWithLabel = Child(root, "lockWithLabel");
  lockWithKey = Child(root, "lockWithKey");
  progress = Child(root, "progress");
  crown = Child(root, "crown");
  lockBubble = Child(root, "lockBubble");
  artIcon = Child(root, "artIcon");
  newBadge = Child(root, "newBadge");
  titleLabel = ChildComponent<engine::TextMesh>(root, "title");
  descLabel = ChildComponent<engine::TextMesh>(root, "desc");
  locklabel = ChildComponent<engine::TextMesh>(root, "locklabel");
  packProgress = ChildComponent<PackageProgress>(root, "progress");
  if (packProgress) {
    packProgress->bar_center = ChildComponent<engine::SpriteRenderer>(root, "bar_center");
    packProgress->bar_right = Child(root, "bar_right");
    packProgress->bar_bg = progress_bg;
    packProgress->progressLabel = ChildComponent<engine::TextMesh>(root, "progressLabel");
  }
}

// Length is counted in bytes of the title passed in, and 10 still counts as short: 10 bytes give
// 7, 11 give about 5.13, and Japanese lowers the 7 to 4.2.
float PackageButton::TitleFontSize(const std::string& title, bool japanese) {
  return (japanese ? 0.6f : 1.0f) * (title.size() <= 10 ? 7.0f : 5.133333f);
}

bool PackageButton::IsLocked() const { return pack && !PackageManager::IsOpen(*pack); }

// Fills the button for one pack of a category. Since buttons are reused, each part is set in both
// directions, shown or hidden, or it would keep the look of the pack it displayed before. An index
// out of range leaves the button as it was.
void PackageButton::Init(int packageIndex, std::function<void(int)> onClick, PAGE_MODE mode) {
  Bind();
  auto packs = PackageSceneHandler::LivePacks(mode);
  if (packageIndex < 0 || packageIndex >= static_cast<int>(packs.size())) return;
  pack = packs[static_cast<size_t>(packageIndex)];
  // packageIndex counts within the category, while the stored number is later used by
  // Page::OnClickPackageButton as an index into the full pack list. Each pack's num must therefore
  // equal its position in that list.
  packageIdx = pack->num;
  const std::string color = pack->color.value_or("");
  SetSprite(background, "btn_" + color);
  Show(artIcon, false);
  // The name only has to contain "art". Such packs replace the coloured background set above but
  // keep the info panels in their own colour.
  if (pack->name.value_or("").find("art") != std::string::npos) {
    SetSprite(background, "artpack_packagebtn");
    Show(artIcon, true);
  }
  SetSprite(desc_bg, "bg_info_" + color);
  SetSprite(progress_bg, "bg_info_" + color);
  const bool locked = IsLocked();
  Show(lockBubble, locked);
  Show(progress, !locked);
  Show(lockWithLabel, false);
  Show(lockWithKey, false);
  if (locked) {
    // A pack without a star requirement has no number to show, so it gets the key instead.
    if (pack->unlockLevelNumber <= 0) Show(lockWithKey, true);
    else {
      Show(lockWithLabel, true);
      if (locklabel) locklabel->text = std::to_string(pack->unlockLevelNumber);
    }
  }
  const std::string title = pack->title.value_or("");
  // The size depends on the untranslated title, so all languages but Japanese share the same size
  // for a pack.
  titleFontSize = TitleFontSize(title, LocalizationHelper::GetLanguage() == engine::SystemLanguage::Japanese);
  if (titleLabel) {
    titleLabel->text = Localized(title);
    // Scales the font size to the text mesh's unit: 7 becomes 0.1.
    titleLabel->characterSize = titleFontSize / 70;
  }
  if (descLabel) descLabel->text = Localized(pack->description.value_or(""));
  if (packProgress) packProgress->Set(*pack);
  Show(crown, pack->IsPerfectClear());
  Show(newBadge, false);
  OnClickEvent = std::move(onClick);
}

// Lets one translation serve for many numbers: "Collect 40 stars" becomes the key "Collect {0}
// stars" and the value "40", which is put back after translation. The text should hold a single
// number, since the digits of the whole text are gathered in one string.
std::string PackageButton::UnlockNotice(const std::string& unlockDescription) {
  std::string digits, pattern;
  bool inNumber = false;
  for (char c : unlockDescription) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      if (!inNumber) pattern += "{0}";
      inNumber = true;
    } else {
      pattern += c;
      inNumber = false;
    }
  }
  if (digits.empty()) return Localized(unlockDescription);
  return foundation::Format(Localized(pattern), digits);
}

// A locked pack never reaches the page's handler unless cheats are on. If it is on sale the
// purchase pop-up opens; if not, a notice tells how to earn it.
void PackageButton::OnClickPackageButton() {
  OmbSoundHelper::Play("button_click");
  if (!pack) return;
  if (!Player::EnableCheat() && IsLocked()) {
    if (!pack->onSale) {
      const std::string desc = pack->unlockDescription.value_or("");
      Ombrix::Diagnostics::Debugger::Assert(!desc.empty(), "unlocked pack need unlockDescription!");
      // The pop-up call carries only the kind "PackLock"; title and text are left in this shared
      // slot, so it must be filled before the call.
      lastNotice() = {pack->title.value_or(""), desc.empty() ? "" : UnlockNotice(desc)};
      Scene::ShowPopup("NoticePopup", std::string("PackLock"));
      return;
    }
    Scene::ShowPopup("PackageLockPopup",
                     std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::PACKAGESCENE)});
    return;
  }
  // Passes the pack's number in the full list, not its row on the page.
  if (OnClickEvent) OnClickEvent(packageIdx);
}

// ---- Page ----

void Page::Awake() {
  if (!scrollArea_y) scrollArea_y = ChildComponent<engine::SpriteKitScrollableArea>(gameObject(), "scrollArea_y");
  if (!content) content = Child(gameObject(), "content");
  // Falling back to the page itself keeps content usable as a parent for the buttons; Init checks
  // for this case so that it doesn't reset the page's own position.
  if (!content) content = gameObject();
}

// Can run on each entry: existing buttons are refilled by row, missing ones come from the pool and
// surplus ones go back. Rows are placed downwards from btnStartY, one btnGapY apart.
void Page::Init(PAGE_MODE pageMode, engine::Camera* cam) {
  mode = pageMode;
  const int n = static_cast<int>(PackageSceneHandler::LivePacks(mode).size());
  // Buttons beyond this page's packs (a category that shrank) go back to the pool.
  while (static_cast<int>(packList.size()) > n) {
    OmbPool::Abandon(packList.back()->gameObject());
    packList.pop_back();
  }
  for (int i = 0; i < n; ++i) {
    PackageButton* btn = i < static_cast<int>(packList.size()) ? packList[static_cast<size_t>(i)]
                                                                : OmbPool::GetItem<PackageButton>(PackageButton::kTemplate, content);
    // If the pool has no button to give, the row is skipped and the others are still filled.
    if (!btn) continue;
    if (i >= static_cast<int>(packList.size())) packList.push_back(btn);
    btn->Init(i, [this](int idx) { OnClickPackageButton(idx); }, mode);
    btn->transform().localPosition = {btnX, btnStartY - btnGapY * static_cast<float>(i), -2};
  }
  // An orthographic camera shows twice its orthographicSize in height. With a size of 10 and the
  // page at y -2, 18 units remain visible.
  visibleLength = (cam ? 2 * cam->orthographicSize : 0) + transform().localPosition.y;
  // Two rows more than there are packs are counted in, so the list can scroll past its last
  // button.
  contentLength = btnGapY * static_cast<float>(n + 2) + btnStartY + 5;
  // Converts the banner's height from pixels to world units: 150 pixels on a screen 1500 high,
  // with a camera size of 10, take away 2 units. The height test guards the division.
  if (BannerAnchor2::BannerActive() && cam && AdManager::Instance() && engine::Screen::height() > 0)
    visibleLength -= static_cast<float>(AdManager::GetBannerHeightInPixel()) * 2 * cam->orthographicSize /
                     static_cast<float>(engine::Screen::height());
  if (scrollArea_y) {
    scrollArea_y->SetVisibleAreaLength(visibleLength);
    scrollArea_y->SetContentLength(contentLength);
    scrollArea_y->SetValue(0);
  } else if (content != gameObject()) {
    content->transform().localPosition = {0, 0, 0};
  }
  // Must come last, because it judges the buttons by the world positions set above.
  Clip();
}

namespace {
constexpr float kViewTop = 2.4f, kViewBottom = -3.4f;  // world band under the title and above the back button
}

// Checks each button's centre: one at y 2.4 stays whole, one at 2.5 vanishes entirely. The small
// margin keeps rounding from hiding a button exactly on the edge. The result holds only for the
// current positions, so it has to run again after the buttons move.
void Page::Clip() {
  // Nothing masks the scroll area, so buttons outside the band are shrunk away instead of
  // drawn over the title and the back button (hiding them would hand them back to the pool).
  for (auto* b : packList) {
    const float y = b->transform().position().y;
    const float s = y >= kViewBottom - 0.01f && y <= kViewTop + 0.01f ? 1.0f : 0.0f;
    b->transform().localScale = {s, s, s};
  }
}

// Looks the number up in the full pack list, which includes packs that are not live, so it must
// not be mixed up with an index into LivePacks.
void Page::OnClickPackageButton(int idx) {
  auto packs = AllPacks();
  if (idx < 0 || idx >= static_cast<int>(packs.size())) return;
  auto* from = PackageSceneHandler::Instance() ? PackageSceneHandler::Instance()->gameObject() : nullptr;
  MainSceneHandler::ChangeTap(from, "LevelScene",
                              std::vector<std::any>{packs[static_cast<size_t>(idx)], std::string("PackageScene")});
}

// ---- PackageSceneHandler ----

std::vector<std::shared_ptr<Data::Package>> PackageSceneHandler::LivePacks(PAGE_MODE mode) {
  // Keeps the order of the level data, which becomes the order of the rows. A pack without a
  // category matches no mode and so appears on no page.
  std::vector<std::shared_ptr<Data::Package>> out;
  for (auto& p : AllPacks())
    if (p && p->onLive && p->packCategory.value_or("") == PageModeName(mode)) out.push_back(p);
  return out;
}

void PackageSceneHandler::Awake() {
  Shared().Instance = this;
  auto* root = gameObject();
  timeAttackObj = Child(root, "timeAttackBadge");
  FindParts();
  scrollArea_x = Child(root, "scrollArea_x");
  hey = Child(root, "hey");
  for (int p = 0; p < 4; ++p)
    if (auto* page = Child(root, "packPage" + std::to_string(p))) pageObjects.push_back(page);
  // Registers for the pager's page events, which arrive in OnChangedPage.
  if (pager) pager->listeners.push_back(this);
  cam = MainSceneHandler::cams();
  Show(timeAttackObj, false);
}

void PackageSceneHandler::OnDestroy() {
  // Another instance may have registered itself before this one is destroyed; its entry must
  // survive.
  if (Shared().Instance == this) Shared().Instance = nullptr;
}

// Without a bonus page, the later pages move up by one: page 1 then stands for value 2 and page 2
// for value 3. The casts rely on PAGE_MODE's values following the order of the four pages.
PAGE_MODE PackageSceneHandler::ModeOfPage(int page) const {
  if (!isThereBonusPack && page >= 1) return static_cast<PAGE_MODE>(page + 1);
  return static_cast<PAGE_MODE>(std::clamp(page, 0, 3));
}

// The inverse of ModeOfPage. "PREMIUM" is page 2 with a bonus page and page 1 without; "TIME" is 3
// or 2. An empty or unknown category leads to page 0.
int PackageSceneHandler::TargetPage(const std::string& category) const {
  const int four = category == "BONUS" ? 1 : category == "PREMIUM" ? 2 : category == "TIME" ? 3 : 0;
  if (isThereBonusPack) return four;
  return four == 0 ? 0 : std::max(four - 1, 1);
}

void PackageSceneHandler::OnEnterScene(std::any param) {
  ScreenLog::Get().entered.push_back({name(), param});
  if (!pager) return;
  auto packs = AllPacks();
  isThereBonusPack = std::any_of(packs.begin(), packs.end(),
                                 [](auto& p) { return p && p->packCategory.value_or("") == "BONUS"; });
  // Has to happen before the pages are filled, or packs earned since the last visit would still be
  // drawn locked.
  PackageManager::OpenUnlocked();
  // Never more pages than page objects found in the scene, which keeps the indexing below in
  // range.
  const int pages = std::min<int>(isThereBonusPack ? 4 : 3, static_cast<int>(pageObjects.size()));
  std::vector<engine::GameObject*> shown;
  for (int i = 0; i < static_cast<int>(pageObjects.size()); ++i) {
    pageObjects[static_cast<size_t>(i)]->SetActive(i < pages);
    if (i < pages) shown.push_back(pageObjects[static_cast<size_t>(i)]);
  }
  pager->SetPages(std::move(shown));
  for (int i = 0; i < pages; ++i) {
    // Page components are looked up on first use and kept for later entries; an object without one
    // leaves a null entry, which is skipped.
    if (i >= static_cast<int>(pageList.size())) pageList.push_back(pageObjects[static_cast<size_t>(i)]->GetComponent<Page>());
    if (auto* page = pageList[static_cast<size_t>(i)]) page->Init(ModeOfPage(i), cam);
  }
  RefreshUI();
  Show(hey, false);
  heyRunning = false;
  const auto install = Ombrix::Profile::InstallTime().ToLocalTime().Date();
  // Both dates are cut to local midnight, so calendar days count, not hours: installed late on a
  // Monday, the third day is reached as Thursday begins.
  const int64_t days = (foundation::DateTime::Today().ticks - install.ticks) / foundation::DateTime::kTicksPerDay;
  if (PlayerPrefs::GetInt("isSawPrimumPage", 0) == 0 && days >= 3) {
    heyRunning = true;
    // The first jump comes two seconds after entry.
    heyTick = 2;
  }
  auto* pack = std::any_cast<std::shared_ptr<Data::Package>>(&param);
  const int target = TargetPage(pack && *pack ? (*pack)->packCategory.value_or("") : "");
  pager->ChangePage(target, false, 0.5f);
  // Called directly with the pager's own index, so that pageMode, title and arrows are right on
  // entry without relying on the pager to report a change.
  OnChangedPage(nullptr, pager->gameObject(), pager->pageIndex);
  pager->transform().localPosition = {0, 5.16f - SafeAreaController::poseCacheTop(), 0};
  ShowOverlays(0);
  // A pending redirection overrides the page chosen from the pack. The flag is cleared at once so
  // that the next entry behaves normally again.
  if (Director::isTimeAttackRedirection()) {
    Director::isTimeAttackRedirection() = false;
    pager->ChangePage(TargetPage("TIME"), false, 0.5f);
  }
}

// Page index 2 ends the "hey" prompt, and the saved preference keeps later entries from starting
// it again. The badge shows only on the first visit, since the next page event hides it and
// isWatchTimeAttack stops it from returning.
void PackageSceneHandler::OnChangedPage(PagedScroller*, engine::GameObject*, int pageIndex) {
  Show(timeAttackObj, false);
  pageMode = pageIndex;
  if (pageIndex == 2) {
    heyRunning = false;
    Show(hey, false);
    if (!isWatchTimeAttack) {
      isWatchTimeAttack = true;
      Show(timeAttackObj, true);
      isRunAnimation = true;
    }
    if (PlayerPrefs::GetInt("isSawPrimumPage", 0) == 0) {
      PlayerPrefs::SetInt("isSawPrimumPage", 1);
      PlayerPrefs::Save();
    }
  }
  RefreshUI();
}

// The data calls this category "TIME", but its heading has a translation key of its own.
std::string PackageSceneHandler::TitleKey() const {
  const PAGE_MODE mode = ModeOfPage(pageMode);
  return mode == PAGE_MODE::TIME ? "TIME ATTACK" : PageModeName(mode);
}

void PackageSceneHandler::RefreshUI() {
  const PAGE_MODE mode = ModeOfPage(pageMode);
  // The time heading is drawn smaller than the others; the shadow takes the same scale so that
  // both texts stay aligned.
  titleScale = mode == PAGE_MODE::TIME ? 0.7f : 1.0f;
  const std::string text = Localized(TitleKey());
  if (titleLabel) {
    titleLabel->text = text;
    titleLabel->transform().localScale = {titleScale, titleScale, titleScale};
  }
  if (titleShadow) {
    titleShadow->text = text;
    titleShadow->transform().localScale = {titleScale, titleScale, titleScale};
  }
  SetTimeAttackTheme(mode == PAGE_MODE::TIME);
  Show(arrowLeft, pageMode != 0);
  // pageMode counts from 0: with 3 pages the arrow disappears at index 2. Without a pager it stays
  // hidden.
  Show(arrowRight, pager && pager->PageCount() != pageMode + 1);
  if (starUIControl) starUIControl->InvalidateItemCount();
}

void PackageSceneHandler::SetTimeAttackTheme(bool active) { ApplyTheme(active); }

void PackageSceneHandler::Update() {
  if (!heyRunning) return;
  heyTick -= world().clock().deltaTime();
  if (heyTick > 0) return;
  // Adding 2 instead of setting it carries the overshoot over: a tick that ends at -0.1 restarts
  // at 1.9, so the jumps keep their two-second rhythm at uneven frame rates.
  heyTick += 2;
  if (auto* jump = hey ? hey->GetComponent<Jump>() : nullptr) jump->Do();
}

void PackageSceneHandler::OnClickBackButton() {
  OmbSoundHelper::Play("button_back");
  MainSceneHandler::ChangeTap(gameObject(), "MainScene", {});
}

void PackageSceneHandler::CheckPosition() {
  if (auto* icons = Child(scrollArea_x, "PageIcons")) icons->transform().localPosition = {0, -12.176f, 0};
}

void PackageSceneHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  // Pack buttons are recognised by their component, as pooled copies have no distinct name to rely
  // on here; other items go to the handling shared between screens.
  if (auto* btn = item->GetComponent<PackageButton>()) btn->OnClickPackageButton();
  else ClickShared(item);
}
