#include "live/daily/daily_reward.h"

#include <sstream>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "foundation/util/date_time.h"

void DailyReward::KickOff() {
  if (engine::PlayerPrefs::HasKey(StartDateKey)) return;
  engine::PlayerPrefs::SetString(StartDateKey, foundation::FormatInvariant(foundation::DateTime::Today(), foundation::kSlashDateFormat));
  engine::PlayerPrefs::Save();
}

int DailyReward::DayIndex() {
  const auto start = foundation::ParseExactInvariant(engine::PlayerPrefs::GetString(StartDateKey), foundation::kSlashDateFormat);
  if (!start) return -1;
  return static_cast<int>((foundation::DateTime::Today().ticks - start->ticks) / foundation::DateTime::kTicksPerDay);
}

bool DailyReward::IsAvailableReceiveToday() {
  const int day = DayIndex();
  if (day < 0 || day > 6) return false;
  std::stringstream in(engine::PlayerPrefs::GetString(RewardsKey));
  std::string item;
  for (int i = 0; std::getline(in, item, ','); ++i)
    if (i == day) return item != "1";
  return true;
}
