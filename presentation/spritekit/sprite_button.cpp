/*
 * Turns raw touches or mouse presses into button events, sprite changes and sounds. Start finds a
 * camera and makes sure there is a collider; Update then looks for a new press by casting a ray
 * from that camera. A press is handed to one coroutine, which follows the same finger or mouse
 * button until release and decides between a click and a quiet end. The buttonDown flag links the
 * two: while it is set, Update accepts no other press.
 */
#include "presentation/spritekit/sprite_button.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"

namespace ZarnModule::SpriteKit {

using engine::Input;
using engine::TouchPhase;

namespace {

constexpr float kPressCastLength = 1e8f;
// The blocking cast stops this far short of the button's own collider, which it would otherwise
// hit.
constexpr float kFrontGap = 0.01f;

}  // namespace

// The name is kept even without a sprite; the id is then -1, and UpdateSpriteIds can look it up
// later. The other two setters do the same.
void SpriteButton::SetButtonDownSprite(const std::string& name) {
  buttonDownSprite = name;
  buttonDownSpriteId = sprite ? sprite->GetSpriteIdByName(name) : -1;
}

void SpriteButton::SetButtonUpSprite(const std::string& name) {
  buttonUpSprite = name;
  buttonUpSpriteId = sprite ? sprite->GetSpriteIdByName(name) : -1;
}

void SpriteButton::SetButtonPressedSprite(const std::string& name) {
  buttonPressedSprite = name;
  buttonPressedSpriteId = sprite ? sprite->GetSpriteIdByName(name) : -1;
}

void SpriteButton::SetSpriteName(const std::string& name) {
  if (sprite) sprite->SetSprite(name);
  SetButtonDownSprite(name);
  SetButtonUpSprite(name);
  SetButtonPressedSprite(name);
}

// Needed after the name fields are assigned directly, since the ids do not follow by themselves.
// An empty name gives -1, which Show takes as leaving the image alone.
void SpriteButton::UpdateSpriteIds() {
  auto id = [this](const std::string& name) { return name.empty() || !sprite ? -1 : sprite->GetSpriteIdByName(name); };
  buttonDownSpriteId = id(buttonDownSprite);
  buttonUpSpriteId = id(buttonUpSprite);
  buttonPressedSpriteId = id(buttonPressedSprite);
}

void SpriteButton::PlaySound(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  // Start adds a source only if a clip is already set; for a clip assigned later the object needs
  // its own source, or nothing is heard.
  if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

SpriteButton* SpriteButton::HitTest(engine::Camera* camera, engine::Vector3 screenPosition) {
  if (!camera) return nullptr;
  return HitTest(camera->ScreenPointToRay({screenPosition.x, screenPosition.y}));
}

SpriteButton* SpriteButton::HitTest(const engine::Ray& ray) {
  engine::RaycastHit hit;
  // Only the one collider Raycast reports is looked at: if it has no button the result is null,
  // whatever lies behind it. HitTestAll goes through every hit.
  if (!engine::Physics::Raycast(ray, &hit)) return nullptr;
  return hit.gameObject()->GetComponent<SpriteButton>();
}

std::vector<SpriteButton*> SpriteButton::HitTestAll(engine::Camera* camera, engine::Vector3 screenPosition) {
  if (!camera) return {};
  return HitTestAll(camera->ScreenPointToRay({screenPosition.x, screenPosition.y}));
}

std::vector<SpriteButton*> SpriteButton::HitTestAll(const engine::Ray& ray) {
  std::vector<SpriteButton*> out;
  for (const auto& hit : engine::Physics::RaycastAll(ray))
    if (auto* b = hit.gameObject()->GetComponent<SpriteButton>()) out.push_back(b);
  return out;
}

void SpriteButton::OnCloned(const engine::CloneMap& map) {
  viewCamera = map.MapRef(viewCamera);
  targetObject = map.MapRef(targetObject);
  sprite = nullptr;
  // Fresh events keep handlers registered on the source object from being called by the copy. The
  // sprite is cleared as well, and Awake is what sets it from the button's own object.
  ButtonPressedEvent = ButtonAutoFireEvent = ButtonDownEvent = ButtonUpEvent = ButtonEvent();
}

void SpriteButton::Start() {
  if (!viewCamera) {
    // The nearest camera on this object or its ancestors wins, then a toolkit camera in the world,
    // then the main camera.
    for (engine::Transform* t = &transform(); t && !viewCamera; t = t->parent())
      if (auto* cam = t->gameObject()->GetComponent<engine::Camera>()) viewCamera = cam;
    if (!viewCamera)
      if (auto* kit = world().FindObjectOfType<engine::SpriteKitCamera>()) viewCamera = kit->camera();
    if (!viewCamera) viewCamera = engine::Camera::main();
  }
  if (sprite) UpdateSpriteIds();
  // Without a collider no ray can hit the button. A collider of any kind is kept; the box is only
  // the fallback.
  if (!gameObject()->GetComponent<engine::Collider>()) {
    auto* box = gameObject()->AddComponent<engine::BoxCollider>();
    box->size.z = 0.2f;
  }
  if ((buttonDownSound || buttonUpSound || buttonPressedSound) && !gameObject()->GetComponent<engine::AudioSource>())
    gameObject()->AddComponent<engine::AudioSource>();
}

bool SpriteButton::HitsThis(const engine::Ray& ray, float maxDistance, float* distance) const {
  const auto* collider = gameObject()->GetComponent<engine::Collider>();
  return collider && collider->enabled() && collider->Raycast(ray, maxDistance, distance);
}

// A hit at distance 10 leads to a second cast of length 9.99, and anything it meets blocks the
// press.
bool SpriteButton::HitsUnblocked(const engine::Ray& ray) const {
  float distance = 0;
  if (!HitsThis(ray, kPressCastLength, &distance)) return false;
  return !engine::Physics::Raycast(ray, nullptr, distance - kFrontGap);
}

void SpriteButton::Update() {
  engine::Camera* cam = viewCamera.Get();
  if (buttonDown || !cam || !cam->enabled() || !cam->gameObject()->activeInHierarchy()) return;
  if (Input::multiTouchEnabled()) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      const engine::Touch t = Input::GetTouch(i);
      if (t.phase == TouchPhase::Began && HitsUnblocked(cam->ScreenPointToRay(t.position))) {
        StartCoroutine(CoHandleButtonPress(t.fingerId), "coHandleButtonPress");
        // Returning here keeps the mouse check below from starting a second handler for the same
        // press.
        return;
      }
    }
  }
  if (Input::GetMouseButtonDown(0) && HitsUnblocked(cam->ScreenPointToRay(Input::mousePosition())))
    StartCoroutine(CoHandleButtonPress(-1), "coHandleButtonPress");
}

