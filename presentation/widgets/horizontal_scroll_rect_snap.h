#pragma once
// A horizontal pager over the UI scroll view on the same object: the active children of the
// content are its items, a drag ends by snapping to the nearest item (or, after a quick flick,
// the previous or next one), and an optional row of dots shows the current item.
#include <memory>
#include <vector>

#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/core/event.h"

namespace ZarnModule {

enum class ITEM_INDICATOR_ALIGN { DISABLE = 0, TOP = 1, BOTTOM = 2 };

class IScrollRectSnap {
 public:
  virtual ~IScrollRectSnap() = default;
  virtual void OnChangeItem(int itemIndex, engine::RectTransform* item) = 0;
  virtual void OnUpdateItem(int itemIndex, engine::RectTransform* item) = 0;
};

using ChangeItemEvent = foundation::Event<int, engine::RectTransform*>;

class HorizontalScrollRectSnap : public engine::Cloneable<HorizontalScrollRectSnap>,
                                 public engine::IBeginDragHandler,
                                 public engine::IEndDragHandler,
                                 public engine::IDragHandler {
 public:
  engine::Ref<engine::GameObject> EventListener;
  std::shared_ptr<engine::Sprite> ActiveIcon;
  std::shared_ptr<engine::Sprite> DeactiveIcon;
  bool UseScreenSpacing = false;
  float SnapSpeed = 0.5f;
  bool UseSwipeBySpeed = true;
  float SwipeThresholdTime = 0.2f;
  float SwipeSensitivity = 0.3f;

  ITEM_INDICATOR_ALIGN ItemIndicatorAlign() const { return align_; }
  void SetItemIndicatorAlign(ITEM_INDICATOR_ALIGN v);
  float IndicatorInterval() const { return interval_; }
  void SetIndicatorInterval(float v);
  float IndicatorOffset() const { return offset_; }
  void SetIndicatorOffset(float v);

  ChangeItemEvent& OnChangeItem();

  void Refresh();
  void Prev(bool immediately);
  void Next(bool immediately);
  // index must lie in 0 .. item count - 1; otherwise an error line and no change.
  void Move(int index, bool immediately);

  // A copy looks its parts up again and has its own change event.
  void OnCloned(const engine::CloneMap& map) override;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

  // Run-time state, for callers and tests.
  int lastIndex = 0;
  const std::vector<engine::RectTransform*>& items() const { return _items; }
  engine::RectTransform* target() const { return target_.Get(); }
  engine::RectTransform* indicator() const { return indicator_.Get(); }
  const std::vector<engine::UIImage*>& icons() const { return _icons; }
  engine::ScrollRect* scrollRect();
  engine::HorizontalLayoutGroup* layout();
  engine::RectTransform* viewRect();
  engine::RectTransform* Closest();

 protected:
  void Start() override;
  void Update() override;

 private:
  ITEM_INDICATOR_ALIGN align_ = ITEM_INDICATOR_ALIGN::DISABLE;
  float interval_ = 0, offset_ = 0;
  engine::Ref<engine::ScrollRect> scroll_;
  engine::Ref<engine::HorizontalLayoutGroup> layout_;
  engine::Ref<engine::ContentSizeFitter> fitter_;
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::RectTransform> target_;
  engine::Ref<engine::RectTransform> indicator_;
  engine::Ref<engine::Component> listener_;
  std::shared_ptr<ChangeItemEvent> onChangeItem_;
  bool dragging_ = false;
  float dragStartTime_ = 0, dragStartX_ = 0;
  std::vector<engine::RectTransform*> _items;
  std::vector<engine::UIImage*> _icons;

  engine::RectTransform* ownRect();
  engine::RectTransform* content();
  IScrollRectSnap* listener();
  engine::RectTransform* IndicatorParent();
  engine::UIImage* TakeDot();
  void RelayDots();
  void MarkDots();
  void SetTarget(engine::RectTransform* t);
  void Jump(engine::RectTransform* t);
  float OffsetOf(engine::RectTransform* item) const;
  int IndexOf(engine::RectTransform* item) const;
  engine::Routine StartUp();
};

}  // namespace ZarnModule
