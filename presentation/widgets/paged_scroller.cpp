/*
 * Pages content horizontally over a scrollable area whose value runs from 0 at the first page to 1
 * at the last. Awake finds the parts and sets ready_, without which most calls return at once. A
 * press and release are turned by Paging into a target page, TweenPage glides the area there, and
 * SetPageIndex refreshes the pages and icons and tells the listeners. Designed pages each have
 * their own object; otherwise three objects are reused for the previous, current and next page.
 * PackagePage lays out a grid of levels on such a page.
 */
#include "presentation/widgets/paged_scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

template <class T>
T* ComponentAs(engine::GameObject* go) {
  return go ? go->GetComponent<T>() : nullptr;
}

engine::GameObject* EmptyChild(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = parent->world().CreateGameObject(name);
  go->transform().SetParent(&parent->transform(), false);
  return go;
}

}  // namespace

engine::GameObject* PackagePage::operator[](int index) const {
  return index >= 0 && index < static_cast<int>(levels.size()) ? levels[index].Get() : nullptr;
}

void PackagePage::OnCloned(const engine::CloneMap& map) {
  for (auto& l : levels) l = map.MapRef(l);
}

void PackagePage::Reset(PagedScroller* scroller) {
  packageWidth = scroller->packageWidth;
  packageHeight = scroller->packageHeight;
  const int W = packageWidth, H = packageHeight;
  // Levels are only added here; after the grid shrinks, the surplus ones stay in the list and are
  // not positioned again.
  while (static_cast<int>(levels.size()) < W * H) {
    engine::GameObject* level = scroller->levelTemplate ? engine::Instantiate(scroller->levelTemplate.Get(), gameObject())
                                                        : EmptyChild(gameObject(), "Level");
    levels.push_back(level);
  }
  const engine::Vector2 size = scroller->levelSize, margin = scroller->packageMargin, offset = scroller->packageOffset;
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) {
      engine::GameObject* level = levels[r * W + c].Get();
      if (!level) continue;
      // Centres the grid on the offset, with row 0 at the top. With size 100, margin 10 and W = 3,
      // the grid is 320 wide and the columns land at x -110, 0 and 110; with H = 2 the rows land
      // at y 55 and -55.
      level->transform().localPosition = {
          offset.x + size.x / 2 + (size.x + margin.x) * c - (size.x * W + margin.x * (W - 1)) / 2,
          offset.y + (size.y * H + margin.y * (H - 1)) / 2 - (size.y + margin.y) * r - size.y / 2, -1};
    }
  }
}

void PagedScroller::OnCloned(const engine::CloneMap& map) {
  pageCamera = map.MapRef(pageCamera);
  pageTemplate = map.MapRef(pageTemplate);
  levelTemplate = map.MapRef(levelTemplate);
  eventListener = map.MapRef(eventListener);
  activePageIcon = map.MapRef(activePageIcon);
  deactivePageIcon = map.MapRef(deactivePageIcon);
  // customPages holds plain pointers, so each one goes through a temporary Ref to be mapped.
  for (auto*& p : customPages) p = map.MapRef(engine::Ref<engine::GameObject>(p)).Get();
  // Run-time state is dropped, so the copy does not drive the original's pages, icons or tween; it
  // stays not ready until its own Awake has built these again.
  listeners.clear();
  designPages_.clear();
  pages_.clear();
  pageIcons_.clear();
  activeIcon_ = iconsParent_ = nullptr;
  tweener_.reset();
  scroll_ = nullptr;
  boxCollider_ = nullptr;
  listener_ = nullptr;
  pageCount = 0;
  ready_ = false;
}

namespace {

// Depth first: a match deep under an earlier child wins over a later direct child. The root itself
// is not tested.
engine::GameObject* Below(engine::GameObject* root, const std::string& name) {
  for (engine::Transform* t : root->transform().children()) {
    if (t->gameObject()->name() == name) return t->gameObject();
    if (engine::GameObject* g = Below(t->gameObject(), name)) return g;
  }
  return nullptr;
}

// The nearest object of that name: under the object, else under each ancestor in turn.
engine::GameObject* Nearest(engine::GameObject* from, const std::string& name) {
  for (engine::GameObject* g = from; g; g = g->parent()) {
    if (g->name() == name) return g;
    if (engine::GameObject* found = Below(g, name)) return found;
  }
  return nullptr;
}

}  // namespace

