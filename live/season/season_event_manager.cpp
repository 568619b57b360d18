/*
 * Loads the seasons from a resource, picks the current one by date or by choice, and dresses the
 * scene, sounds, offers and pop-ups for it. Instance loads on first use and Init selects;
 * ApplyEvent then finds the scene objects, writes each entry onto its object and keeps what it
 * replaced in previousSettings, which RevertEvent writes back through the same SetResourceByData.
 * An apply clears those backups, so a revert has to come before the next apply. Sound calls pass
 * through CustomOmbSoundHelper, which swaps clip names while the theme switch is on. Periods are
 * "MMdd" texts without a year, so ranges across New Year are resolved against the current time.
 */
#include "live/season/season_event_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_description.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_kit.h"
#include "engine/render/text.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/startup/profile.h"
#include "live/season/season_components.h"
#include "presentation/component_types.h"
#include "presentation/director/scene.h"
#include "presentation/services/omb_sound.h"
#include "presentation/services/omb_sound_helper.h"

using engine::PlayerPrefs;
using foundation::DateTime;

namespace {

// A local date of the year at 00:00 from "MMdd"; none when it is no day of that year.
std::optional<DateTime> DayOf(int year, const std::string& mmdd) {
  // The first two digits are the month and the rest is the day, so "1225" is 25 December and "125"
  // is 5 December. The digit test keeps std::stoi from throwing on letters or accepting a sign;
  // FromParts turns down days such as "0230".
  if (mmdd.size() < 3 || mmdd.size() > 4) return std::nullopt;
  for (char c : mmdd)
    if (c < '0' || c > '9') return std::nullopt;
  return DateTime::FromParts(year, std::stoi(mmdd.substr(0, 2)), std::stoi(mmdd.substr(2)));
}

// 86399 is one second less than a day, which gives 23:59:59.
DateTime EndOfDay(DateTime d) { return d.Date().AddSeconds(86399); }

// Two numbers are enough and leave z at 0; anything shorter, or no array, gives the fallback. An
// element that is not a number throws, which Load catches for the asset.
engine::Vector3 Vec(const nlohmann::json& j, engine::Vector3 fallback) {
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
}

std::vector<engine::Vector3> Vecs(const nlohmann::json& j) {
  std::vector<engine::Vector3> out;
  // An unusable element becomes a zero vector instead of being dropped, so later sizes and offsets
  // keep the index of their sprite alternative.
  if (j.is_array())
    for (const auto& v : j) out.push_back(Vec(v, {}));
  return out;
}

ResourcesHierarchy ReadResource(const nlohmann::json& e, const std::string& guid) {
  ResourcesHierarchy r;
  // An entry may name its own season; otherwise it takes the GUID of the season it is listed
  // under.
  r.EventGUID = e.value("EventGUID", guid);
  r.Path = e.value("Path", std::string());
  r.Alias = e.value("Alias", std::string());
  r.ObjectName = e.value("ObjectName", std::string());
  r.Hash = e.value("Hash", 0);
  r.ShouldIgnoreToggle = e.value("ShouldIgnoreToggle", 0);
  r.DisplayName = e.value("DisplayName", r.DisplayName);
  r.Description = e.value("Description", r.Description);
  const auto info = e.value("Info", nlohmann::json::object());
  ResourceInfo& i = r.Info;
  i.TypeEnum = info.value("TypeEnum", i.TypeEnum);
  i.ActiveSelf = info.value("ActiveSelf", i.ActiveSelf);
  i.Scale = Vec(info.value("Scale", nlohmann::json()), i.Scale);
  i.ImageTexture = info.value("ImageTexture", std::string());
  i.ImageCount = info.value("ImageCount", i.ImageCount);
  i.SpritePath = info.value("SpritePath", std::string());
  i.OffsetList = Vecs(info.value("OffsetList", nlohmann::json()));
  i.SizeList = Vecs(info.value("SizeList", nlohmann::json()));
  i.Content = info.value("Content", std::string());
  i.MaxChars = info.value("MaxChars", i.MaxChars);
  i.FontSize = info.value("FontSize", i.FontSize);
  return r;
}

StepIAPSetting ReadStep(const nlohmann::json& j) {
  StepIAPSetting o;
  // Pairs each text field with its key, so that one loop reads them all and a missing key keeps
  // the field's default. The pointers aim into the local o and must not outlive this call.
  const std::pair<std::string*, const char*> texts[] = {{&o.ItemName, "ItemName"}, {&o.BGSprite_Popup, "BGSprite_Popup"},
                            {&o.BGSprite_Store, "BGSprite_Store"}, {&o.IconSprite, "IconSprite"}, {&o.Title, "Title"},
                            {&o.MainText_Popup, "MainText_Popup"}, {&o.MainText_Store, "MainText_Store"},
                            {&o.SubText, "SubText"}, {&o.ChangedReward, "ChangedReward"}, {&o.StartDate, "StartDate"},
                            {&o.EndDate, "EndDate"}};
  for (const auto& [field, key] : texts) *field = j.value(key, *field);
  o.HasPeriod = j.value("HasPeriod", o.HasPeriod);
  o.ShouldShowPopup = j.value("ShouldShowPopup", o.ShouldShowPopup);
  o.ShouldBuyOnce = j.value("ShouldBuyOnce", o.ShouldBuyOnce);
  return o;
}

SaleIAPSetting ReadSale(const nlohmann::json& j) {
  SaleIAPSetting o;
  o.BeforeIAPKey = j.value("BeforeIAPKey", o.BeforeIAPKey);
  o.AfterIAPKey = j.value("AfterIAPKey", o.AfterIAPKey);
  o.HasPeriod = j.value("HasPeriod", o.HasPeriod);
  o.StartDate = j.value("StartDate", o.StartDate);
  o.EndDate = j.value("EndDate", o.EndDate);
  return o;
}

template <class T, class Read>
std::vector<T> ReadList(const nlohmann::json& j, const char* key, Read read) {
  // A missing key gives an empty list. Order is kept, which the pop-up lists rely on because they
  // are matched by index.
  std::vector<T> out;
  for (const auto& e : j.value(key, nlohmann::json::array())) out.push_back(read(e));
  return out;
}

template <size_t N>
std::array<bool, N> ReadFlags(const nlohmann::json& j, const char* key) {
  // A short list leaves the remaining flags false, and surplus elements are ignored.
  std::array<bool, N> flags{};
  const auto list = j.value(key, nlohmann::json::array());
  for (size_t i = 0; i < N && i < list.size(); ++i) flags[i] = list[i].get<bool>();
  return flags;
}

EventInfo ReadInfo(const nlohmann::json& j) {
  EventInfo info;
  info.EventName = j.value("EventName", std::string());
  info.ShouldIncludeContent = ReadFlags<3>(j, "ShouldIncludeContent");
  info.IsStepIAPLinear = j.value("IsStepIAPLinear", false);
  info.StepIAPList = ReadList<StepIAPSetting>(j, "StepIAPList", ReadStep);
  info.NormalIAPList = ReadList<StepIAPSetting>(j, "NormalIAPList", ReadStep);
  info.SaleIAPList = ReadList<SaleIAPSetting>(j, "SaleIAPList", ReadSale);
  const auto text = [](const nlohmann::json& e) { return e.get<std::string>(); };
  info.EvPopupNameList = ReadList<std::string>(j, "EvPopupNameList", text);
  info.EvPopupDateList = ReadList<std::string>(j, "EvPopupDateList", text);
  info.EvPopupCallTypeList = ReadList<int>(j, "EvPopupCallTypeList", [](const nlohmann::json& e) { return e.get<int>(); });
  info.IGContentActiveList = ReadFlags<2>(j, "IGContentActiveList");
  return info;
}

// A period of "MMdd" days in the device clock's year, the last day to 23:59:59; one that runs
// across New Year is wrapped against `now`. None when a date is no day of that year.
std::optional<std::pair<DateTime, DateTime>> PeriodOf(const std::string& from, const std::string& to, DateTime now) {
  const int year = DateTime::Now().Year();
  auto start = DayOf(year, from);
  auto last = DayOf(year, to);
  if (!start || !last) return std::nullopt;
  DateTime end = EndOfDay(*last);
  // For "1220" to "0105" on 10 December, the start is ahead of now and goes back to last December,
  // while the end stays on 5 January. The period found is the one already over, and now lies
  // outside it.
  if (*start > end) {
    if (*start <= now) {
      // If the day does not exist next year, as with "0229", the end stays before the start and
      // the period contains no moment at all.
      if (auto next = DayOf(year + 1, to)) end = EndOfDay(*next);
    } else if (auto prev = DayOf(year - 1, from)) {
      start = prev;
    }
  }
  return std::pair{*start, end};
}

std::string RandomAlias() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string alias;
  // Every backup draws ten numbers here, so applying a season moves the shared random sequence on.
  for (int k = 0; k < 10; ++k) alias += kLetters[engine::Random::Range(0, 52)];
  return alias;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  // Gives at least one part: an empty text yields one empty part, and "a*" yields "a" and an empty
  // one. Callers test the number or the content of the parts.
  size_t from = 0;
  for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

// ---- CustomCalendar ----

DateTime CustomCalendar::Now() {
  DateTime now = DateTime::Now();
  if (deltaMonth() != 0) {
    // Months are counted from zero in one number so that the year carries over: November plus 3 is
    // 10 + 3 = 13, one year on with remainder 1, which is February.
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
  // Like the three functions below, this does nothing while cheats are disabled, and the caller is
  // not told.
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
  // Callers get a manager without seasons instead of a failure, so later queries simply find no
  // current season.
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
      d.Info = ReadInfo(e.value("Info", nlohmann::json::object()));
      for (const auto& r : e.value("SceneObjects", nlohmann::json::array())) d.SceneObjects.push_back(ReadResource(r, d.GUID));
      for (const auto& snd : e.value("Sounds", nlohmann::json::array())) {
        EventSoundSetting setting;
        setting.OriginSound = snd.value("OriginSound", std::string());
        setting.NewSound = snd.value("NewSound", std::string());
        d.Sounds.push_back(std::move(setting));
      }
      m.events.push_back(std::move(d));
    }
    // {"name", "sprites": [names]}: each sprite a unit quad of the engine's art of that name.
    for (const auto& c : j.value("collections", nlohmann::json::array())) {
      auto collection = std::make_shared<engine::SpriteCollection>();
      collection->name = c.value("name", std::string());
      for (const auto& name : c.value("sprites", nlohmann::json::array()))
        collection->spriteDefinitions.push_back(
            engine::SpriteDefinition::Quad(name.get<std::string>(), {-0.5f, -0.5f}, {0.5f, 0.5f}));
      m.collections.push_back(std::move(collection));
    }
  } catch (const std::exception& ex) {
    engine::Log::Error(std::string("SeasonEventManager: \"") + kResource + "\" is unreadable (" + ex.what() + "), no season");
    // Returns a new manager, not m: seasons read before the error are dropped, so a half-read
    // asset is not used.
    return SeasonEventManager();
  }
  return m;
}

