#pragma once
// The cheat pad's "Solver" and "PlayRecord" tabs. SolverView runs the auto-play runner with the
// settings of its elements; SheetNameHandler composes the run's sheet name from the date, the
// job number, a custom label and the operator's name; PlayRecordView starts and stops a play
// record under a sheet name. Each finds its controls by name below its object.
#include <string>
#include <vector>

#include "devtools/cheat/cheat_pad_elements.h"
#include "engine/core/clone.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace ZarnModule::CheatPad {

class SheetNameHandler : public engine::Cloneable<SheetNameHandler> {
 public:
  engine::Ref<engine::UIText> sheetName;
  engine::Ref<engine::InputField> date, jobNumber;
  engine::Ref<CheatPadInputField> customLabel, operatorName;

  // date + "#" + job number + "&" + custom label + "@" + operator name.
  void UpdateSheetName();
  void OnEndEdit() { UpdateSheetName(); }
  // A whole number becomes the job number; then the name is composed again.
  void OnEndEditJobNumber();
  std::string GetSheetName() const { return sheetName ? sheetName->text : std::string(); }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

class SolverView : public engine::Cloneable<SolverView> {
 public:
  static constexpr const char* JobNumberKey = "SolverJobNumber";

  engine::Ref<SheetNameHandler> sheetNameHandler;
  engine::Ref<CheatPadInputField> customLabel, operatorName, levels;
  engine::Ref<CheatPadToggle> randomMode;
  engine::Ref<CheatPadSliderField> randomModeCount;
  engine::Ref<CheatPadToggle> advanceAfterWinning;
  engine::Ref<CheatPadInputField> playCountText;
  engine::Ref<CheatPadSliderField> allowedMoveMultiplier;
  engine::Ref<engine::Button> solveButton, stopButton;
  std::vector<engine::Ref<CheatPadElement>> elements;

  // Elements and the solve button while no run is active; the stop button only during one.
  void UpdateUI();
  void OnChangedTimeScale(float timeScale);
  void OnClickSolve();
  void OnClickStop();
  // The stored "SolverJobNumber", 1 when absent.
  static int JobNumber();
  static void SetJobNumber(int value);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

class PlayRecordView : public engine::Cloneable<PlayRecordView> {
 public:
  engine::Ref<engine::InputField> sheetName;
  engine::Ref<engine::Button> startButton, stopButton;

  // The sheet name is editable only while no record is active.
  void UpdateUI();
  void OnClickStartRecord();
  void OnClickStopRecord();
  // The product name without blanks, ":", today as yyyy-MM-dd.
  static std::string DefaultSheetName();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace ZarnModule::CheatPad
