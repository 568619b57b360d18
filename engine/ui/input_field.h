#pragma once
// A one-line text entry: a click focuses it (when interactable); while focused the typed
// characters are appended, Backspace takes the last character (a whole UTF-8 sequence), and
// Return or a press elsewhere ends the edit, raising onEndEdit with the text. The text
// component shows the text, the placeholder shows while it is empty. A character validation
// drops typed characters it does not accept before they reach the text.
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Cloneable<InputField, Selectable>, public IPointerClickHandler {
 public:
  enum class CharacterValidation { None, Alphanumeric };
  // Whether a typed character (one UTF-8 sequence) may join the text.
  static bool Accepts(CharacterValidation validation, const std::string& character);

  Ref<UIText> textComponent, placeholder;
  UIEvent<std::string> onValueChanged, onEndEdit;
  int characterLimit = 0;  // 0: none
  CharacterValidation characterValidation = CharacterValidation::None;
  // Scene descriptions name the text and placeholder by child path.
  std::string textPath, placeholderPath;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    textComponent = map.MapRef(textComponent);
    placeholder = map.MapRef(placeholder);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Redraw() const;
  std::string text_;
  bool focused_ = false;
  int focusFrame_ = -1;
};

}  // namespace engine
