#pragma once
// Finding the handler and the camera of the screen an object belongs to.
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

class SceneObjectExtension {
 public:
  // The first component of `go`, in component order, that implements IHandlerBase.
  static engine::Component* GetHandler(engine::GameObject* go);
  // Up through the parents: at each object with a handler, a camera on it or its active
  // descendants; none when the walk reaches the top without one.
  static engine::Camera* FindCameraForObject(engine::GameObject* go);
};
