/*
 * Handles what graphics share apart from drawing: a tint that multiplies the colour and can fade
 * over time, preferred sizes for layout, and the flat back-to-front list of graphics. A fade is
 * only recorded when requested; Update advances it each frame until it is done.
 */
#include "engine/ui/graphics.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Color Graphic::drawnColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }

// Starts from the present tint, so a new fade replaces a running one without a jump. A duration of
// zero or less is applied at once, which also keeps Update from dividing by zero.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  if (duration <= 0) {
    tint_ = target;
    fading_ = false;
    return;
  }
  fadeFrom_ = tint_;
  fadeTo_ = target;
  fadeElapsed_ = 0;
  fadeDuration_ = duration;
  fadeUnscaled_ = ignoreTimeScale;
  fading_ = true;
}

// Takes the present tint as the target for red, green and blue, so a colour fade still running
// stops where it is.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = tint_;
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true);
}

void Graphic::Update() {
  if (!fading_) return;
  const Clock& clock = world().clock();
  fadeElapsed_ += fadeUnscaled_ ? clock.unscaledDeltaTime() : clock.deltaTime();
  // A fade of 0.5 seconds is a quarter done after 0.125; the clamp keeps a long frame from
  // overshooting the target.
  const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
  tint_ = Lerp(fadeFrom_, fadeTo_, t);
  if (t >= 1) fading_ = false;
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void UIImage::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) {
    // With both anchors at one point the size delta is the size itself, not an addition to the
    // anchored span.
    rt->anchorMax = rt->anchorMin;
    rt->SetSizeDelta({sprite->width, sprite->height});
  }
}

Vector2 UIImage::preferredSize() const { return sprite ? Vector2{sprite->width, sprite->height} : Vector2{}; }

Vector2 UIText::preferredSize() const {
  // The stand-in's metric: half the font size per character of the widest line, one font size a line.
  size_t widest = 0, line = 0;
  int lines = text.empty() ? 0 : 1;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // counts characters, not bytes
    if (c == '\n') {
      ++lines;
      line = 0;
    } else {
      widest = std::max(widest, ++line);
    }
  }
  // "abc\nde" at font size 14 gives 3 * 14 * 0.5 = 21 wide and 28 high.
  return {widest * fontSize * 0.5f, static_cast<float>(lines * fontSize)};
}

}  // namespace engine

namespace engine {

namespace {

void Collect(GameObject* go, std::vector<Graphic*>& out) {
  // An inactive object hides its whole subtree, while a disabled graphic drops out alone. Parents
  // are added before their children, which therefore draw over them.
  if (!go->activeSelf()) return;
  for (auto& c : go->components())
    if (!c->IsDestroyRequested() && c->enabled())
      if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back(g);
  for (Transform* child : go->transform().children()) Collect(child->gameObject(), out);
}

}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* c : World::Current().FindObjectsOfType<Canvas>())
    if (c->isRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    // Mode outweighs sorting order: an overlay of order 0 still comes after a camera canvas of
    // order 100. The stable sort leaves ties in the order found.
    if (ao != bo) return bo;
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<Graphic*> out;
  for (Canvas* c : roots) Collect(c->gameObject(), out);
  return out;
}

}  // namespace engine
