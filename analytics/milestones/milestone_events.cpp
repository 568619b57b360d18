/*
 * Turns play time and prices into milestone values that outlast a restart. Each timed class adds a
 * running stopwatch stretch to a total saved in PlayerPrefs: a routine reads the sum every second,
 * and a pause moves the stretch into the saved total. FirstDayPlayTimeEvent and Skan read and
 * write the same first-day total and use the same minutes-to-value curve. Start must run before a
 * milestone event's step, because it creates the stopwatch the step dereferences; Skan does this
 * in its constructor.
 */
#include "analytics/milestones/milestone_events.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/task/routine.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"

namespace ZarnPlatform::AnalyticsBase {

namespace {

using Diagnostics::Debugger;
using engine::PlayerPrefs;
constexpr const char* kSessionTime = "24SessionTime";
constexpr int kMaxConversionValue = 63;
constexpr ANALYTICS_TYPE kMilestoneMask = ANALYTICS_TYPE::QUASK | ANALYTICS_TYPE::FIREBASE | ANALYTICS_TYPE::APPSFLYER;

void SaveFloat(const std::string& key, float value) {
  PlayerPrefs::SetFloat(key, value);
  PlayerPrefs::Save();
}

// Wall-clock hours, not hours of play, so the first day also runs out while the app is closed.
double HoursSinceInstall() { return (foundation::DateTime::Now() - Ombrix::Profile::InstallTime()).TotalSeconds() / 3600; }

std::unique_ptr<engine::Stopwatch> StartedStopwatch() {
  auto sw = std::make_unique<engine::Stopwatch>(engine::World::Current().clock());
  sw->Start();
  return sw;
}

// Calls step at once and then every second while it returns true.
engine::Routine EverySecond(std::function<bool()> step) {
  while (step()) co_yield engine::WaitForSeconds{1};
}

// "24SessionTime" with the running stretch; on pause the total is saved and the stretch restarts.
double FirstDaySeconds(const engine::Stopwatch& sw) { return PlayerPrefs::GetFloat(kSessionTime, 0) + sw.ElapsedSeconds(); }

// The order matters: the sum reads both the saved total and the stopwatch, so the stretch is saved
// before Reset clears it. With 100 s saved and a stretch of 20 s, 120 is stored and the stopwatch
// returns to 0; without the Reset those 20 s would count twice.
void PauseFirstDayClock(engine::Stopwatch& sw, bool paused) {
  if (paused) {
    sw.Stop();
    SaveFloat(kSessionTime, static_cast<float>(FirstDaySeconds(sw)));
    sw.Reset();
  } else {
    sw.Restart();
  }
}

}  // namespace

template <int Threshold>
void PriceMilestone<Threshold>::AddPrice(float price) {
  if (AssertsPositivePrice()) Debugger::Assert(price > 0, "must price > 0f, check coin's unit price");
  // The base class depends on the template parameter, so Key() is only found through this->.
  const std::string key = this->Key() + "_TotalPrice";
  const float total = PlayerPrefs::GetFloat(key, 0) + price;
  SaveFloat(key, total);
  // The cast drops anything below a hundredth: a total of 2.5 sets the value to 250.
  this->SetValue(static_cast<int>(total * 100));
}

// AddPrice is defined in this source file, so other files can link only the thresholds
// instantiated here. A milestone with a new threshold needs its own line.
template class PriceMilestone<500>;
template class PriceMilestone<250>;
template class PriceMilestone<99>;

// --- PlayTimeEvent ----------------------------------------------------------

PlayTimeEvent::~PlayTimeEvent() {
  // Start is what registers the listener, so an event that was never started has nothing to
  // remove.
  if (listening_) Base::ApplicationEventHelper::RemoveListener(this);
}

float PlayTimeEvent::Accumulated() const { return PlayerPrefs::GetFloat(Key() + "_Accumultated", 0); }

void PlayTimeEvent::Start() {
  Base::ApplicationEventHelper::AddListener(this);
  listening_ = true;
  stopwatch_ = StartedStopwatch();
  Core::TaskManager::StartRoutine(EverySecond([this] {
                                    Tick();
                                    return true;
                                  }),
                                  "PlayTimeEvent");
}

void PlayTimeEvent::Tick() {
  const double seconds = Accumulated() + stopwatch_->ElapsedSeconds();
  // The cast comes before the multiplication, which makes the steps of ten: 1500 s / 600 = 2.5,
  // cut to 2, gives 20 minutes.
  SetValue(10 * static_cast<int>(seconds / 600));
}

void PlayTimeEvent::OnApplicationPause(bool paused) {
  // The listener is registered before the stopwatch exists, so a pause may find none.
  if (!stopwatch_) return;
  if (paused) {
    stopwatch_->Stop();
    SaveFloat(Key() + "_Accumultated", static_cast<float>(Accumulated() + stopwatch_->ElapsedSeconds()));
    stopwatch_->Reset();
  } else {
    stopwatch_->Restart();
  }
}

// --- FirstDayPlayTimeEvent --------------------------------------------------

FirstDayPlayTimeEvent::~FirstDayPlayTimeEvent() {
  if (listening_) Base::ApplicationEventHelper::RemoveListener(this);
}

const std::vector<int>& FirstDayPlayTimeEvent::AllowedPostfixes() const {
  // Built once and kept for the whole run, so the returned reference stays valid.
  static const std::vector<int> values = [] {
    std::vector<int> v;
    for (int i = 1; i <= kMaxConversionValue; ++i) v.push_back(i);
    return v;
  }();
  return values;
}

int FirstDayPlayTimeEvent::ConversionValue(int minutes) {
  if (minutes <= 10) return minutes;
  // Above 10 minutes each further value takes about 10% more play, and subtracting 14 joins the
  // curve to the linear part: 11 minutes gives 25 - 14 = 11, 12 and 13 both give 12, and 60 gives
  // 42 - 14 = 28.
  return static_cast<int>(std::log(minutes) / std::log(1.1)) - 14;
}

void FirstDayPlayTimeEvent::Start() {
  Base::ApplicationEventHelper::AddListener(this);
  listening_ = true;
  stopwatch_ = StartedStopwatch();
  Core::TaskManager::StartRoutine(EverySecond([this] { return Check(); }), "FirstDayPlayTimeEvent");
}

bool FirstDayPlayTimeEvent::Check() {
  const double hours = HoursSinceInstall();
  // Returning false ends the routine that calls this step.
  if (hours > 24) {
    Debugger::Verbose(foundation::Format("ConversionValue: {0} : {1}", hours, 24));
    return false;
  }
  const int next = Value() + 1;
  if (next > kMaxConversionValue) return false;
  const int minutes = static_cast<int>(FirstDaySeconds(*stopwatch_) / 60);
  const int value = ConversionValue(minutes);
  // Passes through each value in between instead of jumping: with Value() at 3 and 6 minutes
  // played it sets 4, 5 and 6. When the curve has not moved past the current value, the loop does
  // nothing.
  for (int v = next; v <= std::min(value, kMaxConversionValue); ++v) {
    Debugger::Verbose(foundation::Format("SendConversionValue: {0}, {1}, {2}", v, minutes, value));
    SetValue(v);
  }
  return true;
}

void FirstDayPlayTimeEvent::OnApplicationPause(bool paused) {
  if (stopwatch_) PauseFirstDayClock(*stopwatch_, paused);
}

// --- Skan -------------------------------------------------------------------

Skan::Skan() {
  Debugger::Verbose("ConversionValue: Begin");
  if (!PlayerPrefs::HasKey("ConversionValue")) AnalyticsHelper::LogEvent("AEO_SKAN_0", kMilestoneMask, {1});
  Base::ApplicationEventHelper::AddListener(this);
  stopwatch_ = StartedStopwatch();
  Core::TaskManager::StartRoutine(EverySecond([this] { return Check(); }), "Skan");
}

Skan::~Skan() { Base::ApplicationEventHelper::RemoveListener(this); }

bool Skan::Check() {
  if (HoursSinceInstall() > 24) return false;
  const int value = std::min(FirstDayPlayTimeEvent::ConversionValue(static_cast<int>(FirstDaySeconds(*stopwatch_) / 60)),
                             kMaxConversionValue);
  // The saved number is the next one to send, 1 at first. It is saved after each event, so a
  // restart goes on from there: a saved 4 with a value of 6 sends 4, 5 and 6 and leaves 7.
  for (int n = PlayerPrefs::GetInt("ConversionValue", 1); n <= value; ++n) {
    AnalyticsHelper::LogEvent("AEO_SKAN_" + std::to_string(n), kMilestoneMask, {1});
    PlayerPrefs::SetInt("ConversionValue", n + 1);
    PlayerPrefs::Save();
  }
  return true;
}

void Skan::OnApplicationPause(bool paused) { PauseFirstDayClock(*stopwatch_, paused); }

}  // namespace ZarnPlatform::AnalyticsBase
