/*
 * Gives the controls of the cheat pad one shape: a storage key, an interactable switch and a Load
 * and Save pair that the value-holding controls override. The widget references may be empty;
 * getters then return false, zero or an empty string, and setters do nothing. On cloning, each
 * control with widgets passes its references through the clone map.
 */
#pragma once
// The pad's input controls. Each keeps its value in the preference store under `key` (empty:
// not stored): loaded when the element is created, saved only when its view asks.
#include <string>

#include "devtools/cheat/cheat_manager.h"
#include "engine/core/clone.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace ZarnModule::CheatPad {

// Load and Save do nothing by default, so controls without a value to store, such as the button
// and the label, need not override them.
class CheatPadElement : public engine::Component {
 public:
  // Must be set before Awake, which is when the stored value is read. Controls with the same key
  // and value type share one stored value.
  std::string key;
  virtual bool Interactable() const = 0;
  virtual void SetInteractable(bool value) = 0;
  virtual void Load() {}
  virtual void Save() {}

 protected:
  void Awake() override;
};

// Meant for reuse from the pool: Initialize binds it to one operation each time it is taken, and
// OnDisable drops that binding.
class CheatPadButton : public engine::Cloneable<CheatPadButton, CheatPadElement> {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::UIText> buttonName;

  // Scale 1, the label, and a click that runs the operation.
  void Initialize(const CheatInfo& info);
  // Also false when there is no button, so false does not prove that one was found and disabled.
  bool Interactable() const override { return button && button->interactable(); }
  void SetInteractable(bool value) override {
    if (button) button->SetInteractable(value);
  }
  std::string label() const;

  void OnCloned(const engine::CloneMap& map) override {
    button = map.MapRef(button);
    buttonName = map.MapRef(buttonName);
  }

 protected:
  void Awake() override;
  void OnDisable() override;
};

// Stores its text as a string, unchanged and without any check of its content.
class CheatPadInputField : public engine::Cloneable<CheatPadInputField, CheatPadElement> {
 public:
  engine::Ref<engine::InputField> inputField;
  // An empty result means either an empty field or no field at all.
  std::string Text() const { return inputField ? inputField->text() : std::string(); }
  void SetText(const std::string& t) {
    if (inputField) inputField->SetText(t);
  }
  bool Interactable() const override { return inputField && inputField->interactable(); }
  void SetInteractable(bool value) override {
    if (inputField) inputField->SetInteractable(value);
  }
  void Load() override;
  void Save() override;
  void OnCloned(const engine::CloneMap& map) override { inputField = map.MapRef(inputField); }

 protected:
  void Awake() override;
};

// Stores its state as an integer, 1 for on and 0 for off.
class CheatPadToggle : public engine::Cloneable<CheatPadToggle, CheatPadElement> {
 public:
  engine::Ref<engine::Toggle> toggle;
  bool IsOn() const { return toggle && toggle->isOn(); }
  void SetIsOn(bool on) {
    if (toggle) toggle->SetIsOn(on);
  }
  bool Interactable() const override { return toggle && toggle->interactable(); }
  void SetInteractable(bool value) override {
    if (toggle) toggle->SetInteractable(value);
  }
  void Load() override;
  void Save() override;
  void OnCloned(const engine::CloneMap& map) override { toggle = map.MapRef(toggle); }

 protected:
  void Awake() override;
};

// Shows its value beside the slider as a multiplier, such as "x1.5". Once Awake has attached the
// listener, a reported slider change is rounded and redrawn through OnChangeSlider.
class CheatPadSliderField : public engine::Cloneable<CheatPadSliderField, CheatPadElement> {
 public:
  engine::Ref<engine::UIText> sliderText;
  engine::Ref<engine::Slider> slider;
  // Set it before Awake, which switches the slider to whole numbers only at that point; RedrawText
  // reads it at each call.
  bool isInteger = false;

  float Value() const { return slider ? slider->value() : 0; }
  // Uses the plain setter, unlike Load, so that the listener can round the value and redraw the
  // text.
  void SetValue(float v) {
    if (slider) slider->SetValue(v);
  }
  // Rounds to one decimal (halves to the even neighbour), sets the slider, redraws.
  void OnChangeSlider(float value);
  // Changes only the text: the slider keeps its value even if another number is passed.
  void RedrawText(float value);
  std::string text() const;
  bool Interactable() const override { return slider && slider->interactable(); }
  void SetInteractable(bool value) override {
    if (slider) slider->SetInteractable(value);
  }
  void Load() override;
  void Save() override;
  void OnCloned(const engine::CloneMap& map) override {
    sliderText = map.MapRef(sliderText);
    slider = map.MapRef(slider);
  }

 protected:
  void Awake() override;
};

// Display only. It inherits the empty Load and Save, so a key set on it has no effect.
class CheatPadLabel : public engine::Cloneable<CheatPadLabel, CheatPadElement> {
 public:
  bool Interactable() const override { return false; }
  void SetInteractable(bool) override {}
};

}  // namespace ZarnModule::CheatPad
