#pragma once
// Frame clock of the world. Manual clocks (tests) move only when told: Tick(dt) advances every
// time base by dt, AdvanceRealTime(s) lets real time pass inside a frame. Real clocks read the
// steady clock for real time and the system clock for wall time.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  using WallTime = std::chrono::system_clock::time_point;

  explicit Clock(bool manual = true);

  bool IsManual() const { return manual_; }

  int frameCount() const { return frameCount_; }
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Seconds since the clock was made; monotonic.
  double realtimeSinceStartup() const;
  void AdvanceRealTime(double seconds);

  // Wall time. Local = UTC + the zone offset (a setting).
  WallTime UtcNow() const;
  WallTime LocalNow() const { return UtcNow() + std::chrono::minutes(utcOffsetMinutes_); }
  void SetUtcNow(WallTime t);
  int utcOffsetMinutes() const { return utcOffsetMinutes_; }
  void SetUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }

  // Called once per frame by World::Tick.
  void BeginFrame(float dt);

 private:
  bool manual_;
  int frameCount_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double manualReal_ = 0;
  WallTime manualWall_;
  std::chrono::steady_clock::time_point start_;
  int utcOffsetMinutes_ = 0;
};

// Measures elapsed real time of a clock; Pause/Resume keep what was measured.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : clock_(&clock) {}
  void Start();
  void Stop();
  void Reset();
  void Restart();
  bool IsRunning() const { return running_; }
  double ElapsedSeconds() const;

 private:
  const Clock* clock_;
  bool running_ = false;
  double startedAt_ = 0, accumulated_ = 0;
};

}  // namespace engine
