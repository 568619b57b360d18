#pragma once
// The season module: the seasons authored in the resource "SeasonEvent/Manager" (JSON), the
// one current season chosen by today's date (or by hand), and the sound clips it replaces by
// name while the theme switch is on. Applying records the season's name; its scene-object
// swaps are not part of this build yet.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/util/date_time.h"

struct EventSoundSetting {
  std::string OriginSoundName;
  std::string NewSoundName;
};

struct EventInfo {
  std::string EventName;
};

struct SeasonEventData {
  std::string name;  // the asset name ("Christmas")
  std::string GUID;
  std::string StartTime = "0101", EndTime = "1231";  // "MMdd"
  bool HasPeriod = false, IsSelected = false, HasChallenge = false;
  EventInfo Info;
  std::vector<EventSoundSetting> Sounds;
};

// The module's clock: local time plus developer offsets (months, then days).
class CustomCalendar {
 public:
  static int& deltaDay() { return S().deltaDay; }
  static int& deltaMonth() { return S().deltaMonth; }
  static foundation::DateTime Now();
  // Each only while the developer-cheat flag is on.
  static void AddDays(int n);
  static void AddMonth(int n);
  static void ResetDay();
  static void ResetMonth();

 private:
  struct Statics {
    int deltaDay = 0, deltaMonth = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

class SeasonEventManager {
 public:
  static constexpr const char* kResource = "SeasonEvent/Manager";
  static constexpr const char* kSeasonKey = "Season Event";
  static constexpr const char* kIgnoreKey = "SHOULD_IGNORE_EVENT";

  // The asset, read on first use; an absent or unreadable one is an error line and no season.
  static SeasonEventManager& Instance();

  std::vector<SeasonEventData> events;
  std::string CommonBGMName;
  std::string CommonBtnClickName;
  std::string CurrentSelection;
  int ShouldSelectByPeriod = 1;
  bool HasBeenApplying = false;
  // Index into events; none when no season is current.
  std::optional<size_t> current;

  const SeasonEventData* CurrentEvent() const { return current ? &events[*current] : nullptr; }

  static void Init();
  static bool IsEventSeason() { return Instance().current.has_value(); }
  static bool IsToggleOn();
  // A missing season means the current one.
  static void ApplyEvent(const SeasonEventData* season, bool isToggleOn, bool alsoTemplates);
  static void RevertEvent(const SeasonEventData* target, bool shouldResetEvent);
  void SelectByPeriod();
  void SelectByChoice();
  // "MMdd" of the device clock's year at 00:00; read invariant (a culture's own calendar, such
  // as a Buddhist year, would match nothing); none for a text that is no day of that year.
  static std::optional<foundation::DateTime> ChangeMMdd(const std::string& text);
  // The current season's setting for that clip, while the theme switch is on.
  static const EventSoundSetting* FindSettingWithOriginName(const std::string& name);

 private:
  struct Statics {
    std::unique_ptr<SeasonEventManager> asset;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static SeasonEventManager Load();
};

// Plays the current season's replacement of a clip; with no season, the clip itself.
class CustomOmbSoundHelper {
 public:
  static void PlayBGM(const std::string& name, int channel, bool loop, bool useFade);
  static void StopBGM(int channel, bool useFade);
  static void Play(const std::string& name);
  // The clip's name after the season's substitution.
  static std::string Substitute(const std::string& name);
};
