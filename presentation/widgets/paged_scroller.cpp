#include "presentation/widgets/paged_scroller.h"

#include <algorithm>

void PagedScroller::ChangePage(int index, bool, float) {
  if (customPages.empty()) return;
  index = std::clamp(index, 0, PageCount() - 1);
  for (int i = 0; i < PageCount(); ++i)
    if (customPages[i]) customPages[i]->transform().localPosition.x = (i - index) * pageWidth;
  if (index == pageIndex) {
    for (auto* l : listeners) l->OnUpdatePage(this, customPages[index], index);
    return;
  }
  pageIndex = index;
  for (auto* l : listeners) l->OnChangedPage(this, customPages[index], index);
}
