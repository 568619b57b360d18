// Toggles and their groups, sliders and one-line input fields, driven by pointer input on a
// 1080 x 1920 overlay canvas.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace {

using engine::InputEvent;
using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;

// Builds controls under an overlay canvas and drives them one frame at a time. Positions are
// offsets from the canvas centre, in the same units as pointer coordinates.
class UIControls : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* canvasGo = nullptr;

  UIControls() {
    engine::Screen::SetResolution(1080, 1920);
    canvasGo = world.CreateGameObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
  }
  // A null parent means the canvas. The image makes the rectangle something the pointer can hit,
  // so leave it out only for objects that carry another graphic or need no input.
  engine::GameObject* Rect(const std::string& name, Vector2 size, Vector2 pos, engine::GameObject* parent = nullptr,
                           bool image = true) {
    auto* go = world.CreateGameObject(name, parent ? parent : canvasGo);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    if (image) go->AddComponent<engine::UIImage>();
    return go;
  }
  // Feeds one frame and ticks once, so the events have taken effect when it returns. With no
  // events it still lets components update.
  void Frame(std::vector<InputEvent> events = {}) {
    engine::Input::Feed({events});
    world.Tick(1.0f / 60);
  }
  // A tap at a point relative to the screen centre.
  void Tap(Vector2 at) {
    // (540, 960) is the centre of the screen: Tap({200, 0}) presses at (740, 960). Press and
    // release go into separate frames.
    const Vector2 p{540 + at.x, 960 + at.y};
    Frame({InputEvent::MouseAt(TouchPhase::Began, p)});
    Frame({InputEvent::MouseAt(TouchPhase::Ended, p)});
  }
  // The mark is a child object, so that hiding it leaves the toggle's own image in place to be
  // clicked.
  engine::Toggle* MakeToggle(const std::string& name, Vector2 pos) {
    auto* go = Rect(name, {100, 100}, pos);
    auto* check = Rect(name + "_check", {80, 80}, {}, go);
    auto* t = go->AddComponent<engine::Toggle>();
    t->graphic = check->GetComponent<engine::UIImage>();
    return t;
  }
};

TEST_F(UIControls, ToggleFlipsOnClickShowsItsMarkAndNotifies) {
  auto* t = MakeToggle("t", {0, 0});
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // A frame has to pass before the mark is checked against the initial off state.
  Frame();
  EXPECT_FALSE(t->graphic->gameObject()->activeSelf());
  Tap({0, 0});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->gameObject()->activeSelf());
  Tap({0, 0});
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // Changes the state but not the list, and leaves the toggle on for the check below.
  t->SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen.size(), 2u) << "no notice without notify";
  t->SetInteractable(false);
  Tap({0, 0});
  EXPECT_TRUE(t->isOn()) << "a toggle that is not interactable keeps its state";
}

TEST_F(UIControls, GroupKeepsOneToggleOnAndListenersLeaveByOwner) {
  auto* groupGo = world.CreateGameObject("group", canvasGo);
  auto* group = groupGo->AddComponent<engine::ToggleGroup>();
  auto* a = MakeToggle("a", {-200, 0});
  auto* b = MakeToggle("b", {200, 0});
  a->SetGroup(group);
  b->SetGroup(group);
  int owner = 0, aChanges = 0;
  // Only the address of owner matters: it is the key that RemoveListener takes below.
  a->onValueChanged.AddListener([&](bool) { ++aChanges; }, &owner);
  Frame();
  a->SetIsOn(true);
  // Turning b on makes the group turn a off, and that reaches a's listener too: one notice for on,
  // one for off.
  Tap({200, 0});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(aChanges, 2);
  Tap({200, 0});
  EXPECT_TRUE(b->isOn()) << "the toggle that is on stays on without allowSwitchOff";
  a->onValueChanged.RemoveListener(&owner);
  Tap({-200, 0});
  EXPECT_TRUE(a->isOn());
  EXPECT_FALSE(b->isOn());
  EXPECT_EQ(aChanges, 2) << "the removed listener heard nothing";
  // Now a second tap on the toggle that is on may leave the group with none on.
  group->allowSwitchOff = true;
  Tap({-200, 0});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UIControls, SliderClampsRoundsAndFollowsThePointer) {
  auto* go = Rect("slider", {1000, 60}, {0, 0});
  auto* fill = Rect("fill", {0, 0}, {}, go)->GetComponent<RectTransform>();
  auto* s = go->AddComponent<engine::Slider>();
  s->fillRect = fill;
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  Frame();
  // Out of range is clamped: 12 becomes 10, and the listener is given the clamped value.
  s->SetValue(12);
  EXPECT_FLOAT_EQ(s->value(), 10);
  s->SetValue(2.6f);
  // The fill's right anchor is the value's share of the range: 2.6 of 10 is 0.26.
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.26f);
  // Applies to the present value at once: 2.6 becomes 3 and is reported.
  s->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(s->value(), 3);
  s->SetValue(3.2f);  // rounds to 3: no change, no notice
  EXPECT_EQ(seen, (std::vector<float>{10, 2.6f, 3}));
  // A press at three quarters of the way along, then a drag to the left end.
  Frame({InputEvent::MouseAt(TouchPhase::Began, {540 + 250, 960})});
  // The slider spans 40 to 1040 on the screen, so x = 790 is (790 - 40) / 1000 = 0.75 of the
  // range, or 7.5.
  EXPECT_FLOAT_EQ(s->value(), 8);  // 7.5 rounds to the even 8
  Frame({InputEvent::MouseAt(TouchPhase::Moved, {300, 960})});  // the drag begins
  // Left of the slider's edge at 40, so the value is held at the minimum.
  Frame({InputEvent::MouseAt(TouchPhase::Moved, {0, 960})});
  EXPECT_FLOAT_EQ(s->value(), 0);
  Frame({InputEvent::MouseAt(TouchPhase::Ended, {0, 960})});
}

