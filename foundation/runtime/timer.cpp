/*
 * Computes the time left until a local date-time and keeps such moments under string keys.
 * DestTimeString and Parse are the two halves of the stored format and must change together.
 * SetTimer updates the world's cache and then the preferences; GetTimer looks in the cache first
 * and otherwise parses the stored text.
 */
#include "foundation/runtime/timer.h"

#include <chrono>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace ZarnPlatform::Core {

namespace {

using namespace std::chrono;

struct TimerState {
  std::map<std::string, std::shared_ptr<Timer>> cachedTimers;
};

TimerState& S() { return engine::World::Current().Service<TimerState>(); }

engine::Clock::WallTime LocalNow() { return engine::World::Current().clock().LocalNow(); }

}  // namespace

std::string Timer::DestTimeString() const {
  const auto day = floor<days>(destTime);
  const year_month_day ymd{day};
  // Flooring drops the fraction of a second, so a timer read back from the preferences can be up
  // to a second earlier than the one saved.
  const hh_mm_ss hms{floor<seconds>(destTime - day)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<Timer::DateTime> Timer::Parse(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: exactly six conversions means the whole string matched,
  // seven means something follows, and fewer means a field is missing. Values are checked
  // afterwards, so 30 February scans but is refused by ok().
  if (std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return time_point_cast<DateTime::duration>(sys_days{ymd} + hours{h} + minutes{mi} + seconds{s});
}

bool Timer::IsDone() const { return destTime <= LocalNow(); }

foundation::TimeSpan Timer::Span() const {
  // The count is in ticks of 100 nanoseconds: 1.5 seconds left gives 15,000,000.
  return {duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(destTime - LocalNow()).count()};
}

std::string Timer::DisplayByFormat(const std::string& format) const {
  const auto span = Span();
  return foundation::Format(format, span.Hours(), span.Minutes(), span.Seconds());
}

void TimerManager::SetTimer(const std::string& key, Timer::DateTime dest) {
  auto& cached = S().cachedTimers[key];
  // An existing timer is changed in place, so code already holding its pointer sees the new
  // destination.
  if (cached)
    cached->Init(dest);
  else
    cached = std::make_shared<Timer>(dest);
  SaveTimer(key, *cached);
}

void TimerManager::SaveTimer(const std::string& key, const Timer& timer) {
  engine::PlayerPrefs::SetString(key, timer.DestTimeString());
  engine::PlayerPrefs::Save();
}

std::shared_ptr<Timer> TimerManager::GetTimer(const std::string& key) {
  auto& cached = S().cachedTimers;
  if (auto it = cached.find(key); it != cached.end()) return it->second;
  // Each such call builds a separate object, which a later SetTimer does not update.
  return LoadTimer(key);
}

std::shared_ptr<Timer> TimerManager::LoadTimer(const std::string& key) {
  auto when = Timer::Parse(engine::PlayerPrefs::GetString(key, ""));
  if (!when) return nullptr;
  return std::make_shared<Timer>(*when);
}

}  // namespace ZarnPlatform::Core
