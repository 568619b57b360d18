/*
 * Connects the pad's controls to their widgets and to the preference store. On Awake a control
 * first finds its widget and then loads the stored value; the order matters, because loading does
 * nothing without a widget. Saving writes whatever the widget holds at that moment.
 */
#include "devtools/cheat/cheat_pad_elements.h"

#include <cmath>

#include "engine/prefs/prefs_store.h"
#include "engine/ui/graphics.h"
#include "foundation/util/format.h"

namespace ZarnModule::CheatPad {

using engine::PlayerPrefs;

namespace {

// Prefers the reference already set, then a component on the object itself, then the first one
// among its descendants; the result is empty when there is none.
template <class T>
engine::Ref<T> Own(engine::Ref<T> given, engine::GameObject* go) {
  if (given) return given;
  if (auto* c = go->GetComponent<T>()) return c;
  for (auto* d : go->Descendants(true))
    if (auto* c = d->GetComponent<T>()) return c;
  return {};
}

}  // namespace

void CheatPadElement::Awake() { Load(); }

// --- button ----------------------------------------------------------------

void CheatPadButton::Awake() {
  button = Own(button, gameObject());
  buttonName = Own(buttonName, gameObject());
  CheatPadElement::Awake();
}

// Appends the click instead of replacing it, so a reused button relies on OnDisable having cleared
// the previous one. The operation is copied into the listener, which therefore does not depend on
// info staying alive.
void CheatPadButton::Initialize(const CheatInfo& info) {
  transform().localScale = {1, 1, 1};
  if (auto* t = buttonName.Get()) t->text = info.attribute.ButtonName;
  if (auto* b = button.Get()) {
    auto run = info.method.invoke;
    b->onClick.push_back([run] {
      if (run) run();
    });
  }
}

void CheatPadButton::OnDisable() {
  if (auto* b = button.Get()) b->onClick.clear();
}

std::string CheatPadButton::label() const { return buttonName ? buttonName->text : std::string(); }

// --- input field -----------------------------------------------------------

void CheatPadInputField::Awake() {
  inputField = Own(inputField, gameObject());
  CheatPadElement::Awake();
}

void CheatPadInputField::Load() {
  // Without a stored value the field keeps the text it was created with.
  if (!key.empty() && PlayerPrefs::HasKey(key) && inputField) inputField->SetText(PlayerPrefs::GetString(key, Text()));
}

void CheatPadInputField::Save() {
  if (!key.empty()) PlayerPrefs::SetString(key, Text());
}

// --- toggle ----------------------------------------------------------------

void CheatPadToggle::Awake() {
  toggle = Own(toggle, gameObject());
  CheatPadElement::Awake();
}

void CheatPadToggle::Load() {
  // Stored as 1 or 0; when read back, any non-zero number counts as on.
  if (!key.empty() && PlayerPrefs::HasKey(key) && toggle) toggle->SetIsOn(PlayerPrefs::GetInt(key, IsOn() ? 1 : 0) != 0);
}

void CheatPadToggle::Save() {
  if (!key.empty()) PlayerPrefs::SetInt(key, IsOn() ? 1 : 0);
}

// --- slider ----------------------------------------------------------------

void CheatPadSliderField::Awake() {
  slider = Own(slider, gameObject());
  if (!sliderText)
    for (auto* d : gameObject()->Descendants(true))
      if (d->name() == "sliderText") sliderText = d->GetComponent<engine::UIText>();
  Load();
  if (auto* s = slider.Get()) {
    if (isInteger) s->SetWholeNumbers(true);
    // Removing this owner's listener first keeps it from being attached twice if Awake runs again.
    s->onValueChanged.RemoveListener(this);
    s->onValueChanged.AddListener([this](float v) { OnChangeSlider(v); }, this);
  }
  // Load sets the slider without notifying, so the text has to be drawn here.
  RedrawText(Value());
}

void CheatPadSliderField::OnChangeSlider(float value) {
  // 0.25 becomes 2.5, rounds to 2 and gives 0.2, while 0.75 becomes 7.5, rounds to 8 and gives
  // 0.8.
  const float rounded = static_cast<float>(std::nearbyint(static_cast<double>(value) * 10) / 10);
  // A notifying setter here would call this listener again from inside itself.
  if (auto* s = slider.Get()) s->SetValueWithoutNotify(rounded);
  RedrawText(Value());
}

void CheatPadSliderField::RedrawText(float value) {
  auto* t = sliderText.Get();
  if (!t) return;
  // The integer form cuts the fraction off: 2.9 shows as "x2", where the other form shows "x2.9".
  t->text = isInteger ? foundation::Format("x{0}", static_cast<int>(value)) : foundation::Format("x{0:F1}", value);
}

std::string CheatPadSliderField::text() const { return sliderText ? sliderText->text : std::string(); }

void CheatPadSliderField::Load() {
  if (!key.empty() && PlayerPrefs::HasKey(key) && slider) slider->SetValueWithoutNotify(PlayerPrefs::GetFloat(key, Value()));
}

void CheatPadSliderField::Save() {
  if (!key.empty()) PlayerPrefs::SetFloat(key, Value());
}

}  // namespace ZarnModule::CheatPad
