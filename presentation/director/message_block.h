#pragma once
// A dimmed full-screen message with a spinning circle, shown over a camera.
#include <string>

#include "engine/render/camera.h"
#include "engine/render/sprite_kit.h"

class MessageBlock : public engine::Cloneable<MessageBlock> {
 public:
  engine::Ref<engine::GameObject> circle, message, plane;
  float fadeTarget = 0.5f;

  std::string Text() const;
  void SetText(const std::string& text);
  void Show(engine::Camera* camera);
  // Fades the plane out (it stays active), then deactivates the block.
  void Hide();
  void UpdateScale(engine::Camera* camera);
  void SetPlaneColor(engine::Color c);
  // The toolkit camera's screen extents, else the plain camera's view.
  static engine::Vector3 GetCameraScale(engine::Camera* camera);
  void OnCloned(const engine::CloneMap& map) override {
    circle = map.MapRef(circle);
    message = map.MapRef(message);
    plane = map.MapRef(plane);
  }
};