// Names only fill what is still unset, so a direct reference wins. The camera and listener may sit
// elsewhere among the ancestors' children, but pages are looked for only below this object, and
// names without a match are skipped.
void PagedScroller::ResolveNames() {
  if (!pageCamera && !pageCameraName.empty())
    if (engine::GameObject* go = Nearest(gameObject(), pageCameraName)) pageCamera = go->GetComponent<engine::SpriteKitCamera>();
  if (!eventListener && !eventListenerName.empty()) eventListener = Nearest(gameObject(), eventListenerName);
  if (customPages.empty())
    for (const auto& n : customPageNames)
      if (engine::GameObject* page = Below(gameObject(), n)) customPages.push_back(page);
}

void PagedScroller::AdoptPages() {
  designPages_ = customPages;
  // Authored pages ride on the content container, which the area moves.
  if (engine::GameObject* content = scroll_->contentContainer.Get())
    for (engine::GameObject* page : designPages_)
      if (page && page->parent() != content) page->transform().SetParent(&content->transform(), false);
}

void PagedScroller::SetSwipeEnabled(bool on) {
  swipeEnabled = on;
  if (scroll_) scroll_->SetEnabled(on);
}

void PagedScroller::SetPages(std::vector<engine::GameObject*> pages) {
  customPages = std::move(pages);
  if (!ready_ || !designInEditor) return;
  AdoptPages();
  // Forces SetPageCount past its equality test, so a new set with as many pages as the old one is
  // laid out too.
  pageCount = -1;
  SetPageCount(static_cast<int>(designPages_.size()));
}

void PagedScroller::Awake() {
  // Must come first, since the checks below need the camera and the listener that may be given by
  // name.
  ResolveNames();
  scroll_ = gameObject()->GetComponent<engine::SpriteKitScrollableArea>();
  boxCollider_ = gameObject()->GetComponent<engine::BoxCollider>();
  if (!scroll_ || !boxCollider_) {
    engine::Log::Warning(std::string("PagedScroller needs a ") + (!scroll_ ? "SpriteKitScrollableArea" : "BoxCollider") +
                         " on " + gameObject()->name());
    return;
  }
  if (!pageCamera) {
    engine::Log::Warning("'Page Camera' must be set.");
    return;
  }
  if (engine::GameObject* go = eventListener.Get()) {
    if (useLevelPackage) {
      // Level mode needs a listener of this kind and leaves the pager not ready without one. In
      // page mode the listener is optional.
      listener_ = go->GetComponent<IScrollLevel>();
      if (!listener_) {
        engine::Log::Warning("Event Listener must inherit 'IScrollLevel'");
        return;
      }
    } else {
      listener_ = go->GetComponent<IScrollPage>();
    }
  }
  // The visible length must be set before the pages are placed, because page positions and the
  // content length are multiples of it.
  scroll_->SetVisibleAreaLength(pageLengthIsScreen ? pageCamera->ScreenExtents().width : pageGap);
  // Set before the calls below, which do nothing while the pager is not ready.
  ready_ = true;
  if (designInEditor) {
    AdoptPages();
    SetPageCount(static_cast<int>(designPages_.size()));
  } else {
    // Only the three reusable objects are made here; pageCount stays as it is until SetPageCount
    // is called.
    CreatePage(3);
  }
}

void PagedScroller::OnEnable() {
  if (!ready_ || !scroll_->backgroundUIItem) return;
  // Registered with this object as the key, which is how OnDisable removes them. Nothing is
  // registered if Awake has not succeeded by now.
  scroll_->backgroundUIItem->OnDown.Add(this, [this](engine::SpriteKitUIItem*) { OnPress(); });
  scroll_->backgroundUIItem->OnRelease.Add(this, [this](engine::SpriteKitUIItem*) { OnRelease(); });
}

void PagedScroller::OnDisable() {
  if (!scroll_ || !scroll_->backgroundUIItem) return;
  scroll_->backgroundUIItem->OnDown.Remove(this);
  scroll_->backgroundUIItem->OnRelease.Remove(this);
}

double PagedScroller::Now() const { return world().clock().realtimeSinceStartup(); }

void PagedScroller::SetPageCount(int value) {
  if (!ready_ || value == pageCount) return;
  pageCount = value;
  // The scroll distance between neighbouring pages: 5 pages give 0.25. With fewer than 2 pages it
  // is 1, which avoids a division by zero here and in Paging.
  valuePerPage = value >= 2 ? 1.0f / static_cast<float>(value - 1) : 1.0f;
  threshold = std::min(1.0f, valuePerPage * movementSensitivity);
  // A changed count always starts again at the first page; the index is reset before UpdatePages,
  // which places the reusable pages around it.
  pageIndex = 0;
  UpdatePages();
  scroll_->SetValue(0);
  scroll_->SetContentLength(scroll_->VisibleAreaLength() * static_cast<float>(pageCount));
  if (pageIconAlign != PAGE_ICON_ALIGN::DISABLE) UpdateIcons();
}

