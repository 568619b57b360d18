/*
 * Declares the page builder and the interface through which it reports. The counts and templates
 * are set first, Rebuild then makes the pages, and in play mode it calls the listener for each
 * page, followed by that page's cells. The pool keeps page objects between rebuilds in play mode,
 * while the page list names those in use.
 */
#pragma once
// Pages of level buttons for a horizontal snap scroller: pages of rows of columns, one instance
// of the level template in every cell, and a listener told about every page and cell.
#include <vector>

#include "presentation/widgets/horizontal_scroll_rect_snap.h"

namespace ZarnModule {

class IScrollRectLevel {
 public:
  virtual ~IScrollRectLevel() = default;
  virtual void OnUpdatePage(int pageIndex, engine::RectTransform* page) = 0;
  virtual void OnUpdateLevel(int pageIndex, int levelIndex, engine::RectTransform* level) = 0;
};

class ScrollRectLevel : public engine::Cloneable<ScrollRectLevel> {
 public:
  // The object searched for a component that implements IScrollRectLevel; without one the pages
  // are still built, but nothing is reported.
  engine::Ref<engine::GameObject> EventListener;

  engine::RectTransform* PageTemplate() const { return pageTemplate_.Get(); }
  void SetPageTemplate(engine::RectTransform* t);
  engine::RectTransform* LevelTemplate() const { return levelTemplate_.Get(); }
  void SetLevelTemplate(engine::RectTransform* t);
  int PageCount() const { return pageCount_; }
  void SetPageCount(int v);
  int Width() const { return width_; }
  void SetWidth(int v);
  int Height() const { return height_; }
  void SetHeight(int v);
  // Size of the page template if there is one, else of this object's own rect, else zero.
  engine::Vector2 PageSize();

  void Rebuild();
  void Rebuild(int pageCount, int colCount, int rowCount);
  // Reports the existing pages again without rebuilding them; does nothing outside play mode.
  void UpdateLevels();

  const std::vector<engine::RectTransform*>& pages() const { return _pages; }
  void OnCloned(const engine::CloneMap& map) override;
  const std::vector<engine::RectTransform*>& pagePool() const { return _pagePool; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::RectTransform> pageTemplate_, levelTemplate_;
  int pageCount_ = 0, width_ = 0, height_ = 0;
  engine::Ref<engine::ScrollRect> scroll_;
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<HorizontalScrollRectSnap> snap_;
  engine::Ref<engine::Component> listener_;
  std::vector<engine::RectTransform*> _pages;
  std::vector<engine::RectTransform*> _pagePool;

  HorizontalScrollRectSnap* snap();
  engine::ScrollRect* scrollRect();
  IScrollRectLevel* listener();
  void Changed();
  engine::RectTransform* ObtainPage(int cols, int rows);
  void UpdateRows(engine::RectTransform* page, int rows, int cols);
  void UpdateCols(engine::RectTransform* row, int cols);
  void OnSnapChange(int, engine::RectTransform*) {}
};

}  // namespace ZarnModule
