/*
 * Shows, sizes and hides a message laid over a camera's view. Show attaches the block to the
 * camera, starts the backdrop fade and the spinning circle, then lets UpdateScale fit the three
 * parts to the view size from GetCameraScale. Hide fades the backdrop and switches the block off
 * from the fade's callback. Circle, message and plane may each be unset, and the code skips
 * whichever is.
 */
#include "presentation/director/message_block.h"

#include "foundation/runtime/debugger.h"
#include "presentation/spritekit/scene_object_ext2.h"

using OmbCommon::SceneObjectExt2;

namespace {

engine::SpriteKitTextMesh* TextOf(const engine::Ref<engine::GameObject>& go) {
  return go ? go->GetComponent<engine::SpriteKitTextMesh>() : nullptr;
}

}  // namespace

std::string MessageBlock::Text() const {
  auto* t = TextOf(message);
  return t ? t->text : std::string();
}

void MessageBlock::SetText(const std::string& text) {
  if (auto* t = TextOf(message)) {
    t->text = text;
    t->Commit();
  }
}

void MessageBlock::Show(engine::Camera* camera) {
  if (camera) gameObject()->transform().SetParent(&camera->transform(), false);
  if (plane) SceneObjectExt2::FadeIn(plane.Get(), 0.3f, fadeTarget);
  if (circle) SceneObjectExt2::Round(circle.Get(), 28, 60, false);
  transform().localPosition = {0, 0, 1};
  UpdateScale(camera);
  auto* kit = camera ? camera->gameObject()->GetComponent<engine::SpriteKitCamera>() : nullptr;
  // With a bottom-left origin the camera's zero point is a corner, so the block moves to the
  // middle of the extents. Extents starting at 0 and 640 wide put it at x = 320.
  if (kit && kit->SettingsRoot().origin == engine::SpriteKitCamera::Origin::BottomLeft) {
    const engine::Rect e = kit->ScreenExtents();
    transform().localPosition = {e.x + e.width / 2, e.y + e.height / 2, 1};
  }
}

void MessageBlock::Hide() {
  engine::Ref<engine::GameObject> self = gameObject();
  auto off = [self] {
    if (self) self->SetActive(false);
  };
  // Without a plane, or when FadeOut returns false, the block goes off at once; otherwise the
  // fade's callback does it.
  if (!plane || !SceneObjectExt2::FadeOut(plane.Get(), 0.3f, false, off)) off();
}

engine::Vector3 MessageBlock::GetCameraScale(engine::Camera* camera) {
  if (!camera) return {};
  if (auto* kit = camera->gameObject()->GetComponent<engine::SpriteKitCamera>()) {
    const engine::Rect e = kit->ScreenExtents();
    return {e.width, e.height, 0};
  }
  // orthographicSize is half the view height: size 5 and aspect 0.5 give a view 5 wide and 10
  // high.
  const float h = 2 * camera->orthographicSize;
  return {h * camera->aspect(), h, 0};
}

void MessageBlock::UpdateScale(engine::Camera* camera) {
  Ombrix::Diagnostics::Debugger::Assert(camera != nullptr, "");
  if (!camera) return;
  const engine::Vector3 s = GetCameraScale(camera);
  const float w = s.x, h = s.y;
  if (circle) circle->transform().localScale = {w, w, w};
  if (message) {
    // Text size and offset follow the width alone. A width of 10 gives a scale of about 0.225 and
    // places the text 1.5 below the middle.
    const float m = w * 0.022500057f;
    message->transform().localScale = {m, m, m};
    message->transform().localPosition = {0, -0.15f * w, 1};
  }
  if (plane) plane->transform().localScale = {w, h, 1};
}

void MessageBlock::SetPlaneColor(engine::Color c) {
  auto* r = plane ? plane->GetComponent<engine::Renderer>() : nullptr;
  if (engine::Material* m = r ? r->material() : nullptr) m->color() = c;
}
