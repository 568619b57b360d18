#include "live/season/season_event_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/startup/profile.h"
#include "presentation/services/omb_sound_helper.h"

using engine::PlayerPrefs;
using foundation::DateTime;

namespace {

// A local date of the year at 00:00 from "MMdd"; none when it is no day of that year.
std::optional<DateTime> DayOf(int year, const std::string& mmdd) {
  if (mmdd.size() < 3 || mmdd.size() > 4) return std::nullopt;
  for (char c : mmdd)
    if (c < '0' || c > '9') return std::nullopt;
  return DateTime::FromParts(year, std::stoi(mmdd.substr(0, 2)), std::stoi(mmdd.substr(2)));
}

DateTime EndOfDay(DateTime d) { return d.Date().AddSeconds(86399); }

}  // namespace

// ---- CustomCalendar ----

DateTime CustomCalendar::Now() {
  DateTime now = DateTime::Now();
  if (deltaMonth() != 0) {
    const int months = now.Year() * 12 + (now.Month() - 1) + deltaMonth();
    const int y = months / 12, m = months % 12 + 1;
    // The same day of that month, or its last day when it is shorter.
    for (int day = now.Day(); day >= 28; --day)
      if (auto shifted = DateTime::FromParts(y, m, day, now.Hour(), now.Minute(), now.Second())) {
        now = *shifted;
        break;
      }
  }
  return now.AddDays(deltaDay());
}

void CustomCalendar::AddDays(int n) {
  if (Ombrix::Profile::IsEnableCheat()) deltaDay() += n;
}
void CustomCalendar::AddMonth(int n) {
  if (Ombrix::Profile::IsEnableCheat()) deltaMonth() += n;
}
void CustomCalendar::ResetDay() {
  if (Ombrix::Profile::IsEnableCheat()) deltaDay() = 0;
}
void CustomCalendar::ResetMonth() {
  if (Ombrix::Profile::IsEnableCheat()) deltaMonth() = 0;
}

// ---- SeasonEventManager ----

SeasonEventManager& SeasonEventManager::Instance() {
  auto& s = S();
  if (!s.asset) s.asset = std::make_unique<SeasonEventManager>(Load());
  return *s.asset;
}

SeasonEventManager SeasonEventManager::Load() {
  SeasonEventManager m;
  const auto asset = engine::Resources::Load(kResource);
  if (!asset) {
    engine::Log::Error(std::string("SeasonEventManager: no resource \"") + kResource + "\", no season");
    return m;
  }
  try {
    const auto j = nlohmann::json::parse(asset->text());
    m.CommonBGMName = j.value("CommonBGMName", std::string());
    m.CommonBtnClickName = j.value("CommonBtnClickName", std::string());
    m.CurrentSelection = j.value("CurrentSelection", std::string());
    m.ShouldSelectByPeriod = j.value("ShouldSelectByPeriod", 1);
    for (const auto& e : j.value("events", nlohmann::json::array())) {
      SeasonEventData d;
      d.name = e.value("name", std::string());
      d.GUID = e.value("GUID", std::string());
      d.StartTime = e.value("StartTime", d.StartTime);
      d.EndTime = e.value("EndTime", d.EndTime);
      d.HasPeriod = e.value("HasPeriod", false);
      d.IsSelected = e.value("IsSelected", false);
      d.HasChallenge = e.value("HasChallenge", false);
      d.Info.EventName = e.value("Info", nlohmann::json::object()).value("EventName", std::string());
      for (const auto& snd : e.value("Sounds", nlohmann::json::array()))
        d.Sounds.push_back({snd.value("OriginSound", std::string()), snd.value("NewSound", std::string())});
      m.events.push_back(std::move(d));
    }
  } catch (const std::exception& ex) {
    engine::Log::Error(std::string("SeasonEventManager: \"") + kResource + "\" is unreadable (" + ex.what() + "), no season");
    return SeasonEventManager();
  }
  return m;
}

void SeasonEventManager::Init() {
  auto& m = Instance();
  m.current.reset();
  m.HasBeenApplying = false;
  if (m.ShouldSelectByPeriod == 1) m.SelectByPeriod();
  else m.SelectByChoice();
}

bool SeasonEventManager::IsToggleOn() { return PlayerPrefs::GetInt(kIgnoreKey, 0) == 0; }

void SeasonEventManager::SelectByPeriod() {
  const DateTime now = CustomCalendar::Now();
  const int year = now.Year();
  for (size_t i = 0; i < events.size(); ++i) {
    auto start = DayOf(year, events[i].StartTime);
    auto endDay = DayOf(year, events[i].EndTime);
    if (!start || !endDay) {
      engine::Log::Warning("SeasonEventManager: season \"" + events[i].name + "\" has a date that is no day of " +
                           std::to_string(year));
      continue;
    }
    DateTime end = EndOfDay(*endDay);
    if (*start > end) {  // across New Year
      if (*start <= now) {
        if (auto next = DayOf(year + 1, events[i].EndTime)) end = EndOfDay(*next);
      } else if (auto prev = DayOf(year - 1, events[i].StartTime)) {
        start = prev;
      }
    }
    if (*start <= now && now <= end) {
      current = i;
      return;
    }
  }
}

void SeasonEventManager::SelectByChoice() {
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].GUID == CurrentSelection && events[i].IsSelected) {
      current = i;
      return;
    }
}

void SeasonEventManager::ApplyEvent(const SeasonEventData* season, bool, bool) {
  auto& m = Instance();
  if (season)
    for (size_t i = 0; i < m.events.size(); ++i)
      if (&m.events[i] == season) m.current = i;
  const SeasonEventData* s = m.CurrentEvent();
  if (!s) return;
  PlayerPrefs::SetString(kSeasonKey, s->Info.EventName);
  PlayerPrefs::Save();
  m.HasBeenApplying = true;
}

void SeasonEventManager::RevertEvent(const SeasonEventData*, bool shouldResetEvent) {
  auto& m = Instance();
  if (!m.HasBeenApplying) return;
  m.HasBeenApplying = false;
  PlayerPrefs::DeleteKey(kSeasonKey);
  PlayerPrefs::Save();
  if (shouldResetEvent) m.current.reset();
}

std::optional<DateTime> SeasonEventManager::ChangeMMdd(const std::string& text) {
  return DayOf(DateTime::Now().Year(), text);
}

const EventSoundSetting* SeasonEventManager::FindSettingWithOriginName(const std::string& name) {
  const SeasonEventData* s = Instance().CurrentEvent();
  if (!s || !IsToggleOn()) return nullptr;
  for (const auto& setting : s->Sounds)
    if (setting.OriginSoundName == name) return &setting;
  return nullptr;
}

// ---- CustomOmbSoundHelper ----

std::string CustomOmbSoundHelper::Substitute(const std::string& name) {
  const auto* setting = SeasonEventManager::FindSettingWithOriginName(name);
  return setting ? setting->NewSoundName : name;
}

void CustomOmbSoundHelper::PlayBGM(const std::string& name, int channel, bool loop, bool useFade) {
  OmbSoundHelper::PlayBGM(Substitute(name), channel, loop, useFade);
}
void CustomOmbSoundHelper::StopBGM(int channel, bool useFade) { OmbSoundHelper::StopBGM(channel, useFade); }
void CustomOmbSoundHelper::Play(const std::string& name) { OmbSoundHelper::Play(Substitute(name)); }
