/*
 * Registers component types under the names used by scene descriptions, some with a reader that
 * fills fields from JSON. Fields common to several types are read by two shared helpers. Readers
 * pass a field's present value as the fallback, so an omitted member keeps the class default.
 */
#include "devtools/cheat/cheat_types.h"

#include "devtools/cheat/cheat_pad_elements.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "devtools/cheat/gesture_detector.h"
#include "devtools/autoplay/solver_status_viewer.h"
#include "devtools/cheat/solver_manager.h"
#include "devtools/cheat/solver_view.h"
#include "engine/core/scene_description.h"

namespace ZarnModule::CheatPad {

namespace {

using engine::ComponentTypes;
using engine::JsonMember;
using nlohmann::json;

// Awake turns bind into listeners, so this has to run before the detector wakes.
void Detector(BaseGestureDetector& d, const json& f) {
  d.gestureSecond = JsonMember(f, "gestureSecond", d.gestureSecond);
  // The contains test must come first: indexing a const json with a missing key is undefined. A
  // value that is not a string is skipped instead of throwing.
  if (f.contains("onGestureAccepted") && f["onGestureAccepted"].is_string())
    d.bind.push_back(f["onGestureAccepted"].get<std::string>());
}

// Fits types with a key member and can be registered directly as their reader.
template <class E>
void Element(E& e, const json& f) {
  e.key = JsonMember(f, "key", e.key);
}

}  // namespace

void RegisterCheatTypes() {
  // These strings are the link to scene descriptions; changing one means changing the descriptions
  // that use it.
  ComponentTypes::Register<CheatPadObject>("CheatPadObject");
  ComponentTypes::Register<PreserveSceneObject>("PreserveSceneObject");
  ComponentTypes::Register<ToggleActivator>("ToggleActivator");
  ComponentTypes::Register<CheatPadTabView>("CheatPadTabView");
  ComponentTypes::Register<MultiTouchGestureDetector>("MultiTouchGestureDetector",
                                                      [](MultiTouchGestureDetector& d, const json& f) {
                                                        Detector(d, f);
                                                        // Read on top of the shared detector fields, as the
                                                        // right-click detector has no such member.
                                                        d.gestureTouchCount = JsonMember(f, "gestureTouchCount", d.gestureTouchCount);
                                                      });
  ComponentTypes::Register<RightClickGestureDetector>("RightClickGestureDetector",
                                                      [](RightClickGestureDetector& d, const json& f) { Detector(d, f); });
  ComponentTypes::Register<CheatPadButton>("CheatPadButton", Element<CheatPadButton>);
  ComponentTypes::Register<CheatPadInputField>("CheatPadInputField", Element<CheatPadInputField>);
  ComponentTypes::Register<CheatPadToggle>("CheatPadToggle", Element<CheatPadToggle>);
  // Needs its own reader because isInteger comes on top of the key.
  ComponentTypes::Register<CheatPadSliderField>("CheatPadSliderField", [](CheatPadSliderField& e, const json& f) {
    Element(e, f);
    e.isInteger = JsonMember(f, "isInteger", e.isInteger);
  });
  ComponentTypes::Register<CheatPadLabel>("CheatPadLabel", Element<CheatPadLabel>);
  ComponentTypes::Register<CheatView>("CheatView");
  ComponentTypes::Register<SolverView>("SolverView");
  ComponentTypes::Register<PlayRecordView>("PlayRecordView");
  ComponentTypes::Register<SheetNameHandler>("SheetNameHandler");
  ComponentTypes::Register<SolverStatusViewer>("SolverStatusViewer");
  ComponentTypes::Register<CheatPadHandler>("CheatPadHandler");
  ComponentTypes::Register<CheatFormAnimator>("CheatFormAnimator");
  ComponentTypes::Register<LanguageCheat>("LanguageCheat");
}

}  // namespace ZarnModule::CheatPad
