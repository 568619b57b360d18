#pragma once
// What the last frame drew, for tools that check screens: kept only while `enabled`.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::render {

// Target pixels, origin top left.
struct DrawnBox {
  int x = 0, y = 0, w = 0, h = 0;
};
struct DrawnText {
  std::string object, text;  // the object's path and the characters drawn
  DrawnBox box;              // where they were drawn (inside the box they were cut at)
  bool clipped = false;      // cut at its box
  int group = 0;             // texts of one group (a camera, a canvas) share one picture plane
};
struct DrawnItem {
  std::string object;
  DrawnBox box;
  bool text = false;
  int group = 0;  // as DrawnText's
};
struct FrameReport {
  bool enabled = false;
  DrawnBox screen;                        // the screen's area on the target
  std::vector<std::string> placeholders;  // sprite names drawn without art, once each
  std::vector<DrawnText> texts;
  std::vector<DrawnItem> items;           // sprites, images and texts, in the order drawn
  void Clear() {
    placeholders.clear();
    texts.clear();
    items.clear();
  }
};
// The world's report of its last drawn frame.
FrameReport& LastFrame(World& world);
// "Parent/Child/Object": the object's names from its root down.
std::string ObjectPath(const GameObject* go);

}  // namespace engine::render