void SpriteButton::Show(int spriteId) {
  if (spriteId != -1 && sprite) sprite->SetSprite(spriteId);
}

// Runs at the first press and again each time the pointer comes back, so one hold can raise
// ButtonDownEvent several times.
void SpriteButton::Enter() {
  PlaySound(buttonDownSound);
  Show(buttonDownSpriteId);
  ButtonDownEvent.Raise(this);
}

double SpriteButton::Now() const { return world().clock().realtimeSinceStartup(); }

// A finger id of -1 means the mouse. The flag is set before the first yield, and buttonPressed
// tracks whether the pointer is currently inside.
engine::Routine SpriteButton::CoHandleButtonPress(int fingerId) {
  buttonDown = true;
  bool buttonPressed = true;
  const engine::Vector3 defaultScale = transform().localScale;
  const bool scales = targetScale != 1.0f;
  if (scales) co_yield StartCoroutine(CoScale(defaultScale, 1, targetScale));
  Enter();
  for (;;) {
    bool live = false;
    engine::Vector2 pointer;
    if (fingerId == -1) {
      live = Input::GetMouseButton(0);
      pointer = Input::mousePosition();
    } else {
      for (int i = 0; i < Input::touchCount() && !live; ++i) {
        const engine::Touch t = Input::GetTouch(i);
        // An ended, cancelled or vanished touch counts as released.
        if (t.fingerId != fingerId || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        live = true;
        pointer = t.position;
      }
    }
    if (!live) {
      // Released inside leads to the click below. Released outside needs no more than clearing the
      // flag, as the up sound, sprite and event came when the pointer left.
      if (buttonPressed) break;
      buttonDown = false;
      co_return;
    }
    engine::Camera* cam = viewCamera.Get();
    float distance = 0;
    // Only this button's collider is tested, so something moving in front during a hold does not
    // interrupt it.
    const bool hit = cam && HitsThis(cam->ScreenPointToRay(pointer), 1e30f, &distance);
    if (!hit && buttonPressed) {
      if (scales) co_yield StartCoroutine(CoScale(defaultScale, targetScale, 1));
      PlaySound(buttonUpSound);
      Show(buttonUpSpriteId);
      ButtonUpEvent.Raise(this);
      buttonPressed = false;
    } else if (hit && !buttonPressed) {
      if (scales) co_yield StartCoroutine(CoScale(defaultScale, 1, targetScale));
      Enter();
      buttonPressed = true;
      ButtonAutoFireEvent.Raise(this);
    } else if (hit) {
      // Raised once per frame while held inside, beginning in the same frame as the first
      // ButtonDownEvent.
      ButtonAutoFireEvent.Raise(this);
    }
    co_yield nullptr;
  }
  // The click.
  if (scales) co_yield StartCoroutine(CoScale(defaultScale, targetScale, 1));
  PlaySound(buttonPressedSound);
  Show(buttonPressedSpriteId);
  // The order is fixed: message, up event, then pressed event.
  if (targetObject && !messageName.empty()) targetObject->SendMessage(messageName, gameObject(), true);
  ButtonUpEvent.Raise(this);
  ButtonPressedEvent.Raise(this);
  // A handler may have hidden the button: then the up sprite shows at once.
  if (gameObject()->activeInHierarchy()) co_yield StartCoroutine(LocalWaitForSeconds(pressedWaitTime));
  Show(buttonUpSpriteId);
  // Cleared only after the wait, so no new press is taken while the pressed sprite shows.
  buttonDown = false;
}

// The factors apply to the scale read at the press: from 1 to 0.95 in 0.03, the factor at 0.015 is
// 0.975. The last line sets the exact end, since a frame rarely falls on it. A scaleTime of 0
// skips the loop and its division.
engine::Routine SpriteButton::CoScale(engine::Vector3 defaultScale, float startScale, float endScale) {
  const double start = Now();
  for (double t = 0; t < scaleTime; t = Now() - start) {
    const float f = startScale + (endScale - startScale) * std::clamp(static_cast<float>(t / scaleTime), 0.f, 1.f);
    transform().localScale = defaultScale * f;
    co_yield nullptr;
  }
  transform().localScale = defaultScale * endScale;
}

engine::Routine SpriteButton::LocalWaitForSeconds(float seconds) {
  const double start = Now();
  while (Now() - start < seconds) co_yield nullptr;
}

}  // namespace ZarnModule::SpriteKit
