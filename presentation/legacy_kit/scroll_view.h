#pragma once
// A paged scroller of world-space content: items under one root, one of them current and centred
// at the root's start position. A drag over the object's collider pulls the content towards the
// neighbouring item and switches to it once dragged past it; a release snaps to the nearest
// sensible item with an eased move. Begin, index changes ("scroll") and ends are announced as
// named messages to `targetObject` (argument: this object) and then as events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clone.h"
#include "engine/render/camera.h"
#include "foundation/core/event.h"

namespace OmbCommon {

class ScrollView : public engine::Cloneable<ScrollView> {
 public:
  using ScrollEvent = foundation::Event<ScrollView*>;

  engine::Ref<engine::Camera> viewCamera;  // the main camera when unset
  bool haveExpendSlot = false;             // snaps 2 units lower
  engine::Ref<engine::GameObject> itemRoot;
  std::vector<engine::Ref<engine::GameObject>> items;
  float margin = 0;
  bool marginLock = true;
  float scrollSensitivity = 1;
  float bounceBackSpeed = 1;  // 0 or less: snaps at once
  float bounceBackRate = 0.25f;
  engine::Vector2 defaultDirection{1, 0};
  engine::Ref<engine::GameObject> targetObject;
  std::string messageScrollBegin, messageScroll, messageScrollEnd;
  int currentIndex = 0;
  int targetIndex = 0;
  engine::Vector3 initPosition, rootPosition, downPosition, currentPosition;
  bool buttonDown = false;

  ScrollEvent& onScrollBegin() { return Events().begin; }
  ScrollEvent& onScroll() { return Events().scroll; }
  ScrollEvent& onScrollEnd() { return Events().end; }

  // Makes item index current (clamped into the items; a negative index is item 0) and moves
  // the content there, at once (time <= 0) or over time seconds; ends with an announced end.
  void SetScrollIndex(int index, float time);
  int GetScrollIndex() const { return currentIndex; }
  void ScrollEnd();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override { SetScrollIndex(currentIndex, 0); }
  void Update() override;

 private:
  struct EventSet {
    ScrollEvent begin, scroll, end;
  };
  EventSet& Events();
  std::shared_ptr<EventSet> events_;

  void Announce(const std::string& message, ScrollEvent& event);
  bool HitTest() const;
  engine::Vector3 PointerWorld() const;
  engine::GameObject* Item(int i) const { return items[static_cast<size_t>(i)].Get(); }
  engine::Vector3 ItemLocal(int i) const;
  void CompleteSnap();
  void PressStart();
  void DragStep();
  void ReleaseStep();
};

}  // namespace OmbCommon