TEST_F(UIControls, InputFieldTakesTypedTextUntilReturnOrAPressElsewhere) {
  auto* go = Rect("field", {400, 80}, {0, 0});
  // No image here: the UIText added next is this object's graphic.
  auto* textGo = Rect("text", {400, 80}, {}, go, false);
  auto* shown = textGo->AddComponent<engine::UIText>();
  auto* f = go->AddComponent<engine::InputField>();
  f->textComponent = shown;
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  Frame();
  Frame({InputEvent::TextTyped("12")});
  EXPECT_EQ(f->text(), "") << "typing reaches only a focused field";
  Tap({0, 0});
  // Asserted, since the typing below means nothing without focus.
  ASSERT_TRUE(f->isFocused());
  // The accented letter takes two bytes in UTF-8, so Backspace must remove both to leave valid
  // text.
  Frame({InputEvent::TextTyped("4é")});
  Frame({InputEvent::KeyAt(engine::KeyCode::Backspace, true)});
  // Letting go of the key deletes nothing more, and text typed in the same frame is still taken.
  Frame({InputEvent::KeyAt(engine::KeyCode::Backspace, false), InputEvent::TextTyped("2")});
  EXPECT_EQ(f->text(), "42") << "Backspace takes the whole last character";
  EXPECT_EQ(shown->text, "42");
  Frame({InputEvent::KeyAt(engine::KeyCode::Return, true)});
  EXPECT_EQ(ended, (std::vector<std::string>{"42"}));
  EXPECT_FALSE(f->isFocused());
  Tap({0, 0});
  // The field is 80 high, so 500 above its centre is well outside. The edit ends although the text
  // did not change.
  Tap({0, 500});
  EXPECT_EQ(ended.size(), 2u) << "a press elsewhere ends the edit";
  f->SetInteractable(false);
  Tap({0, 0});
  EXPECT_FALSE(f->isFocused());
}

TEST_F(UIControls, AlphanumericInputFieldDropsOtherTypedCharacters) {
  auto* go = Rect("field", {400, 80}, {0, 0});
  auto* f = go->AddComponent<engine::InputField>();
  f->characterValidation = engine::InputField::CharacterValidation::Alphanumeric;
  std::vector<std::string> changes;
  f->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  Frame();
  Tap({0, 0});
  ASSERT_TRUE(f->isFocused());
  // Of the typed characters only D, e, l and 7 are ASCII letters or digits; the rest of the text
  // still goes in, in order and as one change.
  Frame({InputEvent::TextTyped("De l-é7\t")});
  EXPECT_EQ(f->text(), "Del7") << "spaces, punctuation, tabs and non-ASCII letters are dropped";
  Frame({InputEvent::TextTyped("!?")});
  EXPECT_EQ(changes, (std::vector<std::string>{"Del7"})) << "a frame of only dropped characters changes nothing";
  // Validation is applied to typed text as it arrives, so from here on a space and an accented
  // letter are accepted.
  f->characterValidation = engine::InputField::CharacterValidation::None;
  Frame({InputEvent::TextTyped(" é")});
  EXPECT_EQ(f->text(), "Del7 é");
}

}  // namespace