void SeasonEventManager::Init() {
  auto& m = Instance();
  m.current.reset();
  // Cleared without writing the backups back, so a RevertEvent before the next ApplyEvent does
  // nothing. Init only selects; the scene changes in ApplyEvent.
  m.HasBeenApplying = false;
  // Imported just once, so a second Init does not replace the kept list with clips changed since.
  if (m.originAudioList.empty()) m.ImportAudio();
  if (m.ShouldSelectByPeriod == 1) m.SelectByPeriod();
  else m.SelectByChoice();
}

// The stored value means "ignore", so a missing key or 0 is on and 1 is off.
bool SeasonEventManager::IsToggleOn() { return PlayerPrefs::GetInt(kIgnoreKey, 0) == 0; }

void SeasonEventManager::SelectByPeriod() {
  // The shifted calendar is used, so the developer's day and month offsets can bring another
  // season in.
  const DateTime now = CustomCalendar::Now();
  const int year = now.Year();
  for (size_t i = 0; i < events.size(); ++i) {
    auto start = DayOf(year, events[i].StartTime);
    auto endDay = DayOf(year, events[i].EndTime);
    if (!start || !endDay) {
      // A date such as "0229" exists only in leap years; in other years the season is passed over
      // and the search goes on.
      engine::Log::Warning("SeasonEventManager: season \"" + events[i].name + "\" has a date that is no day of " +
                           std::to_string(year));
      continue;
    }
    DateTime end = EndOfDay(*endDay);
    if (*start > end) {  // across New Year
      // For "1220" to "0105", 28 December moves the end to next January and 2 January moves the
      // start to last December. Both days then pass the range test below.
      if (*start <= now) {
        if (auto next = DayOf(year + 1, events[i].EndTime)) end = EndOfDay(*next);
      } else if (auto prev = DayOf(year - 1, events[i].StartTime)) {
        start = prev;
      }
    }
    if (*start <= now && now <= end) {
      // The first match in list order wins, so the order of the asset decides between overlapping
      // seasons.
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

void SeasonEventManager::ApplyEvent(const SeasonEventData* season, bool isToggleOn, bool alsoTemplates) {
  auto& m = Instance();
  // Null keeps the current season, which is how ToggleEvent applies it again. Seasons are matched
  // by address, so a copy of an entry is not recognised and also leaves current as it was.
  if (season)
    for (size_t i = 0; i < m.events.size(); ++i)
      if (&m.events[i] == season) m.current = i;
  if (!m.current) return;
  SeasonEventData& s = m.events[*m.current];
  // Has to come before the entries are applied, because SetResourceByData skips an entry without
  // an object.
  HandleObjectNoneError(s.SceneObjects);
  PlayerPrefs::SetString(kSeasonKey, s.Info.EventName);
  PlayerPrefs::Save();
  m.HasBeenApplying = true;
  // The backups of an earlier apply are lost here. Without a RevertEvent before it, the themed
  // look would be recorded as the original.
  m.previousSettings.clear();
  // With the switch off, entries that ignore it are still applied.
  for (const auto& entry : s.SceneObjects)
    if (isToggleOn || entry.ShouldIgnoreToggle != 0) m.SetResourceByData(entry, true);
  // Lookups compare OriginSoundName, so a season's replacements take effect only after this loop
  // has filled it in.
  for (auto& setting : s.Sounds) {
    setting.OriginSoundName = setting.OriginSound;
    setting.NewSoundName = setting.NewSound;
  }
  // Walks a copy of the list: Apply runs callbacks that may create or destroy holders, and that
  // changes TemplateHolderList during the loop.
  if (alsoTemplates)
    for (const auto& holder : std::vector<engine::Ref<TemplateHolder>>(m.TemplateHolderList))
      if (auto* h = holder.Get()) h->Apply();
}

void SeasonEventManager::RevertEvent(const SeasonEventData*, bool shouldResetEvent) {
  auto& m = Instance();
  if (!m.HasBeenApplying) return;
  m.HasBeenApplying = false;
  PlayerPrefs::DeleteKey(kSeasonKey);
  PlayerPrefs::Save();
  // The list is emptied before the replay, and false keeps the replay from recording backups of
  // its own.
  const auto backups = std::exchange(m.previousSettings, {});
  for (const auto& backup : backups) m.SetResourceByData(backup, false);
  // ToggleEvent passes false because its following ApplyEvent(nullptr) needs the season to stay
  // current.
  if (shouldResetEvent) m.current.reset();
}

void SeasonEventManager::ToggleEvent(bool isOn, bool shouldRefresh) {
  // The order matters: the revert restores the plain look while the backups exist, and the switch
  // is stored before the apply because the holders read it through IsToggleOn. With isOn false the
  // templates are left out.
  RevertEvent(nullptr, false);
  PlayerPrefs::SetInt(kIgnoreKey, isOn ? 0 : 1);
  PlayerPrefs::Save();
  ApplyEvent(nullptr, isOn, isOn);
  // Restarts the music so that the clip name is substituted anew under the changed switch.
  if (shouldRefresh) CustomOmbSoundHelper::RefreshAudio(Instance().CommonBGMName);
}

// Serves both directions: it writes the given state onto the object and builds a backup of the
// same form from what was there. RevertEvent hands such a backup back with shouldBackup false.
void SeasonEventManager::SetResourceByData(const ResourcesHierarchy& resource, bool shouldBackup) {
  const ResourceInfo& info = resource.Info;
  ResourcesHierarchy backup;
  backup.EventGUID = resource.EventGUID;
  backup.Alias = RandomAlias();
  engine::GameObject* self = info.Self.Get();
  // An entry whose object was not found or has been destroyed is skipped and leaves no backup.
  if (!self) return;
  ResourceInfo& b = backup.Info;
  b.Self = self;
  b.ActiveSelf = self->activeSelf();
  // Read before anything is written; the text branch below also takes its old size from this
  // value.
  b.Scale = self->transform().localScale;
  b.TypeEnum = info.TypeEnum;
  backup.ShouldIgnoreToggle = resource.ShouldIgnoreToggle;
  backup.Path = resource.Path;  // for the error lines of the revert
  self->SetActive(info.ActiveSelf);
  if (info.TypeEnum == ResourceInfo::MATERIAL) {
    // The engine draws a renderer's texture by its name.
    if (auto* renderer = self->GetComponent<engine::SpriteRenderer>()) {
      b.ImageTexture = renderer->spriteName;
      renderer->spriteName = info.ImageTexture;
    }
  } else {
    self->transform().localScale = info.Scale;
    if (info.TypeEnum == ResourceInfo::SPRITE_TEXT) {
      if (auto* text = self->GetComponent<engine::TextMesh>()) {
        auto* kit = dynamic_cast<engine::SpriteKitTextMesh*>(text);
        b.Content = text->text;
        b.MaxChars = kit ? kit->maxChars : info.MaxChars;
        // A text's size is its uniform scale: a FontSize of 0.5 sets the scale to 0.5 on all axes,
        // overriding info.Scale. The backup therefore stores the old x scale as its FontSize, and
        // the revert sets it the same way.
        b.FontSize = b.Scale.x;
        text->text = info.Content;
        if (kit) {
          kit->maxChars = info.MaxChars;
          // Comes after both text and maxChars are set, so that the commit covers both.
          kit->Commit();
        }
        self->transform().localScale = engine::Vector3{1, 1, 1} * info.FontSize;
      }
    } else if (info.TypeEnum == ResourceInfo::SPRITE && info.ImageCount > 0) {
      SwapSprite(*self, resource, backup);
    }
  }
  // Kept even when SwapSprite gave up, because the active flag and the scale have already been
  // changed and must be restored.
  if (shouldBackup) previousSettings.push_back(std::move(backup));
}

// Checks everything before it writes, so a failed swap leaves the sprite, its size and its
// position as they were.
void SeasonEventManager::SwapSprite(engine::GameObject& self, const ResourcesHierarchy& resource,
                                    ResourcesHierarchy& backup) const {
  const ResourceInfo& info = resource.Info;
  const size_t k = info.ImageCount >= 2 ? static_cast<size_t>(engine::Random::Range(0, info.ImageCount)) : 0;
  // Alternatives are joined by '*': with "a/x*a/y" and k = 1, the collection is "a" and the sprite
  // "y". The same k picks the size and offset, so all three lists need an element there.
  const auto alternatives = Split(info.SpritePath, '*');
  const std::string path = k < alternatives.size() ? alternatives[k] : std::string();
  const auto slash = path.find('/');
  if (slash == std::string::npos || k >= info.SizeList.size() || k >= info.OffsetList.size()) {
    engine::Log::Error("SeasonEventManager: \"" + resource.Path + "\" has no sprite alternative " + std::to_string(k) +
                       " (\"collection/sprite\" with its size and offset)");
    return;
  }
  const std::string collectionName = path.substr(0, slash), spriteName = path.substr(slash + 1);
  auto* renderer = self.GetComponent<engine::SpriteRenderer>();
  auto* kit = dynamic_cast<engine::SpriteKitSprite*>(renderer);
  // An empty collection name is a plain renderer's own sprite (how a plain renderer is backed up).
  std::shared_ptr<engine::SpriteCollection> collection;
  if (!collectionName.empty() || (kit && kit->collection)) {
    collection = GetSprCollection(collectionName);
    if (!collection) {
      engine::Log::Error("No Collections - " + collectionName);
      return;
    }
  }
  if (!renderer) {
    engine::Log::Error("SeasonEventManager: \"" + resource.Path + "\" has no sprite");
    return;
  }
  ResourceInfo& b = backup.Info;
  const bool onKit = kit && kit->collection;
  // Written in the form this function reads: "collection/sprite", or "/sprite" for a renderer
  // without a collection. With ImageCount 1, the revert takes alternative 0 without a random draw.
  b.SpritePath = onKit ? kit->collection->name + "/" + (kit->CurrentSprite() ? kit->CurrentSprite()->name : std::string())
                       : "/" + renderer->spriteName;
  b.ImageCount = 1;
  b.SizeList = {kit ? kit->scale() : renderer->size};
  // The offset is added to the position, so the backup holds its negative: a move of 0.2 is undone
  // by -0.2. Other moves made in between are kept.
  b.OffsetList = {engine::Vector3{} - info.OffsetList[k]};
  if (kit && collection) {
    // The collection is set first because the sprite name is meant for the new one.
    kit->collection = collection;
    kit->SetSprite(spriteName);
    kit->SetScale(info.SizeList[k]);
  } else {
    renderer->spriteName = spriteName;
    if (kit) kit->SetScale(info.SizeList[k]);
    else renderer->size = info.SizeList[k];
  }
  self.transform().localPosition = self.transform().localPosition + info.OffsetList[k];
}

void SeasonEventManager::HandleObjectNoneError(std::vector<ResourcesHierarchy>& list) {
  // Only objects marked with a SceneObjectDataHolder are candidates, inactive ones included, so an
  // unmarked object is not found even if its path matches.
  std::vector<std::pair<std::string, engine::GameObject*>> holders;
  for (auto* root : engine::World::Current().RootObjects()) {
    std::vector<engine::GameObject*> tree{root};
    for (auto* d : root->Descendants(true)) tree.push_back(d);
    for (auto* go : tree)
      if (go->GetComponent<SceneObjectDataHolder>()) holders.emplace_back(GetFullNameOfObject(go), go);
  }
  if (holders.empty()) return;
  for (auto& entry : list) {
    // Objects found earlier are kept; a reference whose object was destroyed tests empty and is
    // looked up again. Of several objects with one path, the first found is taken.
    if (entry.Info.Self) continue;
    for (const auto& [path, go] : holders)
      if (path == entry.Path) {
        entry.Info.Self = go;
        break;
      }
  }
}

// The path starts at the scene root, as in "root/panel/icon", unlike the paths of a
// TemplateHolder, which start below the holder.
std::string SeasonEventManager::GetFullNameOfObject(const engine::GameObject* object) {
  std::string path;
  for (const auto* g = object; g; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  return path;
}

std::shared_ptr<engine::SpriteCollection> SeasonEventManager::GetSprCollection(const std::string& name) const {
  for (const auto& c : collections)
    if (c && c->name == name) return c;
  return nullptr;
}

void RegisterSeasonTypes() {
  using engine::ComponentTypes;
  using presentation::Refer;
  using nlohmann::json;
  ComponentTypes::Register<SceneObjectDataHolder>("SceneObjectDataHolder");
  // {"Hierarchy": [<resource with "EventGUID">], "ActivationTypeList": [0, 1], "Description"}
  ComponentTypes::Register<TemplateHolder>("TemplateHolder", [](TemplateHolder& c, const json& f) {
    // There is no surrounding season to take a GUID from, so an entry has to name its own to be
    // matched in TemplateHolder::Apply.
    for (const auto& e : f.value("Hierarchy", json::array())) c.Hierarchy.push_back(ReadResource(e, std::string()));
    for (const auto& t : f.value("ActivationTypeList", json::array())) c.ActivationTypeList.push_back(t.get<int>());
    c.SetDescription(f.value("Description", std::string()));
  });
  ComponentTypes::Register<CustomDDayViewer>("CustomDDayViewer", [](CustomDDayViewer& c, const json& f) {
    c.Setting.DisplayStdHour = f.value("DisplayStdHour", c.Setting.DisplayStdHour);
    Refer(c, f, "label", c.label);
  });
  ComponentTypes::Register<ThemeToggleButtonCtrl>("ThemeToggleButtonCtrl", [](ThemeToggleButtonCtrl& c, const json& f) {
    Refer(c, f, "bgSprite", c.bgSprite);
    Refer(c, f, "onOffSprite", c.onOffSprite);
    Refer(c, f, "onObject", c.onObject);
    Refer(c, f, "offObject", c.offObject);
  });
  ComponentTypes::Register<CustomCheatCtrl>("CustomCheatCtrl", [](CustomCheatCtrl& c, const json& f) {
    Refer(c, f, "nameText", c.nameText);
    Refer(c, f, "rowParent", c.rowParent);
    Refer(c, f, "rowTemplate", c.rowTemplate);
  });
  ComponentTypes::Register<IAPConditionObjectCtrl>("IAPConditionObjectCtrl", [](IAPConditionObjectCtrl& c, const json& f) {
    c.key = f.value("key", c.key);
  });
  // {"ResourceList": [{"target", "name", "description"}], "TemplateList": [...]}
  ComponentTypes::Register<SEMSubData>("SEMSubData", [](SEMSubData& c, const json& f) {
    auto read = [&c, &f](const char* key, std::optional<std::vector<SEMSubData::ResourceSet>>& list) {
      // A missing list stays unset, while an empty array gives a list without entries.
      if (!f.contains(key) || !f[key].is_array()) return;
      list.emplace();
      // Two passes: Refer gets a reference into the list, and a later push_back could move the
      // elements and leave it dangling. Collecting the object entries first also keeps both
      // indexes in step when other elements are skipped.
      std::vector<const json*> entries;
      for (const auto& e : f[key])
        if (e.is_object()) entries.push_back(&e);
      for (const json* e : entries)
        list->push_back({nullptr, e->value("name", std::string()), e->value("description", std::string())});
      for (size_t i = 0; i < entries.size(); ++i) Refer(c, *entries[i], "target", (*list)[i].target);
    };
    read("ResourceList", c.ResourceList);
    read("TemplateList", c.TemplateList);
  });
}

void SceneObjectDataHolder::DestroySelf() { gameObject()->world().DestroyImmediate(this); }

std::optional<DateTime> SeasonEventManager::ChangeMMdd(const std::string& text) {
  // Uses the device clock's year, not that of the shifted calendar; MonthDay takes the year from
  // its caller.
  return DayOf(DateTime::Now().Year(), text);
}

std::optional<DateTime> SeasonEventManager::MonthDay(int year, const std::string& text) { return DayOf(year, text); }

const EventSoundSetting* SeasonEventManager::FindSettingWithOriginName(const std::string& name) {
  const SeasonEventData* s = Instance().CurrentEvent();
  // With no season or the switch off there is no replacement, and Substitute then keeps the
  // requested name.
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

void CustomOmbSoundHelper::Tell(const char* operation, const std::string& clip) {
  // The observer is optional and hears of a call before it is made, with the name after
  // substitution.
  if (auto& o = observer()) o(operation, clip);
}

void CustomOmbSoundHelper::PlayBGM(const std::string& name, int channel, bool loop, bool useFade) {
  const std::string clip = Substitute(name);
  Tell("PlayBGM", clip);
  OmbSoundHelper::PlayBGM(clip, channel, loop, useFade);
}
void CustomOmbSoundHelper::StopBGM(int channel, bool useFade) {
  Tell("StopBGM", std::to_string(channel));
  OmbSoundHelper::StopBGM(channel, useFade);
}
void CustomOmbSoundHelper::Play(const std::string& name, bool loop, float pitch) {
  const std::string clip = Substitute(name);
  Tell("Play", clip);
  OmbSoundHelper::Play(clip, loop, pitch);
}
void CustomOmbSoundHelper::SetMaxChannelForClip(const std::string& name, int maxChn) {
  const std::string clip = Substitute(name);
  Tell("SetMaxChannelForClip", clip);
  OmbSoundHelper::SetMaxChannelForClip(clip, maxChn);
}
void CustomOmbSoundHelper::Stop(const std::string& name, bool shouldNotChange) {
  // A caller that already holds the real clip name passes true. Substituting again could miss a
  // clip that was started under another season or switch state.
  const std::string clip = shouldNotChange ? name : Substitute(name);
  Tell("Stop", clip);
  OmbSoundHelper::Stop(clip);
}
bool CustomOmbSoundHelper::IsPlaying(const std::string& name, bool shouldNotChange) {
  const std::string clip = shouldNotChange ? name : Substitute(name);
  Tell("IsPlaying", clip);
  return OmbSoundHelper::IsPlaying(clip);
}
void CustomOmbSoundHelper::RefreshAudio(const std::string& name) {
  Tell("StopBGMAll", "");
  // All channels are stopped without a fade first, so the old clip does not go on under its former
  // name; the new one then fades in, looped, on channel 0.
  OmbSoundHelper::StopBGMAll(false);
  PlayBGM(name, 0, true, true);
}

DateTime SeasonEventManager::GetEventPeriod(bool isStart) const {
  const DateTime now = CustomCalendar::Now();
  const SeasonEventData* s = CurrentEvent();
  if (!s) return now;
  const auto period = PeriodOf(s->StartTime, s->EndTime, now);
  // Without a season or a readable period both ends are now, so a caller cannot tell this case
  // from the result.
  if (!period) return now;
  return isStart ? period->first : period->second;
}

void SeasonEventManager::ImportAudio() { originAudioList = ZarnModule::OmbSound::OmbSound::Instance().audioClips; }

void SeasonEventManager::ExportAudio() const { ZarnModule::OmbSound::OmbSound::Instance().audioClips = originAudioList; }

// ---- EventInfo ----

void EventInfo::AddContentType(EContentType type) {
  // The value is used as an array index, so types outside THEME to COUNT - 1 are ignored.
  if (type >= THEME && type < COUNT) ShouldIncludeContent[type] = true;
}
void EventInfo::RemoveContentType(EContentType type) {
  if (type >= THEME && type < COUNT) ShouldIncludeContent[type] = false;
}
bool EventInfo::IsAllContentExcluded() const {
  return std::none_of(ShouldIncludeContent.begin(), ShouldIncludeContent.end(), [](bool on) { return on; });
}

// ---- Offers and pop-ups ----

const StepIAPSetting* SeasonEventManager::GetPopupShowIAP() const {
  const SeasonEventData* s = CurrentEvent();
  if (!s) return nullptr;
  // The first flagged offer is the featured one. The pointer aims into the season's list and holds
  // only as long as that list is unchanged.
  for (const auto& offer : s->Info.NormalIAPList)
    if (offer.ShouldShowPopup) return &offer;
  return nullptr;
}

bool SeasonEventManager::CanUseIAP(const StepIAPSetting* offer) const {
  if (!CurrentEvent() || !offer) return false;
  // An offer without a period lasts as long as the season. With one, both ends are included, and
  // unreadable dates make the offer unavailable.
  if (!offer->HasPeriod) return true;
  const DateTime now = CustomCalendar::Now();
  const auto period = PeriodOf(offer->StartDate, offer->EndDate, now);
  return period && period->first <= now && now <= period->second;
}

const StepIAPSetting* SeasonEventManager::GetCurrentStepIAP(int target) const {
  const SeasonEventData* s = CurrentEvent();
  if (!s) return nullptr;
  const auto& steps = s->Info.StepIAPList;
  // In a linear season target is a step index from zero: of three steps, 2 gives the last and 3
  // gives null. Otherwise target is ignored and the first step is used.
  if (s->Info.IsStepIAPLinear)
    return target >= 0 && target < static_cast<int>(steps.size()) ? &steps[static_cast<size_t>(target)] : nullptr;
  return steps.empty() ? nullptr : &steps.front();
}

std::string SeasonEventManager::GetCurrentStepIAPKey(int target) const {
  const auto* step = GetCurrentStepIAP(target);
  return step ? step->ItemName : std::string();
}

std::string SeasonEventManager::HasSale(const std::string& key) const {
  const SeasonEventData* s = CurrentEvent();
  if (!s) return {};
  for (const auto& sale : s->Info.SaleIAPList) {
    if (sale.BeforeIAPKey != key) continue;
    if (sale.HasPeriod) {
      const DateTime now = CustomCalendar::Now();
      const auto period = PeriodOf(sale.StartDate, sale.EndDate, now);
      // The first sale for this key decides: outside its period the result is empty, and later
      // entries with the same key are not tried.
      if (!period || now < period->first || period->second < now) return {};
    }
    return sale.AfterIAPKey;
  }
  return {};
}

std::string SeasonEventManager::PopupShownKey(const std::string& eventName, const std::string& popup) {
  // Event "E" and pop-up "P" give "E_P_SHOWN_TIME". Stored times are found by this exact text, so
  // another format would make each pop-up count as not yet shown.
  return eventName + "_" + popup + "_SHOWN_TIME";
}

void SeasonEventManager::InitPopup() {
  const SeasonEventData* s = CurrentEvent();
  if (!s) return;
  const EventInfo& info = s->Info;
  const DateTime now = CustomCalendar::Now();
  for (size_t i = 0; i < info.EvPopupNameList.size(); ++i) {
    const std::string& name = info.EvPopupNameList[i];
    const std::string key = PopupShownKey(info.EventName, name);
    // This pop-up presents the featured offer, so it is held back while that offer is missing or
    // out of its period. A season without normal offers does not hold it back.
    if (name == "NewIAPPopup" && !info.NormalIAPList.empty() && !CanUseIAP(GetPopupShowIAP())) continue;
    const std::string dates = i < info.EvPopupDateList.size() ? info.EvPopupDateList[i] : std::string();
    // "1220/0105" gives two parts; a missing entry gives one empty part and ends in the error
    // below.
    const auto parts = Split(dates, '/');
    const auto first = parts.size() == 2 ? ChangeMMdd(parts[0]) : std::nullopt;
    const auto lastDay = parts.size() == 2 ? ChangeMMdd(parts[1]) : std::nullopt;
    if (!first || !lastDay) {
      engine::Log::Error("SeasonEventManager: the pop-up \"" + name + "\" has no period \"MMdd/MMdd\" (\"" + dates + "\")");
      continue;
    }
    DateTime last = EndOfDay(*lastDay);
    if (*first > last)
      if (auto next = DayOf(lastDay->Year() + 1, parts[1])) last = EndOfDay(*next);
    if (now < *first || last < now) continue;
    const std::string stored = PlayerPrefs::GetString(key, "");
    const bool shown = !stored.empty();
    // A stored text that does not read (another culture wrote it) counts as long ago.
    const auto at = shown ? foundation::Parse(stored, foundation::Culture::Current()) : std::nullopt;
    // For an unreadable text the time runs from the default DateTime, far above 30 days, so the
    // daily and monthly types are due. FIRST_TIME is not, since the text still counts as shown.
    const double elapsedDays = at ? (now - *at).TotalDays() : (now - DateTime{}).TotalDays();
    // A pop-up without a call type is shown once.
    const int type = i < info.EvPopupCallTypeList.size() ? info.EvPopupCallTypeList[i] : EventInfo::FIRST_TIME;
    bool due = false;
    switch (type) {
      case EventInfo::FIRST_TIME: due = !shown; break;
      // A day is 24 hours from the last time, not a new date: after 20:00 today it is due again
      // from 20:00 tomorrow. A month is likewise 30 such days.
      case EventInfo::ONCE_IN_DAY: due = !shown || elapsedDays >= 1; break;
      case EventInfo::ONCE_IN_MONTH: due = !shown || elapsedDays >= 30; break;
      case EventInfo::EVERYTIME: due = true; break;
      default: break;
    }
    if (!due) continue;
    // Stored when the pop-up is queued, not when it is seen, and in calendar time, so day offsets
    // set by a developer also shift these waits.
    PlayerPrefs::SetString(key, now.ToString());
    PlayerPrefs::Save();
    Scene::QueuePopup(name);
  }
}
