#pragma once
// Layout groups and the content-size fitter, laid out for real and current whenever read: a
// RectTransform runs its parent's group, its own fitter and its own group before it answers.
#include "engine/core/clone.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// min, preferred and flexible sizes of one rectangle along one axis.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  int childAlignment = 0;  // TextAnchor order: 0 upper left .. 8 lower right
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  // Places (and, where controlled, sizes) the active children.
  void SetLayout();
  // This group's own sizes along an axis (0 horizontal, 1 vertical), from its children.
  LayoutSizes Sizes(int axis);

 protected:
  LayoutGroup() = default;
  virtual bool isVertical() const = 0;

 private:
  bool laying_ = false;
  std::vector<RectTransform*> Children() const;
  LayoutSizes ChildSizes(RectTransform& child, int axis);
  float StartOffset(int axis, float requiredWithoutPadding, float available) const;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, LayoutGroup> {
 protected:
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, LayoutGroup> {
 protected:
  bool isVertical() const override { return true; }
};

class ContentSizeFitter : public Cloneable<ContentSizeFitter> {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayout();
};

// The layout sizes of any rectangle: its group's, else its graphic's preferred size.
LayoutSizes LayoutSizesOf(RectTransform& rect, int axis);

}  // namespace engine
