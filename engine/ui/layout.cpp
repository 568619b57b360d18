/*
 * Gathers min, preferred and flexible sizes from the children upwards, then hands out space
 * downwards. Sizes combines what ChildSizes reports, which can recurse into nested groups through
 * LayoutSizesOf. SetLayout compares those totals with the group's own rectangle and writes the
 * result to the children through SetInsetAndSizeFromParentEdge. ContentSizeFitter uses the same
 * sizes to resize its own rectangle instead.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/graphics.h"

namespace engine {

namespace {

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace

// An enabled group takes precedence over graphics on the same object. Graphics raise only the
// preferred size, to the largest among them; with neither, the sizes are all zero.
LayoutSizes LayoutSizesOf(RectTransform& rect, int axis) {
  if (auto* group = rect.gameObject()->GetComponent<LayoutGroup>(); group && group->enabled()) return group->Sizes(axis);
  LayoutSizes s;
  for (Graphic* g : rect.gameObject()->GetComponents<Graphic>())
    if (g->enabled()) s.preferred = std::max(s.preferred, Along(g->preferredSize(), axis));
  return s;
}

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* t : transform().children())
    if (t->gameObject()->activeSelf())
      if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

LayoutSizes LayoutGroup::ChildSizes(RectTransform& child, int axis) {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  if (!control) {
    // An uncontrolled child keeps its size, which counts as its min and preferred size.
    s.min = s.preferred = Along(child.rect(), axis);
  } else {
    s = LayoutSizesOf(child, axis);
    s.preferred = std::max(s.preferred, s.min);
  }
  // Forced expansion gives a weight of at least 1 even to an uncontrolled child: its slot grows
  // while its own size stays.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

LayoutSizes LayoutGroup::Sizes(int axis) {
  const auto children = Children();
  // True along the direction in which children are stacked: axis 0 for a horizontal group, axis 1
  // for a vertical one.
  const bool main = (axis == 1) == isVertical();
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  // Padding is counted once. Children of 40 and 60 with spacing 10 and padding 5 + 5 need 10 + 40
  // + 60 + 10 = 120 along the main axis, but 60 + 10 = 70 across it, where only the largest
  // counts.
  LayoutSizes total{pad, pad, 0};
  for (size_t i = 0; i < children.size(); ++i) {
    const LayoutSizes c = ChildSizes(*children[i], axis);
    if (main) {
      const float gap = i > 0 ? spacing : 0;
      total.min += c.min + gap;
      total.preferred += c.preferred + gap;
      total.flexible += c.flexible;
    } else {
      total.min = std::max(total.min, c.min + pad);
      total.preferred = std::max(total.preferred, c.preferred + pad);
      total.flexible = std::max(total.flexible, c.flexible);
    }
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding, float available) const {
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  const float surplus = available - (requiredWithoutPadding + pad);
  // Column and row of the 3 by 3 anchor grid become 0, 0.5 or 1. Alignment 5 gives 5 % 3 = 2, so 1
  // (right), and 5 / 3 = 1, so 0.5 (middle).
  const float alignment = axis == 0 ? (childAlignment % 3) * 0.5f : (childAlignment / 3) * 0.5f;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

void LayoutGroup::SetLayout() {
  // Reading own->rect() below can start a layout pass that calls this group again; the flag makes
  // that inner call return at once.
  if (laying_) return;
  laying_ = true;
  auto* own = gameObject()->GetComponent<RectTransform>();
  if (own) {
    const Rect r = own->rect();
    const auto children = Children();
    for (int axis = 0; axis < 2; ++axis) {
      const float size = Along(r, axis);
      const bool control = axis == 0 ? childControlWidth : childControlHeight;
      const auto edge = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
      if ((axis == 1) == isVertical()) {
        const LayoutSizes total = Sizes(axis);
        const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
        float pos = axis == 0 ? padding.left : padding.top;
        float perFlexible = 0;
        const float surplus = size - total.preferred;
        if (surplus > 0) {
          // Spare space either moves the whole row by the alignment or is shared by weight. With
          // size 200, preferred 120 and total flexible 2, each unit of weight adds 40.
          if (total.flexible == 0) pos = StartOffset(axis, total.preferred - pad, size);
          else perFlexible = surplus / total.flexible;
        }
        // Between min and preferred the children shrink by one common fraction: min 50, preferred
        // 100 and size 75 give 0.5. Below min it stays 0, so children keep their min sizes and run
        // past the edge.
        float lerp = 0;
        if (total.min != total.preferred) lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
        const float alignment = axis == 0 ? (childAlignment % 3) * 0.5f : (childAlignment / 3) * 0.5f;
        for (RectTransform* child : children) {
          const LayoutSizes c = ChildSizes(*child, axis);
          const float childSize = c.min + (c.preferred - c.min) * lerp + c.flexible * perFlexible;
          // An uncontrolled child is only moved within its slot: 60 wide in a slot of 100 at
          // alignment 0.5 starts 20 further in. Leaving out the size keeps its current one.
          if (control) child->SetInsetAndSizeFromParentEdge(edge, pos, childSize);
          else child->SetInsetAndSizeFromParentEdge(edge, pos + (childSize - c.preferred) * alignment);
          pos += childSize + spacing;
        }
      } else {
        const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
        const float inner = size - pad;
        const float alignment = axis == 0 ? (childAlignment % 3) * 0.5f : (childAlignment / 3) * 0.5f;
        for (RectTransform* child : children) {
          const LayoutSizes c = ChildSizes(*child, axis);
          // Across the main axis a flexible child fills the inner space, while others stop at
          // their preferred size. With size 200, padding 20 and preferred 60, that is 180 or 60.
          const float required = std::clamp(inner, c.min, c.flexible > 0 ? size : c.preferred);
          const float start = StartOffset(axis, required, size);
          if (control) child->SetInsetAndSizeFromParentEdge(edge, start, required);
          else child->SetInsetAndSizeFromParentEdge(edge, start + (required - c.preferred) * alignment);
        }
      }
    }
  }
  laying_ = false;
}

void ContentSizeFitter::SetLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  auto fit = [&](FitMode mode, int axis) {
    if (mode == FitMode::Unconstrained) return;
    const LayoutSizes s = LayoutSizesOf(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  mode == FitMode::MinSize ? s.min : s.preferred);
  };
  // The width is applied first, so the vertical sizes are read with the new width in place.
  fit(horizontalFit, 0);
  fit(verticalFit, 1);
}

}  // namespace engine
