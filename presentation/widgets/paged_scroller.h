#pragma once
// A pager over the toolkit's horizontal scrollable area: pages one visible width apart, a swipe
// or flick on the area's background moves to the neighbouring page with an eased tween. Pages
// are authored (`customPages`) or three recycled copies of a template; a page may hold a grid
// of level objects (PackagePage). The listener on `eventListener` fills pages and levels.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"
#include "engine/tween/tween.h"

class PagedScroller;

class IScrollPage {
 public:
  virtual ~IScrollPage() = default;
  virtual void OnChangedPage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) = 0;
  virtual void OnUpdatePage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) = 0;
};

class IScrollLevel : public IScrollPage {
 public:
  // `enable` is false before a page's first level and otherwise keeps the previous call's value;
  // the level object's active state follows it after the call.
  virtual void OnUpdateLevel(PagedScroller* scroller, engine::GameObject* level, int pageIndex, int levelIndex,
                             bool& enable) = 0;
};

// The level objects of one page, row-major.
class PackagePage : public engine::Cloneable<PackagePage> {
 public:
  std::vector<engine::Ref<engine::GameObject>> levels;
  int packageWidth = 0, packageHeight = 0;
  // Fills the grid from the scroller's level template and lays it out centred, row 0 on top.
  void Reset(PagedScroller* scroller);
  // None outside 0..count-1.
  engine::GameObject* operator[](int index) const;
  void OnCloned(const engine::CloneMap& map) override;
};

class PagedScroller : public engine::Cloneable<PagedScroller> {
 public:
  enum class PAGE_ICON_ALIGN { DISABLE, TOP, BOTTOM };

  float pageGap = 0;
  float iconOffset = 0.5f;
  float iconMargin = 1.0f;
  int packageWidth = 5, packageHeight = 5;
  bool designInEditor = true;
  bool useLevelPackage = false;
  bool autoDeactivePage = true;
  engine::Ref<engine::SpriteKitCamera> pageCamera;
  engine::Vector2 packageMargin, packageOffset;
  engine::Ref<engine::GameObject> pageTemplate, levelTemplate;
  engine::Vector2 levelSize;
  engine::Ref<engine::GameObject> eventListener;
  std::vector<engine::GameObject*> customPages;
  engine::Ref<engine::GameObject> activePageIcon, deactivePageIcon;
  PAGE_ICON_ALIGN pageIconAlign = PAGE_ICON_ALIGN::DISABLE;
  bool pageLengthIsScreen = true;
  float movementSensitivity = 0.2f;
  float accelerationThresholdTime = 0.3f;
  float accelerationSensitivity = 0.5f;
  // Listeners told besides the one on `eventListener` (code-made screens).
  std::vector<IScrollPage*> listeners;
  // Off: presses and releases on the background do not page.
  bool swipeEnabled = true;
  // Objects found by name when the scroller wakes, for the references still unset (scene
  // descriptions): the page camera (the nearest object of that name up the tree), the listener
  // and the authored pages (under the scroller).
  std::string pageCameraName, eventListenerName;
  std::vector<std::string> customPageNames;

  int pageIndex = 0;
  int pageCount = 0;
  int prevPageIndex = 0;
  float valuePerPage = 1;
  float threshold = 0;

  int PageIndex() const { return pageIndex; }
  void SetPageIndex(int value);
  int PageCount() const { return pageCount; }
  void SetPageCount(int value);
  float PageGap() const { return pageGap; }
  void SetPageGap(float value);

  // Index clamped to the pages; the current page only refreshes.
  void ChangePage(int index, bool withAnimation, float duration);
  void GoTo(int targetIndex, float duration);
  void GoToNextPage() { ChangePage(pageIndex + 1, true, 0.5f); }
  void GoToPrevPage() { ChangePage(pageIndex - 1, true, 0.5f); }
  void TweenPage(float duration, float destinationValue);
  bool IsTweening() const;
  void StopTween();

  void Invalidate();
  void UpdatePages();
  void UpdatePage(engine::GameObject* page, int index);
  void UpdateIcons();
  void CreatePage(int count);

  engine::SpriteKitScrollableArea* scroll() const { return scroll_.Get(); }
  // Authored pages, in order; the three recycled pages (left, middle, right).
  const std::vector<engine::GameObject*>& designPages() const { return designPages_; }
  const std::vector<engine::GameObject*>& pages() const { return pages_; }
  bool ready() const { return ready_; }

  // Swipes on (off: the area does not follow the finger and releases do not page).
  void SetSwipeEnabled(bool on);
  // New authored pages: the page count becomes their number, on page 0.
  void SetPages(std::vector<engine::GameObject*> pages);

  void OnPress();
  void OnRelease();
  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResolveNames();
  void AdoptPages();
  engine::GameObject* PageAt(int slot) const;
  void TellChanged();
  void Paging(float duration);
  double Now() const;

  engine::Ref<engine::SpriteKitScrollableArea> scroll_;
  engine::Ref<engine::BoxCollider> boxCollider_;
  IScrollPage* listener_ = nullptr;
  std::vector<engine::GameObject*> designPages_;
  std::vector<engine::GameObject*> pages_;
  std::vector<engine::GameObject*> pageIcons_;
  engine::GameObject* activeIcon_ = nullptr;
  engine::GameObject* iconsParent_ = nullptr;
  engine::TweenPtr tweener_;
  float downValue_ = 0, upValue_ = 0, prevDestinationValue_ = -1;
  double pressTime_ = 0;
  bool ready_ = false;
};
