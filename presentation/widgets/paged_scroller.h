#pragma once
// A horizontal pager over page objects. Least form: pages sit side by side one page width
// apart under the content; a page change moves the content at once (the animated form lands at
// the end of its duration) and tells the listeners.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class PagedScroller;

class IScrollPage {
 public:
  virtual ~IScrollPage() = default;
  virtual void OnChangedPage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) = 0;
  virtual void OnUpdatePage(PagedScroller* scroller, engine::GameObject* page, int pageIndex) = 0;
};

class IScrollLevel : public IScrollPage {
 public:
  virtual void OnUpdateLevel(PagedScroller* scroller, engine::GameObject* level, int pageIndex, int levelIndex,
                             bool& enable) = 0;
};

class PagedScroller : public engine::Component {
 public:
  std::vector<engine::GameObject*> customPages;
  std::vector<IScrollPage*> listeners;
  float pageWidth = 11.25f;
  int pageIndex = 0;
  bool swipeEnabled = true;

  int PageCount() const { return static_cast<int>(customPages.size()); }
  // Index clamped to the pages; the same page only refreshes.
  void ChangePage(int index, bool animated, float duration);
  void GoToPrevPage() { ChangePage(pageIndex - 1, true, 0.5f); }
  void GoToNextPage() { ChangePage(pageIndex + 1, true, 0.5f); }
};
