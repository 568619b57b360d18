#include "engine/ui/input_field.h"

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/graphics.h"

namespace engine {

namespace {

// Drops the last UTF-8 sequence.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

bool Under(GameObject* g, const GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  auto find = [this](const std::string& path) -> UIText* {
    GameObject* g = path.empty() ? nullptr : SceneDescription::FindNearest(gameObject(), path);
    return g ? g->GetComponent<UIText>() : nullptr;
  };
  if (!textComponent) textComponent = find(textPath);
  if (!placeholder) placeholder = find(placeholderPath);
  Redraw();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = t;
  Redraw();
}

void InputField::SetText(const std::string& t) {
  if (t == text_) return;
  SetTextWithoutNotify(t);
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  focusFrame_ = World::Current().clock().frameCount();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled()) ActivateInputField();
}

void InputField::OnDisable() {
  focused_ = false;
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string next = text_;
  for (char c : Input::inputString())
    if (c != '\n' && c != '\r') next += c;
  if (Input::GetKeyDown(KeyCode::Backspace)) PopCharacter(next);
  if (characterLimit > 0)
    while (static_cast<int>(next.size()) > characterLimit) PopCharacter(next);
  SetText(next);
  const bool pressedElsewhere = Input::GetMouseButtonDown(0) && World::Current().clock().frameCount() != focusFrame_ &&
                                !Under(EventSystem::RaycastTop(Input::mousePosition()), gameObject());
  if (Input::GetKeyDown(KeyCode::Return) || pressedElsewhere) DeactivateInputField();
}

void InputField::Redraw() const {
  if (auto* t = textComponent.Get()) t->text = text_;
  if (auto* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
}

}  // namespace engine
