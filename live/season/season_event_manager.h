#pragma once
// The season module: the seasons authored in the resource "SeasonEvent/Manager" (JSON), the
// one current season chosen by today's date (or by hand), the scene objects it re-themes
// (found by path through their `SceneObjectDataHolder`, every change backed up for the revert)
// and the sound clips it replaces by name while the theme switch is on.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "foundation/util/date_time.h"

// Clips are named; the two names are filled from them when the season is applied.
struct EventSoundSetting {
  std::string OriginSoundName;
  std::string OriginSound;
  std::string NewSound;
  std::string NewSoundName;
};

namespace engine {
struct SpriteCollection;
}  // namespace engine

class TemplateHolder;

struct ResourceInfo {
  enum EResourceType { OBJECT = 0, SPRITE, SLICED_SPRITE, IMAGE, MATERIAL, SPRITE_TEXT, TEXT, RICH_TEXT };
  int TypeEnum = OBJECT;
  engine::Ref<engine::GameObject> Self;  // bound by path (HandleObjectNoneError)
  bool ActiveSelf = true;
  engine::Vector3 Scale{1, 1, 1};
  std::string ImageTexture;  // MATERIAL: the main texture's name
  int ImageCount = 1;
  std::string SpritePath;  // alternatives "collection/sprite" joined by "*"
  std::vector<engine::Vector3> OffsetList, SizeList;
  std::string Content;
  int MaxChars = 0;
  float FontSize = 1;
};

struct ResourcesHierarchy {
  std::string EventGUID;
  std::string Path;
  std::string Alias;
  std::string ObjectName;
  int Hash = 0;
  int ShouldIgnoreToggle = 0;
  std::string DisplayName = "null";
  std::string Description = "Nothing.";
  ResourceInfo Info;
};

// Marks a scene object that a season changes; found by the object's full path.
class SceneObjectDataHolder : public engine::Component {
 public:
  ResourcesHierarchy Data;
  void DestroySelf();
};

// Scene descriptions' "SceneObjectDataHolder".
void RegisterSeasonTypes();

// One offer of a season. The presentation fields are authored data that no rule reads.
struct StepIAPSetting {
  std::string ItemName, BGSprite_Popup, BGSprite_Store, IconSprite, Title, MainText_Popup, MainText_Store, SubText,
      ChangedReward;
  bool HasPeriod = false;
  std::string StartDate = "0101", EndDate = "1231";  // "MMdd"
  bool ShouldShowPopup = false;
  bool ShouldBuyOnce = true;
};

struct SaleIAPSetting {
  std::string BeforeIAPKey, AfterIAPKey;
  bool HasPeriod = false;
  std::string StartDate = "0101", EndDate = "1231";
};

struct EventInfo {
  enum EContentType { NONE = -1, THEME = 0, CONTENTS, IAP, COUNT };
  enum EPopupCallbackType { FIRST_TIME = 0, ONCE_IN_DAY, ONCE_IN_MONTH, EVERYTIME };
  std::string EventName;
  std::array<bool, 3> ShouldIncludeContent{};
  bool IsStepIAPLinear = false;
  std::vector<StepIAPSetting> StepIAPList, NormalIAPList;
  std::vector<SaleIAPSetting> SaleIAPList;
  std::vector<std::string> EvPopupNameList, EvPopupDateList;  // dates "MMdd/MMdd"
  std::vector<int> EvPopupCallTypeList;                        // EPopupCallbackType
  std::array<bool, 2> IGContentActiveList{};

  void AddContentType(EContentType type);
  void RemoveContentType(EContentType type);
  void ExcludeAllContent() { ShouldIncludeContent.fill(false); }
  bool IsAllContentExcluded() const;
};

struct SeasonEventData {
  std::string name;  // the asset name ("Christmas")
  std::string GUID;
  std::string StartTime = "0101", EndTime = "1231";  // "MMdd"
  bool HasPeriod = false, IsSelected = false, HasChallenge = false;
  EventInfo Info;
  std::vector<ResourcesHierarchy> SceneObjects;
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
  // Every collection a sprite swap may use, by name.
  std::vector<std::shared_ptr<engine::SpriteCollection>> collections;
  // The sound registry's clips as the first Init found them.
  std::vector<engine::AudioClipPtr> originAudioList;
  // The template holders alive now.
  std::vector<engine::Ref<TemplateHolder>> TemplateHolderList;
  // Backups of the current application, in the order of the changes.
  std::vector<ResourcesHierarchy> previousSettings;

