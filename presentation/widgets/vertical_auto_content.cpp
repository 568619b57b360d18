/*
 * Keeps a window of row objects over a long list and moves it with the view. displayedMin and
 * displayedMax are distances from the top of the list that bound the rows in createdObjects, whose
 * keys are consecutive indices. A pass first jumps if the view has left the window, then grows and
 * trims the end, then the start. This rests on GetSize giving the same value for an index when its
 * row is added and when it is removed.
 */
#include "presentation/widgets/vertical_auto_content.h"

#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "foundation/util/format.h"

namespace ZarnModule::Utility {

using engine::RectTransform;

namespace {

// Less than the smallest positive float means no difference at all, so this tests for equality.
// Pass uses it to stop loops that make no headway, as with a row of size 0.
bool Unchanged(float a, float b) { return std::abs(a - b) < std::numeric_limits<float>::denorm_min(); }

}  // namespace

RectTransform* VerticalAutoContent::ownRect() {
  if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
  return rect_.Get();
}

void VerticalAutoContent::SetGenerator(IAutoContentGenerator* generator) {
  Generator = generator;
  if (RectTransform* rt = ownRect()) rt->SetSizeDelta({0, generator ? generator->GetTotalSize() : 0});
  ClearCells();
}

void VerticalAutoContent::ReleaseAll() {
  for (auto& [index, row] : createdObjects)
    if (Generator && row) Generator->OnRelease(row.Get());
  createdObjects.clear();
}

void VerticalAutoContent::ClearCells() {
  if (!engine::Application::isPlaying()) return;
  displayedMin = displayedMax = 0;
  emptyIndex_ = 0;
  ReleaseAll();
}

void VerticalAutoContent::UpdateItems() {
  std::string error;
  if (!Pass(error)) engine::Log::Write(engine::LogType::Exception, error);
}

// A view that no existing row overlaps: every row goes, and the walk from the nearest bound,
// row by row with each row's own size, finds the row at the view's top.
void VerticalAutoContent::Seek(float viewMin) {
  int index;
  float top;
  if (createdObjects.empty()) {
    index = emptyIndex_;
    top = displayedMin;
  } else if (viewMin >= displayedMax) {
    index = createdObjects.rbegin()->first + 1;
    top = displayedMax;
  } else {
    index = createdObjects.begin()->first;
    top = displayedMin;
  }
  const float total = Generator->GetTotalSize();
  while (top > viewMin && index > 0) top -= Generator->GetSize(--index);
  // The total is tested first so that no size is asked for past the end. With rows of 50 from 0
  // and a view starting at 120, the walk stops at index 2, top 100, as that row reaches to 150.
  for (float s; top < total && (s = Generator->GetSize(index)) > 0 && top + s <= viewMin; ++index) top += s;
  ReleaseAll();
  // With no rows left, AddAtEnd takes its index from here, so it has to match the new bounds.
  emptyIndex_ = index;
  displayedMin = displayedMax = top;
}

bool VerticalAutoContent::Pass(std::string& error) {
  if (!Generator) return true;
  RectTransform* own = ownRect();
  RectTransform* view = viewRectTransform.Get();
  if (!own || !view) return true;
  // Scrolling down raises the content's y, so y is the list position at the view's top. A pull
  // past the top or the bottom is clamped, or the loops would reach for rows that don't exist.
  const float viewMin = std::max(0.0f, gameObject()->transform().localPosition.y);
  const float viewMax = std::min(Generator->GetTotalSize(), viewMin + view->rect().height);
  if (createdObjects.empty() || viewMin >= displayedMax || viewMax <= displayedMin) Seek(viewMin);

  // Rows are added at the end first because AddAtStart needs an existing row. With rows of 50
  // shown from 100 to 300 and a view of 160 to 360, two rows bring the end to 400, none is trimmed
  // there, and one goes at the start, leaving 150 to 400.
  while (viewMax > displayedMax) {
    const float before = displayedMax;
    if (!AddAtEnd(viewMin, error)) return false;
    if (Unchanged(before, displayedMax)) {
      error = foundation::Format("displayedMax Must Increase: {0}", displayedMax);
      return false;
    }
  }
  while (!createdObjects.empty() && viewMax < displayedMax - Generator->GetSize(createdObjects.rbegin()->first)) {
    const float before = displayedMax;
    DeleteItemAtEnd();
    if (Unchanged(before, displayedMax)) {
      error = foundation::Format("displayedMax Must Decrease: {0}", displayedMax);
      return false;
    }
  }
  while (viewMin < displayedMin) {
    const float before = displayedMin;
    if (!AddAtStart(viewMax, error)) return false;
    if (Unchanged(before, displayedMin)) {
      error = foundation::Format("displayedMin Must Decrease: {0}, {1}", displayedMin, viewMin);
      return false;
    }
  }
  while (!createdObjects.empty() && viewMin > displayedMin + Generator->GetSize(createdObjects.begin()->first)) {
    const float before = displayedMin;
    DeleteItemAtStart();
    if (Unchanged(before, displayedMin)) {
      error = foundation::Format("displayedMin Must Increase: {0}", displayedMin);
      return false;
    }
  }
  return true;
}

bool VerticalAutoContent::Create(int index, float top, std::string& error) {
  if (!Generator) {
    error = "Generator is null";
    return false;
  }
  RectTransform* row = Generator->OnInstantiate();
  if (!row) {
    error = foundation::Format("Cannot Instantiate: {0}", index);
    return false;
  }
  createdObjects[index] = row;
  RectTransform* own = ownRect();
  row->gameObject()->transform().SetParent(&gameObject()->transform(), false);
  // The list runs downwards, so y is negative, and half the size is added to reach the row's
  // middle: top 100 and size 50 give y -125.
  row->SetLocalPosition({own->rect().width / 2, -top - Generator->GetSize(index) / 2, 0});
  row->gameObject()->transform().localScale = {1, 1, 1};
  row->gameObject()->SetActive(true);
  Generator->OnUpdateItemInfo(index, row);
  return true;
}

bool VerticalAutoContent::AddAtEnd(float viewMin, std::string& error) {
  const int index = createdObjects.empty() ? emptyIndex_ : createdObjects.rbegin()->first + 1;
  const float s = Generator ? Generator->GetSize(index) : 0;
  if (Generator && displayedMax + s < viewMin) {
    displayedMax += s;
    return true;
  }
  // The bound moves only after the row exists, so a failed creation leaves the window as it was
  // for the next try.
  if (!Create(index, displayedMax, error)) return false;
  displayedMax += s;
  return true;
}

// With no rows, or with index 0 already first, this logs, returns true and leaves displayedMin
// alone; the headway check in Pass then ends the loop.
bool VerticalAutoContent::AddAtStart(float viewMax, std::string& error) {
  if (createdObjects.empty()) {
    engine::Log::Error("EmptyList Require Added Last.");
    return true;
  }
  const int first = createdObjects.begin()->first;
  if (first == 0) {
    engine::Log::Error("Inserting Previous Zero is banned.");
    return true;
  }
  const float s = Generator ? Generator->GetSize(first - 1) : 0;
  const float top = displayedMin - s;
  if (viewMax < top) {
    displayedMin = top;
    return true;
  }
  if (!Create(first - 1, top, error)) return false;
  displayedMin = top;
  return true;
}

void VerticalAutoContent::NewItemAtEnd(float viewMin) {
  std::string error;
  if (!AddAtEnd(viewMin, error)) engine::Log::Write(engine::LogType::Exception, error);
}

void VerticalAutoContent::NewItemAtStart(float viewMax) {
  std::string error;
  if (!AddAtStart(viewMax, error)) engine::Log::Write(engine::LogType::Exception, error);
}

void VerticalAutoContent::DeleteItemAtEnd() {
  if (createdObjects.empty()) {
    engine::Log::Error("EmptyList Cannot Delete.");
    return;
  }
  auto last = std::prev(createdObjects.end());
  displayedMax -= Generator ? Generator->GetSize(last->first) : 0;
  if (Generator && last->second) Generator->OnRelease(last->second.Get());
  createdObjects.erase(last);
}

void VerticalAutoContent::DeleteItemAtStart() {
  if (createdObjects.empty()) {
    engine::Log::Error("EmptyList Cannot Delete.");
    return;
  }
  auto first = createdObjects.begin();
  // The bound moves by the size of the released row, so the window still covers the rows left in
  // the map.
  displayedMin += Generator ? Generator->GetSize(first->first) : 0;
  if (Generator && first->second) Generator->OnRelease(first->second.Get());
  createdObjects.erase(first);
}

}  // namespace ZarnModule::Utility
