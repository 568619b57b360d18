/*
 * Connects the cheat pad's controls to the two managers. Awake and OnEnable look up controls by
 * name, attach listeners and fill in defaults; a click passes the controls' values to a manager
 * and then refreshes the buttons from its IsActive. The job number is kept in PlayerPrefs and
 * links two of the views: SheetNameHandler shows it and stores edits, SolverView raises it after
 * each solve click. A missing control is skipped or replaced by a default value.
 */
#include "devtools/cheat/solver_view.h"

#include <charconv>

#include "devtools/cheat/solver_manager.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"

namespace ZarnModule::CheatPad {

namespace {

// Goes on past an object that has the right name but no T, so objects of different kinds may share
// a name; null when none fits.
template <class T>
T* Find(engine::GameObject* root, const std::string& name) {
  for (auto* d : root->Descendants(true))
    if (d->name() == name)
      if (auto* c = d->GetComponent<T>()) return c;
  return nullptr;
}

// A reference that is already set is kept; only an empty one is searched for by name.
template <class T>
void FindInto(engine::Ref<T>& ref, engine::GameObject* root, const std::string& name) {
  if (!ref) ref = Find<T>(root, name);
}

// The whole text must be one int, apart from spaces at the ends: " 12 " gives 12 and "-3" gives
// -3, while "12a", "+5", blank text and numbers too large for an int give nothing.
std::optional<int> WholeNumber(const std::string& t) {
  int v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (first == last || ec != std::errc() || end != last) return std::nullopt;
  return v;
}

// Replaces whatever the button ran before, so a second Awake does not make one click act twice.
void OnClick(engine::Button* b, std::function<void()> fn) {
  if (!b) return;
  b->onClick.clear();
  b->onClick.push_back(std::move(fn));
}

}  // namespace

// --- sheet name --------------------------------------------------------------

void SheetNameHandler::Awake() {
  auto* root = gameObject();
  FindInto(sheetName, root, "sheetName");
  FindInto(date, root, "date");
  FindInto(jobNumber, root, "jobNumber");
  FindInto(customLabel, root, "customLabel");
  FindInto(operatorName, root, "operatorName");
  if (auto* d = date.Get()) d->SetText(foundation::DateTime::Now().ToString("yyyyMMdd"));
  // The elements may wake after this handler: their fields are found on their objects.
  auto fieldOf = [](CheatPadInputField* e) { return e ? e->gameObject()->GetComponent<engine::InputField>() : nullptr; };
  for (engine::InputField* f : {date.Get(), fieldOf(customLabel.Get()), fieldOf(operatorName.Get())})
    if (f) {
      // Listeners are registered under this, so removing first leaves a single registration
      // however often Awake runs.
      f->onEndEdit.RemoveListener(this);
      f->onEndEdit.AddListener([this](const std::string&) { OnEndEdit(); }, this);
    }
  if (auto* j = jobNumber.Get()) {
    j->onEndEdit.RemoveListener(this);
    j->onEndEdit.AddListener([this](const std::string&) { OnEndEditJobNumber(); }, this);
  }
}

void SheetNameHandler::OnEnable() {
  if (auto* j = jobNumber.Get()) j->SetText(std::to_string(SolverView::JobNumber()));
  // Composing waits a frame because the elements may wake after this handler. The Ref is checked
  // at that point, as the handler may be gone by then.
  const engine::Ref<SheetNameHandler> self(this);
  ZarnPlatform::Core::TaskManager::DoNextFrame([self] {
    if (auto* h = self.Get()) h->UpdateSheetName();
  });
}

void SheetNameHandler::UpdateSheetName() {
  auto text = [](const auto& field) { return field ? field->text() : std::string(); };
  // The separators stay when a part is missing: with job number 7, no label and operator "qa", the
  // name ends in "#7&@qa".
  const std::string name = text(date) + "#" + text(jobNumber) + "&" + (customLabel ? customLabel->Text() : "") + "@" +
                           (operatorName ? operatorName->Text() : "");
  if (auto* t = sheetName.Get()) t->text = name;
}

void SheetNameHandler::OnEndEditJobNumber() {
  // Text that is not a whole number leaves the stored job number alone, but the name is still
  // composed from the text as typed.
  if (auto* j = jobNumber.Get(); j && !j->text().empty())
    if (const auto n = WholeNumber(j->text())) SolverView::SetJobNumber(*n);
  UpdateSheetName();
}

// Points the copy at its own controls, so that it does not read or write those of the object it
// was cloned from.
void SheetNameHandler::OnCloned(const engine::CloneMap& map) {
  sheetName = map.MapRef(sheetName);
  date = map.MapRef(date);
  jobNumber = map.MapRef(jobNumber);
  customLabel = map.MapRef(customLabel);
  operatorName = map.MapRef(operatorName);
}

// --- solver view -------------------------------------------------------------

void SolverView::Awake() {
  auto* root = gameObject();
  FindInto(sheetNameHandler, root, "sheetNameHandler");
  // Without a child of that name, the handler may sit on this object itself.
  if (!sheetNameHandler) sheetNameHandler = root->GetComponent<SheetNameHandler>();
  FindInto(customLabel, root, "customLabel");
  FindInto(operatorName, root, "operatorName");
  FindInto(levels, root, "levels");
  FindInto(randomMode, root, "randomMode");
  FindInto(randomModeCount, root, "randomModeCount");
  FindInto(advanceAfterWinning, root, "advanceAfterWinning");
  FindInto(playCountText, root, "playCount");
  FindInto(allowedMoveMultiplier, root, "allowedMoveMultiplier");
  FindInto(solveButton, root, "solveButton");
  FindInto(stopButton, root, "stopButton");
  // The list holds the controls that UpdateUI locks during a run and OnClickSolve saves. The time
  // scale slider below is left out, so UpdateUI does not lock it and the speed can be changed
  // while a run is active.
  elements.clear();
  for (CheatPadElement* e : std::initializer_list<CheatPadElement*>{
           customLabel.Get(), operatorName.Get(), levels.Get(), randomMode.Get(), randomModeCount.Get(),
           advanceAfterWinning.Get(), playCountText.Get(), allowedMoveMultiplier.Get()})
    if (e) elements.emplace_back(e);
  OnClick(solveButton.Get(), [this] { OnClickSolve(); });
  OnClick(stopButton.Get(), [this] { OnClickStop(); });
  if (auto* scale = Find<CheatPadSliderField>(root, "timeScale"); scale && scale->slider) {
    scale->slider->onValueChanged.RemoveListener(this);
    scale->slider->onValueChanged.AddListener([this, scale](float) { OnChangedTimeScale(scale->Value()); }, this);
  }
}

void SolverView::OnEnable() {
  UpdateUI();
  // Only an empty field gets the default, so a level list already there is kept. With a last level
  // of 120 the default is "1-120".
  if (auto* l = levels.Get(); l && l->Text().empty())
    l->SetText(foundation::Format("1-{0}", SolverManager::Instance().GetLastLevelIndex()));
}

void SolverView::UpdateUI() {
  const bool idle = !SolverManager::Instance().IsActive();
  for (auto& e : elements)
    if (e) e->SetInteractable(idle);
  if (auto* b = solveButton.Get()) b->SetInteractable(idle);
  if (auto* b = stopButton.Get()) b->SetInteractable(!idle);
}

// Sets the clock of the whole current world, whether or not a run is active.
void SolverView::OnChangedTimeScale(float timeScale) { engine::World::Current().clock().SetTimeScale(timeScale); }

void SolverView::OnClickSolve() {
  for (auto& e : elements)
    if (e) e->Save();
  engine::PlayerPrefs::Save();
  SolverSetting setting;
  setting.sheetName = sheetNameHandler ? sheetNameHandler->GetSheetName() : std::string();
  setting.levels = levels ? levels->Text() : std::string();
  setting.randomMode = randomMode && randomMode->IsOn();
  // The cast drops the fraction, so 4.9 becomes 4.
  setting.randomModeCount = randomModeCount ? static_cast<int>(randomModeCount->Value()) : 0;
  setting.advanceAfterWinning = advanceAfterWinning && advanceAfterWinning->IsOn();
  // Text that is not a whole number counts as one play; 0 and negative numbers are passed on as
  // they are.
  setting.playCount = WholeNumber(playCountText ? playCountText->Text() : std::string()).value_or(1);
  setting.allowedMoveMultiplier = allowedMoveMultiplier ? allowedMoveMultiplier->Value() : 3;
  SolverManager::Instance().StartSolver(setting);
  // Raised after the start, because this run's sheet name was composed with the current number: a
  // run under 7 stores 8 for the next one. It is raised even when no run could start, and the
  // field shows it at the handler's next OnEnable.
  SetJobNumber(JobNumber() + 1);
  UpdateUI();
}

void SolverView::OnClickStop() {
  SolverManager::Instance().StopSolver();
  UpdateUI();
}

int SolverView::JobNumber() { return engine::PlayerPrefs::GetInt(JobNumberKey, 1); }
void SolverView::SetJobNumber(int value) { engine::PlayerPrefs::SetInt(JobNumberKey, value); }

void SolverView::OnCloned(const engine::CloneMap& map) {
  sheetNameHandler = map.MapRef(sheetNameHandler);
  customLabel = map.MapRef(customLabel);
  operatorName = map.MapRef(operatorName);
  levels = map.MapRef(levels);
  randomMode = map.MapRef(randomMode);
  randomModeCount = map.MapRef(randomModeCount);
  advanceAfterWinning = map.MapRef(advanceAfterWinning);
  playCountText = map.MapRef(playCountText);
  allowedMoveMultiplier = map.MapRef(allowedMoveMultiplier);
  solveButton = map.MapRef(solveButton);
  stopButton = map.MapRef(stopButton);
  // Emptied rather than mapped, since Awake fills the list from the references above.
  elements.clear();
}

// --- play record view --------------------------------------------------------

std::string PlayRecordView::DefaultSheetName() {
  std::string product;
  for (char c : engine::Application::productName())
    if (c != ' ' && c != '\t') product += c;
  return foundation::Format("{0}:{1}", product, foundation::DateTime::Now().ToString("yyyy-MM-dd"));
}

void PlayRecordView::Awake() {
  auto* root = gameObject();
  FindInto(sheetName, root, "sheetName");
  FindInto(startButton, root, "startButton");
  FindInto(stopButton, root, "stopButton");
  // The default replaces the field's text at each Awake; what is typed afterwards is read when the
  // record starts.
  if (auto* f = sheetName.Get()) f->SetText(DefaultSheetName());
  OnClick(startButton.Get(), [this] { OnClickStartRecord(); });
  OnClick(stopButton.Get(), [this] { OnClickStopRecord(); });
}

void PlayRecordView::OnEnable() { UpdateUI(); }

void PlayRecordView::UpdateUI() {
  const bool active = PlayRecordManager::Instance().IsActive();
  if (auto* f = sheetName.Get()) f->SetInteractable(!active);
  if (auto* b = startButton.Get()) b->SetInteractable(!active);
  if (auto* b = stopButton.Get()) b->SetInteractable(active);
}

// The buttons follow the manager's IsActive rather than the click, so the start button stays
// usable if no record began.
void PlayRecordView::OnClickStartRecord() {
  PlayRecordManager::Instance().StartRecord(sheetName ? sheetName->text() : std::string());
  UpdateUI();
}

void PlayRecordView::OnClickStopRecord() {
  PlayRecordManager::Instance().StopRecord();
  UpdateUI();
}

void PlayRecordView::OnCloned(const engine::CloneMap& map) {
  sheetName = map.MapRef(sheetName);
  startButton = map.MapRef(startButton);
  stopButton = map.MapRef(stopButton);
}

}  // namespace ZarnModule::CheatPad
