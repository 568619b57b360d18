/*
 * Builds a page, row, column and level hierarchy under a scroll rect's content from two templates
 * and three counts. Rebuild takes the pages one by one through ObtainPage, which has UpdateRows
 * and UpdateCols fit the number of children. In play mode surplus objects are switched off and
 * used again later; in edit mode the pages are destroyed and made anew. In play mode UpdateLevels
 * then reports the finished pages to the listener, before the snap scroller is refreshed.
 */
#include "presentation/widgets/scroll_rect_level.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace ZarnModule {

using engine::RectTransform;

namespace {

engine::GameObject* NewRect(engine::World& world, const std::string& name, engine::GameObject* parent) {
  engine::GameObject* go = world.CreateGameObject(name, parent);
  go->AddComponent<RectTransform>();
  go->transform().localScale = {1, 1, 1};
  return go;
}

template <class G>
void ControlChildren(engine::GameObject* go) {
  auto* g = go->GetComponent<G>();
  if (!g) g = go->AddComponent<G>();
  g->childControlWidth = g->childControlHeight = true;
}

}  // namespace

// The clone must not go on using the original's components: the cached ones are emptied, to be
// looked up again on the clone's own object, and the page lists are mapped to the cloned pages.
void ScrollRectLevel::OnCloned(const engine::CloneMap& map) {
  EventListener = map.MapRef(EventListener);
  pageTemplate_ = map.MapRef(pageTemplate_);
  levelTemplate_ = map.MapRef(levelTemplate_);
  scroll_ = {};
  rect_ = {};
  snap_ = {};
  listener_ = {};
  for (auto*& p : _pages) p = map.MapComponent(p);
  for (auto*& p : _pagePool) p = map.MapComponent(p);
}

// Edits outside play mode show at once. In play mode a setter only stores its value and the caller
// has to call Rebuild to apply it, so several changes cost one rebuild.
void ScrollRectLevel::Changed() {
  if (!engine::Application::isPlaying()) Rebuild();
}

void ScrollRectLevel::SetPageTemplate(RectTransform* t) {
  if (pageTemplate_ == t) return;
  pageTemplate_ = t;
  Changed();
}

void ScrollRectLevel::SetLevelTemplate(RectTransform* t) {
  if (levelTemplate_ == t) return;
  levelTemplate_ = t;
  Changed();
}

void ScrollRectLevel::SetPageCount(int v) {
  v = std::max(0, v);
  if (v == pageCount_) return;
  pageCount_ = v;
  Changed();
}

void ScrollRectLevel::SetWidth(int v) {
  v = std::max(0, v);
  if (v == width_) return;
  width_ = v;
  Changed();
}

void ScrollRectLevel::SetHeight(int v) {
  v = std::max(0, v);
  if (v == height_) return;
  height_ = v;
  Changed();
}

HorizontalScrollRectSnap* ScrollRectLevel::snap() {
  if (!snap_) snap_ = gameObject()->GetComponent<HorizontalScrollRectSnap>();
  return snap_.Get();
}

engine::ScrollRect* ScrollRectLevel::scrollRect() {
  if (!scroll_) scroll_ = gameObject()->GetComponent<engine::ScrollRect>();
  return scroll_.Get();
}

// Takes the first component that implements the interface. The Ref holds it as a plain component,
// so a second dynamic_cast is needed on the way out.
IScrollRectLevel* ScrollRectLevel::listener() {
  if (!listener_ && EventListener)
    for (auto& c : EventListener->components())
      if (dynamic_cast<IScrollRectLevel*>(c.get())) {
        listener_ = c.get();
        break;
      }
  return listener_ ? dynamic_cast<IScrollRectLevel*>(listener_.Get()) : nullptr;
}

engine::Vector2 ScrollRectLevel::PageSize() {
  if (pageTemplate_) {
    const engine::Rect r = pageTemplate_->rect();
    return {r.width, r.height};
  }
  if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
  if (!rect_) return {};
  const engine::Rect r = rect_->rect();
  return {r.width, r.height};
}

void ScrollRectLevel::OnEnable() {
  if (HorizontalScrollRectSnap* s = snap()) s->OnChangeItem().Add(this, &ScrollRectLevel::OnSnapChange);
}

void ScrollRectLevel::OnDisable() {
  if (HorizontalScrollRectSnap* s = snap()) s->OnChangeItem().Remove(this, &ScrollRectLevel::OnSnapChange);
}

void ScrollRectLevel::Rebuild(int pageCount, int colCount, int rowCount) {
  SetPageCount(pageCount);
  SetWidth(colCount);
  SetHeight(rowCount);
  Rebuild();
}