void PagedScroller::SetPageGap(float value) {
  if (!ready_ || value == pageGap) return;
  pageGap = value;
  scroll_->SetVisibleAreaLength(value);
  UpdatePages();
  scroll_->SetValue(0);
  scroll_->SetContentLength(scroll_->VisibleAreaLength() * static_cast<float>(pageCount));
}

// For designed pages the slot is the page index. Otherwise it is a place in the window of three, 0
// to 2, where 1 is the current page.
engine::GameObject* PagedScroller::PageAt(int slot) const {
  if (designInEditor) return slot >= 0 && slot < static_cast<int>(designPages_.size()) ? designPages_[slot] : nullptr;
  return pages_.size() == 3 ? pages_[slot] : nullptr;
}

void PagedScroller::SetPageIndex(int value) {
  // Without pages there is no page to go to.
  if (!ready_ || pageCount <= 0) return;
  const int v = std::clamp(value, 0, pageCount - 1);
  if (v == pageIndex) {
    // Setting the current index again refreshes the visible pages but does not report a change.
    Invalidate();
    return;
  }
  pageIndex = v;
  // The reusable pages must move to their new places before Invalidate has them filled. Designed
  // pages have fixed places and need no move.
  if (!designInEditor) UpdatePages();
  Invalidate();
  if (pageIconAlign != PAGE_ICON_ALIGN::DISABLE) UpdateIcons();
  TellChanged();
}

void PagedScroller::TellChanged() {
  engine::GameObject* page = designInEditor ? PageAt(pageIndex) : PageAt(1);
  if (listener_) listener_->OnChangedPage(this, page, pageIndex);
  // Walks a copy, so a listener may add or remove listeners during its call.
  for (auto* l : std::vector<IScrollPage*>(listeners)) l->OnChangedPage(this, page, pageIndex);
}

void PagedScroller::ChangePage(int index, bool withAnimation, float duration) {
  if (!ready_ || pageCount <= 0) return;
  index = std::clamp(index, 0, pageCount - 1);
  if (index == pageIndex) {
    Invalidate();
    return;
  }
  if (withAnimation) {
    // GoTo must run before SetPageIndex below, because it does nothing once the target equals
    // pageIndex.
    GoTo(index, duration);
  } else {
    // A tween still running would overwrite the value set next.
    StopTween();
    scroll_->SetValue(static_cast<float>(index) * valuePerPage);
  }
  SetPageIndex(index);
}

void PagedScroller::GoTo(int targetIndex, float duration) {
  if (!ready_ || pageCount <= 0) return;
  targetIndex = std::clamp(targetIndex, 0, pageCount - 1);
  if (targetIndex != pageIndex) TweenPage(duration, static_cast<float>(targetIndex) * valuePerPage);
}

bool PagedScroller::IsTweening() const { return tweener_ && tweener_->IsActive(); }

void PagedScroller::StopTween() {
  if (IsTweening()) engine::TweenEngine::Get().KillTarget(this);
  tweener_.reset();
}

void PagedScroller::TweenPage(float duration, float destinationValue) {
  if (!ready_) return;
  // A running tween to the same destination is kept and the new duration ignored; one to another
  // destination is replaced.
  if (destinationValue != prevDestinationValue_) StopTween();
  if (!IsTweening()) {
    engine::SpriteKitScrollableArea* area = scroll_.Get();
    tweener_ = engine::TweenEngine::Get().To([area] { return Clamp01(area->Value()); },
                                             [area](float v) { area->SetValue(v); }, destinationValue, duration);
    tweener_->SetTarget(this).SetLink(this).SetEase(engine::Ease::OutQuad).OnComplete([this] {
      // The message carries the page that the last completed glide ended on; only then does
      // prevPageIndex move on to the current one.
      if (auto* go = eventListener.Get()) go->SendMessage("OnCompleteSwipe", prevPageIndex);
      prevPageIndex = pageIndex;
    });
  }
  prevDestinationValue_ = destinationValue;
}

void PagedScroller::OnPress() {
  if (!ready_ || !swipeEnabled || pageCount < 2) return;
  // The touch takes over from a glide in progress, which may leave the content between two pages;
  // Paging brings it to rest on release.
  StopTween();
  downValue_ = Clamp01(scroll_->Value());
  pressTime_ = Now();
}