  const SeasonEventData* CurrentEvent() const { return current ? &events[*current] : nullptr; }

  static void Init();
  static bool IsEventSeason() { return Instance().current.has_value(); }
  static bool IsToggleOn();
  // A missing season means the current one.
  static void ApplyEvent(const SeasonEventData* season, bool isToggleOn, bool alsoTemplates);
  static void RevertEvent(const SeasonEventData* target, bool shouldResetEvent);
  static void ToggleEvent(bool isOn, bool shouldRefresh);
  void SetResourceByData(const ResourcesHierarchy& resource, bool shouldBackup);
  // Binds each entry to the object whose `SceneObjectDataHolder` sits at its path (the first in
  // root and hierarchy order); entries without one are left unbound.
  static void HandleObjectNoneError(std::vector<ResourcesHierarchy>& list);
  // The names from the root down joined by "/"; empty for none.
  static std::string GetFullNameOfObject(const engine::GameObject* object);
  std::shared_ptr<engine::SpriteCollection> GetSprCollection(const std::string& name) const;
  void SelectByPeriod();
  void SelectByChoice();
  // "MMdd" of the device clock's year at 00:00; read invariant (a culture's own calendar, such
  // as a Buddhist year, would match nothing); none for a text that is no day of that year.
  static std::optional<foundation::DateTime> ChangeMMdd(const std::string& text);
  // The same for a given year.
  static std::optional<foundation::DateTime> MonthDay(int year, const std::string& text);
  // The current season's setting for that clip, while the theme switch is on.
  static const EventSoundSetting* FindSettingWithOriginName(const std::string& name);
  // The current season's first or last moment (the device clock's year, wrapped across New
  // Year against the module's clock); with no season the module's clock.
  foundation::DateTime GetEventPeriod(bool isStart) const;
  // The sound registry's clips into originAudioList, and back.
  void ImportAudio();
  void ExportAudio() const;

  // Offers and pop-ups of the current season; nothing or false while none is current.
  const StepIAPSetting* GetPopupShowIAP() const;
  bool CanUseIAP(const StepIAPSetting* offer) const;
  const StepIAPSetting* GetCurrentStepIAP(int target) const;
  bool IsStepIAPLeft() const { return GetCurrentStepIAP(-1) != nullptr; }
  std::string GetCurrentStepIAPKey(int target) const;
  std::string HasSale(const std::string& key) const;
  // Queues the season's pop-ups that are due, remembering when each was queued.
  void InitPopup();
  // EventName + "_" + pop-up name + "_SHOWN_TIME".
  static std::string PopupShownKey(const std::string& eventName, const std::string& popup);

 private:
  struct Statics {
    std::unique_ptr<SeasonEventManager> asset;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static SeasonEventManager Load();
  void SwapSprite(engine::GameObject& self, const ResourcesHierarchy& resource, ResourcesHierarchy& backup) const;
};

// Plays the current season's replacement of a clip; with no season, the clip itself.
class CustomOmbSoundHelper {
 public:
  static void PlayBGM(const std::string& name, int channel, bool loop, bool useFade);
  static void StopBGM(int channel, bool useFade);
  static void Play(const std::string& name, bool loop = false, float pitch = 1);
  static void SetMaxChannelForClip(const std::string& name, int maxChn);
  // shouldNotChange: the clip's own name, not the season's.
  static void Stop(const std::string& name, bool shouldNotChange = false);
  static bool IsPlaying(const std::string& name, bool shouldNotChange = false);
  // Stops all music at once and starts that clip (substituted) looping, faded in.
  static void RefreshAudio(const std::string& name);
  // The clip's name after the season's substitution.
  static std::string Substitute(const std::string& name);
  // Told each call passed on to OmbSoundHelper (its name and clip); none by default.
  using Observer = std::function<void(const std::string& operation, const std::string& clip)>;
  static Observer& observer() { return S().observer; }

 private:
  struct Statics {
    Observer observer;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static void Tell(const char* operation, const std::string& clip);
};
