/*
 * Edits a string and mirrors it into a text component and a placeholder. Update does nothing until
 * ActivateInputField sets the focus; it then builds the next string from the input and passes it
 * to SetText, which redraws first and notifies listeners only when the string differs.
 * DeactivateInputField ends the edit and raises onEndEdit, while OnDisable drops the focus without
 * raising it.
 */
#include "engine/ui/input_field.h"

#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/graphics.h"

namespace engine {

namespace {

// Drops the last UTF-8 sequence.
void PopCharacter(std::string& s) {
  // Continuation bytes have the form 10xxxxxx. For "é" (C3 A9) the loop takes A9, goes on, takes
  // the lead byte C3 and stops.
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// The length of the UTF-8 sequence starting at s[i] (1 for a stray byte).
size_t SequenceLength(const std::string& s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool Under(GameObject* g, const GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

}  // namespace

bool InputField::Accepts(CharacterValidation validation, const std::string& character) {
  if (validation == CharacterValidation::None) return true;
  // Past this point a character must be a single byte, so "é", which takes two, is refused.
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void InputField::Awake() {
  Selectable::Awake();
  auto find = [this](const std::string& path) -> UIText* {
    GameObject* g = path.empty() ? nullptr : SceneDescription::FindNearest(gameObject(), path);
    return g ? g->GetComponent<UIText>() : nullptr;
  };
  // A reference that is already set wins over its path.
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
  // Cleared before the event, so a listener that calls DeactivateInputField again returns early
  // and does not raise it twice.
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
  // Losing interactability during an edit still raises onEndEdit, with the text as it was before
  // this call's input.
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string next = text_;
  const std::string& typed = Input::inputString();
  for (size_t i = 0; i < typed.size();) {
    const size_t n = SequenceLength(typed, i);
    const std::string character = typed.substr(i, n);
    i += n;
    if (character != "\n" && character != "\r" && Accepts(characterValidation, character)) next += character;
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) PopCharacter(next);
  if (characterLimit > 0)
    while (static_cast<int>(next.size()) > characterLimit) PopCharacter(next);
  // Runs before the end-of-edit check so that onEndEdit carries the characters typed in this same
  // frame.
  SetText(next);
  // The press that gave the focus must not end it in the same frame, hence focusFrame_. A hit on a
  // child, such as the text, counts as inside; a hit on nothing counts as elsewhere.
  const bool pressedElsewhere = Input::GetMouseButtonDown(0) && World::Current().clock().frameCount() != focusFrame_ &&
                                !Under(EventSystem::RaycastTop(Input::mousePosition()), gameObject());
  if (Input::GetKeyDown(KeyCode::Return) || pressedElsewhere) DeactivateInputField();
}

void InputField::Redraw() const {
  if (auto* t = textComponent.Get()) t->text = text_;
  if (auto* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
}

}  // namespace engine