void PagedScroller::OnRelease() {
  if (!ready_ || !swipeEnabled) return;
  upValue_ = Clamp01(scroll_->Value());
  Paging(0.5f);
}

// Chooses the page after a release. A short press is judged by speed, a longer one by distance,
// and if neither passes its threshold the content returns to the current page.
void PagedScroller::Paging(float duration) {
  if (pageCount <= 0) return;
  const float delta = upValue_ - downValue_;
  const double elapsed = Now() - pressTime_;
  int n = pageIndex;
  const int dir = delta > 0 ? 1 : -1;
  // The page nearest to the content's position (ties to even).
  auto nearest = [this] {
    const float contentX = scroll_->contentContainer ? scroll_->contentContainer->transform().localPosition.x : 0;
    return std::max(0, static_cast<int>(std::nearbyint(contentX / -pageGap)));
  };
  if (elapsed < accelerationThresholdTime) {
    // With no measurable time between press and release, any movement counts as infinitely fast in
    // its direction, without dividing by zero.
    const double speed = elapsed > 0 ? delta / elapsed : (delta == 0 ? 0 : dir * 1e30);
    if (std::abs(speed) > threshold * accelerationSensitivity) {
      if (pageLengthIsScreen) {
        n = pageIndex + dir;
      } else {
        // Several pages can fit on the screen here, so a flick goes to the page nearest the
        // content, or one further in its direction if that is still the current page.
        n = nearest();
        if (n == pageIndex) n += dir;
      }
    }
  } else if (std::abs(delta) > threshold) {
    n = pageLengthIsScreen ? pageIndex + dir : nearest();
  }
  n = std::clamp(n, 0, pageCount - 1);
  if (delta != 0) {
    // The glide is shorter the further the finger has already moved: with 0.25 per page and a drag
    // of 0.1, a duration of 0.5 becomes 0.3. A drag of a whole page or more gives 0.
    TweenPage(std::max(0.0f, duration * (1 - std::abs(delta) / valuePerPage)), static_cast<float>(n) * valuePerPage);
    if (n != pageIndex) SetPageIndex(n);
  } else {
    // No movement, but the press may have stopped a glide halfway. The content then finishes its
    // way to the current page, in a time proportional to the distance left.
    const float v = scroll_->Value(), here = static_cast<float>(pageIndex) * valuePerPage;
    if (v != here) TweenPage(duration * std::abs(v - here) / valuePerPage, here);
  }
}

void PagedScroller::UpdatePages() {
  if (!ready_) return;
  const float width = scroll_->VisibleAreaLength();
  if (designInEditor) {
    // A count above the number of designed pages is filled up with copies of the template; a lower
    // count only hides the surplus.
    if (pageCount > static_cast<int>(designPages_.size())) CreatePage(pageCount - static_cast<int>(designPages_.size()));
    for (size_t i = 0; i < designPages_.size(); ++i) {
      engine::GameObject* page = designPages_[i];
      if (!page) continue;
      page->SetName("Page" + std::to_string(i));
      page->transform().localPosition = {static_cast<float>(i) * width, 0, 0};
      page->SetActive(static_cast<int>(i) < pageCount);
    }
    return;
  }
  for (int k = 0; k < static_cast<int>(pages_.size()); ++k) {
    // The window follows the current page: at pageIndex 4 the three objects become pages 3, 4 and
    // 5. Those outside the valid range are hidden.
    const int idx = pageIndex + k - 1;
    engine::GameObject* page = pages_[k];
    page->SetName("Page" + std::to_string(idx));
    page->transform().localPosition = {static_cast<float>(idx) * width, 0, 0};
    page->SetActive(idx >= 0 && idx < pageCount);
  }
}

void PagedScroller::Invalidate() {
  if (!ready_ || pageCount == 0) return;
  if (pageIndex >= pageCount) {
    engine::Log::Warning("Wrong page index.");
    return;
  }
  // All pages go off first; UpdatePage then switches the current page and its neighbours on again.
  if (designInEditor && autoDeactivePage)
    for (auto* page : designPages_)
      if (page) page->SetActive(false);
  // Slots and indices run in parallel, with the current page first, so it is filled before its
  // neighbours.
  const int slots[3] = {designInEditor ? pageIndex : 1, designInEditor ? pageIndex - 1 : 0,
                        designInEditor ? pageIndex + 1 : 2};
  const int indices[3] = {pageIndex, pageIndex - 1, pageIndex + 1};
  for (int i = 0; i < 3; ++i)
    if (indices[i] >= 0 && indices[i] < pageCount)
      if (engine::GameObject* page = PageAt(slots[i])) UpdatePage(page, indices[i]);
}

