#include "metagame/helpers/selection_helpers.h"

#include "presentation/services/localization_helper.h"

namespace selection {

std::string Localized(const std::string& key) {
  std::string text;
  return LocalizationHelper::TryGetString(key, text) ? text : key;
}

ThemeSprites ThemeSprites::Find(engine::GameObject* root) {
  return {ChildComponent<engine::SpriteRenderer>(root, "titleBar"), ChildComponent<engine::SpriteRenderer>(root, "sceneBg"),
          ChildComponent<engine::SpriteRenderer>(root, "panel"), ChildComponent<engine::SpriteRenderer>(root, "topDeco")};
}

void ThemeSprites::Apply(bool timeAttack) const {
  SetSprite(title, timeAttack ? "titlle_bar_timeattack" : "titlle_bar");
  SetSprite(scene, timeAttack ? "bg_timeattacklevel" : "bg_main");
  SetSprite(box, timeAttack ? "box_timeattacklevel" : "box_package,level");
  SetSprite(top, timeAttack ? "deco_timeattack" : "deco");
}

}  // namespace selection

#include <algorithm>

#include "presentation/widgets/paged_scroller.h"

namespace selection {

void SelectionPager::Place() {
  for (size_t i = 0; i < customPages.size(); ++i)
    if (customPages[i])
      customPages[i]->transform().localPosition = {pageWidth * static_cast<float>(static_cast<int>(i) - pageIndex), 0, 0};
}

void SelectionPager::ChangePage(int index, bool, float) {
  if (pageCount_ <= 0) return;
  pageIndex = std::clamp(index, 0, pageCount_ - 1);
  Place();
  for (auto* l : listeners)
    if (l) l->OnChangedPage(nullptr, gameObject(), pageIndex);
}

}  // namespace selection
