/*
 * Runs the testers' panel, its sliding form and the language switch. Clicks on named child objects
 * and messages sent by name end in the same methods, which pass opening and closing on to the pad
 * manager or turn the typed level into an index. Awake records the panel as the current one and
 * registers it for cheat buttons; OnDestroy must undo both, because the cheat manager keeps a raw
 * pointer.
 */
#include "devtools/cheat/cheat_pad_handler.h"

#include <algorithm>
#include <charconv>

#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "engine/anim/animator.h"
#include "engine/ui/toggle.h"
#include "metagame/director/director.h"
#include "presentation/services/localization_helper.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

// Held as a service of the current World, not as a plain static, so the reference belongs to that
// world.
struct PanelStatics {
  engine::Ref<CheatPadHandler> current;
};
PanelStatics& PS() { return engine::World::Current().Service<PanelStatics>(); }

}  // namespace

CheatPadHandler::CheatPadHandler() {
  OnMessage("OnClickLevelGo", [this](const std::any&) { OnClickLevelGo(); });
  // A payload of any type other than bool is ignored.
  OnMessage("OnCheatPanelActive", [this](const std::any& v) {
    if (auto* b = std::any_cast<bool>(&v)) OnCheatPanelActive(*b);
  });
}

void CheatPadHandler::Init() {
  SolverHandler::Init();
  PlayRecordHandler::Init();
}

CheatPadHandler* CheatPadHandler::Current() { return PS().current.Get(); }

void CheatPadHandler::Awake() {
  PS().current = this;
  // Searched only when no field was assigned; the first input field found is taken.
  if (!levelInputField)
    for (auto* d : gameObject()->Descendants(true))
      if (auto* f = d->GetComponent<engine::InputField>()) {
        levelInputField = f;
        break;
      }
  for (auto* d : gameObject()->Descendants(true)) {
    if (d->name() == "padToggle")
      if (auto* t = d->GetComponent<engine::Toggle>()) t->onValueChanged.AddListener([this](bool on) { OnCheatPanelActive(on); }, this);
    if (d->name() == "goButton")
      if (auto* b = d->GetComponent<engine::Button>()) b->onClick.push_back([this] { OnClickLevelGo(); });
    if (d->name() == "formButton")
      if (auto* b = d->GetComponent<engine::Button>()) b->onClick.push_back([this] {
          // The form is looked up at each click, so one added after Awake is found too.
          if (auto* form = Form()) form->OnClickShowHide();
        });
  }
  // Comes after the wiring, and the registration below runs either way, so a hidden panel still
  // has its listeners and its cheat buttons.
  gameObject()->SetActive(Director::IsDeveloperCondition());
  ZarnModule::CheatPad::CheatManager::Instance().AddCheatButtons(this);
}

void CheatPadHandler::OnDestroy() {
  // Another panel may have become current since this one's Awake; its entry must stay.
  if (PS().current == this) PS().current = nullptr;
  // Asks first, so that tearing down does not bring up a manager just to remove an entry.
  if (ZarnModule::CheatPad::CheatManager::HasInstance()) ZarnModule::CheatPad::CheatManager::Instance().RemoveCheatButtons(this);
}

CheatFormAnimator* CheatPadHandler::Form() const {
  for (auto* d : gameObject()->Descendants(true))
    if (auto* f = d->GetComponent<CheatFormAnimator>()) return f;
  return nullptr;
}

void CheatPadHandler::OnCheatPanelActive(bool value) {
  if (value) CheatPadManager::Instance().OnGestureAccepted();
  else CheatPadManager::Instance().OnClickClose();
}

std::optional<int> CheatPadHandler::OnClickLevelGo() {
  // Cleared first, so a failed parse does not leave the previous result behind.
  lastLevelGo_.reset();
  const std::string text = levelInputField ? levelInputField->text() : std::string();
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be one number: "12a" stops early, and a number too large for int reports
  // an error, so both give none.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto pack = PlaySceneHandler::CurrentPack();
  const int count = pack ? static_cast<int>(pack->levels.size()) : 0;
  // With 30 levels, "12" gives 11, "0" gives 0 and "50" gives 30, the count itself. Without a pack
  // the result is 0.
  lastLevelGo_ = std::clamp(n - 1, 0, std::max(count, 0));
  return lastLevelGo_;
}

void CheatFormAnimator::Awake() {
  if (!animator) animator = gameObject()->GetComponent<engine::Animator>();
}

void CheatFormAnimator::OnCloned(const engine::CloneMap& map) { animator = map.MapRef(animator); }

void CheatFormAnimator::Fire(const std::string& trigger) {
  // Recorded before the animator is looked at, so lastTrigger tells what was asked even when there
  // is no animator.
  lastTrigger_ = trigger;
  if (auto* a = animator.Get()) a->SetTrigger(trigger);
}

void CheatFormAnimator::Open() {
  // Follows the request, not the animation, so a click in mid-slide already reverses it.
  isOpened = true;
  Fire("Open");
}

void CheatFormAnimator::Close() {
  isOpened = false;
  Fire("Close");
}

void CheatFormAnimator::OnClickShowHide() {
  if (isOpened) Close();
  else Open();
}

LanguageCheat::LanguageCheat() {
  OnMessage("OnClickLanguage", [this](const std::any& item) { OnClickLanguage(item); });
}

void LanguageCheat::OnClickLanguage(const std::any&) {
  // The payload plays no part. From a third language the first click gives English and the second
  // Japanese.
  const auto now = LocalizationHelper::GetLanguage();
  LocalizationHelper::ChangeLanguage(now == engine::SystemLanguage::English ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English);
}