void ScrollRectLevel::Rebuild() {
  const bool playing = engine::Application::isPlaying();
  if (playing) {
    // Switching a page off marks it as free for ObtainPage. With three pooled pages and a count of
    // two, the first two are switched on again and the third stays hidden.
    for (RectTransform* p : _pagePool) p->gameObject()->SetActive(false);
  } else {
    for (RectTransform* p : _pagePool) world().DestroyImmediate(p->gameObject());
    _pagePool.clear();
  }
  _pages.clear();
  engine::ScrollRect* s = scrollRect();
  // A missing part or a zero dimension leaves the page list empty. ObtainPage relies on this
  // check, as it uses the content and the level template without testing them.
  if (!levelTemplate_ || !s || !s->content || width_ == 0 || height_ == 0) return;
  for (int i = 0; i < pageCount_; ++i) _pages.push_back(ObtainPage(width_, height_));
  if (playing) {
    UpdateLevels();
    if (HorizontalScrollRectSnap* sn = snap()) sn->Refresh();
  }
}

RectTransform* ScrollRectLevel::ObtainPage(int cols, int rows) {
  RectTransform* page = nullptr;
  for (RectTransform* p : _pagePool)
    if (!p->gameObject()->activeSelf()) {
      page = p;
      break;
    }
  if (!page) {
    engine::GameObject* content = scrollRect()->content->gameObject();
    engine::GameObject* go = pageTemplate_ ? engine::Instantiate(pageTemplate_->gameObject(), content)
                                           : NewRect(world(), "Page", content);
    ControlChildren<engine::VerticalLayoutGroup>(go);
    go->transform().localScale = {1, 1, 1};
    go->SetName("Page " + std::to_string(_pagePool.size()));
    page = go->GetComponent<RectTransform>();
    _pagePool.push_back(page);
  }
  page->SetSizeDelta(PageSize());
  // The page has to be active before the next ObtainPage call, or that call would pick it again as
  // free.
  page->gameObject()->SetActive(true);
  UpdateRows(page, rows, cols);
  return page;
}

void ScrollRectLevel::UpdateRows(RectTransform* page, int rows, int cols) {
  engine::Transform& pt = page->gameObject()->transform();
  // The bound is fixed before rows are added, as childCount grows inside the loop. Going from two
  // rows to three reuses 0 and 1 and creates 2; going from three to one switches off 1 and 2.
  const int n = std::max(rows, pt.childCount());
  for (int i = 0; i < n; ++i) {
    engine::GameObject* row;
    if (i < pt.childCount()) {
      row = pt.GetChild(i)->gameObject();
    } else {
      row = NewRect(world(), "Row", page->gameObject());
      ControlChildren<engine::HorizontalLayoutGroup>(row);
    }
    row->SetName("Row " + std::to_string(i));
    row->SetActive(i < rows);
    UpdateCols(row->GetComponent<RectTransform>(), cols);
  }
}

void ScrollRectLevel::UpdateCols(RectTransform* row, int cols) {
  engine::Transform& rt = row->gameObject()->transform();
  const int n = std::max(cols, rt.childCount());
  for (int j = 0; j < n; ++j) {
    engine::GameObject* col =
        j < rt.childCount() ? rt.GetChild(j)->gameObject() : NewRect(world(), "Col", row->gameObject());
    // A reused cell keeps the level it already has; only an empty one gets a copy of the template.
    if (col->transform().childCount() == 0) {
      engine::GameObject* level = engine::Instantiate(levelTemplate_->gameObject(), col);
      level->transform().localScale = {1, 1, 1};
      if (auto* l = level->GetComponent<RectTransform>()) {
        l->pivot = {0.5f, 0.5f};
        l->anchorMin = l->anchorMax = {0.5f, 0.5f};
        l->SetAnchoredPosition({0, 0});
      }
      level->SetName("Level");
    }
    col->SetName("Col " + std::to_string(j));
    col->SetActive(j < cols);
  }
}

void ScrollRectLevel::UpdateLevels() {
  if (!engine::Application::isPlaying()) return;
  IScrollRectLevel* l = listener();
  if (!l) return;
  for (size_t pi = 0; pi < _pages.size(); ++pi) {
    RectTransform* p = _pages[pi];
    l->OnUpdatePage(static_cast<int>(pi), p);
    engine::Transform& pt = p->gameObject()->transform();
    for (int i = 0; i < pt.childCount(); ++i) {
      engine::Transform* row = pt.GetChild(i);
      for (int j = 0; j < row->childCount(); ++j) {
        engine::Transform* col = row->GetChild(j);
        RectTransform* level =
            col->childCount() > 0 ? col->GetChild(0)->gameObject()->GetComponent<RectTransform>() : nullptr;
        // Level numbers run row by row and start from 0 on each page: with a width of 4, row 2 and
        // column 1 give 1 + 4 * 2 = 9. The listener gets null for a cell that has no child, or
        // whose child has no RectTransform.
        l->OnUpdateLevel(static_cast<int>(pi), j + width_ * i, level);
      }
    }
  }
}

}  // namespace ZarnModule
