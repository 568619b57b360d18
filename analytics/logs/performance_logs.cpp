/*
 * Numbers the app's starts within a day and sends analytics records for scene movements and
 * start-up time. Initialize has to run before movements are logged, because both movement records
 * read the order number it saves. Enter stores a time and a frame number, which Leave turns into
 * elapsed seconds and a frame rate. The movement counter and the boot flag live in a service of
 * the current world, so the loggers share them.
 */
#include "analytics/logs/performance_logs.h"

#include "analytics/analytics_helper.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/startup/platform.h"
#include "foundation/util/culture_number.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "presentation/director/scene.h"

namespace {

constexpr const char* kDayFormat = "MM/dd/yyyy HH:mm:ss";  // the invariant culture's date-time text

struct MovementState {
  int movements = 0;
  bool bootTimeSent = false;
};
MovementState& S() { return engine::World::Current().Service<MovementState>(); }

double Seconds() { return engine::World::Current().clock().realtimeSinceStartup(); }

std::string CultureTwoDecimals(double value) {
  return foundation::CurrentCultureNumber(foundation::Format("{0:F2}", value));
}

}  // namespace

void PerformanceInfoLogger::Initialize() {
  using engine::PlayerPrefs;
  const foundation::DateTime today = foundation::DateTime::Today();
  const auto saved =
      foundation::ParseExactInvariant(PlayerPrefs::GetString(ConnectionOrderDateKey, ""), kDayFormat);
  // A missing or unreadable date also starts again at 1. With 3 saved yesterday, the next start
  // stores 1 and today's date, and a second start today stores 2 without touching the date.
  if (!saved || saved->Date().ticks < today.ticks) {
    PlayerPrefs::SetInt(ConnectionOrderKey, 1);
    PlayerPrefs::SetString(ConnectionOrderDateKey, foundation::FormatInvariant(today, kDayFormat));
  } else {
    PlayerPrefs::SetInt(ConnectionOrderKey, PlayerPrefs::GetInt(ConnectionOrderKey, 0) + 1);
  }
  PlayerPrefs::Save();
}

int PerformanceInfoLogger::ConnectionOrder() { return engine::PlayerPrefs::GetInt(ConnectionOrderKey, 0); }

PerformanceInfoLogger::PerformanceInfoLogger(std::string where) : where_(std::move(where)) { Enter(); }

void PerformanceInfoLogger::Enter() {
  if (state_ == State::ENTERED) return;
  // Raised only here; Leave reads the counter as it stands.
  const int movement = ++S().movements;
  // The two empty texts hold the places of Leave's seconds and frame rate, so both records have
  // seven values.
  AnalyticsHelper::LogEvent("Performanceinfo", {std::string("movement"), std::to_string(ConnectionOrder()),
                                                std::to_string(movement), std::string("Enter"), where_,
                                                std::string(), std::string()});
  enteredAt_ = Seconds();
  enteredFrame_ = engine::World::Current().clock().frameCount();
  state_ = State::ENTERED;
}

void PerformanceInfoLogger::Leave() {
  if (state_ != State::ENTERED) return;
  const double elapsed = Seconds() - enteredAt_;
  const double frames = engine::World::Current().clock().frameCount() - enteredFrame_;
  // 300 frames in 5 seconds give 60; with no time elapsed the rate is 0 instead of a division by
  // zero.
  const double fps = elapsed > 0 ? frames / elapsed : 0;
  AnalyticsHelper::LogEvent("Performanceinfo", {std::string("movement"), std::to_string(ConnectionOrder()),
                                                std::to_string(S().movements), std::string("Leave"), where_,
                                                CultureTwoDecimals(elapsed), CultureTwoDecimals(fps)});
  state_ = State::LEAVED;
}

void BootTimeLogger::RegisterEvent() {
  if (!Ombrix::Platform::IsTOSAgreed()) return;
  ZarnModule::SceneBase::GameSceneEvent::OnDidEnter().Add({&S(), "BootTimeLogger.OnDidEnter"}, [] {
    // The exchange sets the flag and returns its old value, so only the first scene entry gets
    // past this line.
    if (std::exchange(S().bootTimeSent, true)) return;
    const float boot = static_cast<float>(Seconds());
    // The stand-in's analytics session starts with the process.
    const float session = static_cast<float>(Seconds());
    AnalyticsHelper::LogEvent("BootTime",
                              {foundation::ToInvariantString(boot), foundation::ToInvariantString(session)});
    engine::PlayerPrefs::SetFloat(BootTimeKey, boot);
  });
}
