#pragma once
// The game's side of the cheat pad: the tester panel of the game scene (shown only with the
// developer condition), the start-up hook that hands the game's adapters over, the form
// animator that slides a cheat form in and out, and the testers' language switch.
#include <any>
#include <optional>
#include <string>

#include "devtools/cheat/cheat_manager.h"
#include "engine/core/clone.h"
#include "engine/ui/input_field.h"

namespace engine {
class Animator;
}

class CheatFormAnimator;

class CheatPadHandler : public engine::Cloneable<CheatPadHandler>, public ZarnModule::CheatPad::ICheatCaller {
 public:
  engine::Ref<engine::InputField> levelInputField;
  engine::Ref<engine::GameObject> dataSetButton;
  engine::Ref<engine::GameObject> ingameDebugConsole;

  CheatPadHandler();
  // Every start: the auto-play and play-record adapters go to their managers.
  static void Init();
  static CheatPadHandler* Current();

  void OnCheatPanelActive(bool value);
  // n - 1 clamped to 0..the current pack's level count; none when the entry is no number.
  std::optional<int> OnClickLevelGo();
  // What the last OnClickLevelGo computed (none before one, or when it parsed nothing).
  std::optional<int> lastLevelGo() const { return lastLevelGo_; }
  // The panel's form (found inactive too).
  CheatFormAnimator* Form() const;

  void OnCloned(const engine::CloneMap& map) override {
    levelInputField = map.MapRef(levelInputField);
    dataSetButton = map.MapRef(dataSetButton);
    ingameDebugConsole = map.MapRef(ingameDebugConsole);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::optional<int> lastLevelGo_;
};

class CheatFormAnimator : public engine::Cloneable<CheatFormAnimator> {
 public:
  engine::Ref<engine::Animator> animator;
  bool isOpened = false;

  void Open();
  void Close();
  void OnClickShowHide();
  // The last trigger fired, empty before one.
  const std::string& lastTrigger() const { return lastTrigger_; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override { Open(); }
  void OnDisable() override { Close(); }

 private:
  void Fire(const std::string& trigger);
  std::string lastTrigger_;
};

class LanguageCheat : public engine::Cloneable<LanguageCheat> {
 public:
  LanguageCheat();
  // English goes to Japanese, any other language to English.
  void OnClickLanguage(const std::any& item);
};