void PagedScroller::UpdatePage(engine::GameObject* page, int index) {
  page->SetActive(true);
  if (listener_) listener_->OnUpdatePage(this, page, index);
  for (auto* l : std::vector<IScrollPage*>(listeners)) l->OnUpdatePage(this, page, index);
  if (designInEditor || !useLevelPackage) return;
  auto* package = page->GetComponent<PackagePage>();
  // The listener is held as a page listener, so the level interface has to be recovered by a cast.
  auto* levels = dynamic_cast<IScrollLevel*>(listener_);
  if (!package || !levels) return;
  bool enable = false;
  for (int r = 0; r < packageHeight; ++r) {
    for (int c = 0; c < packageWidth; ++c) {
      const int i = r * packageWidth + c;
      engine::GameObject* level = (*package)[i];
      // Levels are numbered across all pages: on page 2 of a 3 by 2 grid, row 1, column 1 is slot
      // 4 and level 2 * 6 + 4 = 16.
      levels->OnUpdateLevel(this, level, index, index * packageWidth * packageHeight + i, enable);
      if (level) level->SetActive(enable);
    }
  }
}

void PagedScroller::CreatePage(int count) {
  if (!ready_) return;
  if (!pageTemplate) {
    engine::GameObject* t = EmptyChild(gameObject(), "PageTemplate");
    t->SetActive(false);
    pageTemplate = t;
  }
  // Added to the template rather than to each copy, so the pages made below already carry the
  // component.
  if (useLevelPackage && !pageTemplate->GetComponent<PackagePage>()) pageTemplate->AddComponent<PackagePage>();
  engine::GameObject* content = scroll_->contentContainer ? scroll_->contentContainer.Get() : gameObject();
  auto make = [&] {
    engine::GameObject* page = engine::Instantiate(pageTemplate.Get(), content);
    if (useLevelPackage)
      if (auto* package = page->GetComponent<PackagePage>()) package->Reset(this);
    return page;
  };
  // The count matters only for designed pages; the reusable window is made once and has three
  // objects.
  if (designInEditor) {
    for (int i = 0; i < count; ++i) designPages_.push_back(make());
  } else if (pages_.empty()) {
    for (int i = 0; i < 3; ++i) pages_.push_back(make());
  }
}

void PagedScroller::UpdateIcons() {
  if (!ready_ || !activePageIcon || !deactivePageIcon) return;
  // The row is created and its height fixed on first use; later calls only add and rearrange
  // icons.
  if (!iconsParent_) {
    iconsParent_ = EmptyChild(gameObject(), "PageIcons");
    float height = 0;
    engine::GameObject* current = designInEditor ? PageAt(pageIndex) : nullptr;
    if (auto* renderer = ComponentAs<engine::Renderer>(current)) height = renderer->bounds().size.y;
    else if (useLevelPackage)
      height = levelSize.y * static_cast<float>(packageHeight) + packageMargin.y * static_cast<float>(packageHeight - 1);
    const float d = iconMargin + height / 2;
    iconsParent_->transform().localPosition = {0, pageIconAlign == PAGE_ICON_ALIGN::TOP ? d : -d, 0};
    activeIcon_ = engine::Instantiate(activePageIcon.Get(), iconsParent_);
    activeIcon_->transform().localScale = activePageIcon->transform().localScale;
    pageIcons_.push_back(activeIcon_);
  }
  while (static_cast<int>(pageIcons_.size()) < pageCount) {
    engine::GameObject* icon = engine::Instantiate(deactivePageIcon.Get(), iconsParent_);
    icon->transform().localScale = deactivePageIcon->transform().localScale;
    pageIcons_.push_back(icon);
  }
  // The active icon is taken out and put back at pageIndex, so its place in the list marks the
  // current page and the others close up around it.
  pageIcons_.erase(std::find(pageIcons_.begin(), pageIcons_.end(), activeIcon_));
  pageIcons_.insert(pageIcons_.begin() + std::clamp(pageIndex, 0, static_cast<int>(pageIcons_.size())), activeIcon_);
  // Centres the row on the icons in use: 4 pages with an iconOffset of 20 give x -30, -10, 10 and
  // 30. Surplus icons are hidden and kept for a later, higher count.
  for (int i = 0; i < static_cast<int>(pageIcons_.size()); ++i) {
    pageIcons_[i]->SetActive(i < pageCount);
    pageIcons_[i]->transform().localPosition = {
        iconOffset * static_cast<float>(i) - iconOffset * static_cast<float>(pageCount - 1) / 2, 0, 0};
  }
}
