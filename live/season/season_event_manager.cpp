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

engine::Vector3 Vec(const nlohmann::json& j, engine::Vector3 fallback) {
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
}

std::vector<engine::Vector3> Vecs(const nlohmann::json& j) {
  std::vector<engine::Vector3> out;
  if (j.is_array())
    for (const auto& v : j) out.push_back(Vec(v, {}));
  return out;
}

ResourcesHierarchy ReadResource(const nlohmann::json& e, const std::string& guid) {
  ResourcesHierarchy r;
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

std::string RandomAlias() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string alias;
  for (int k = 0; k < 10; ++k) alias += kLetters[engine::Random::Range(0, 52)];
  return alias;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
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
      for (const auto& r : e.value("SceneObjects", nlohmann::json::array())) d.SceneObjects.push_back(ReadResource(r, d.GUID));
      for (const auto& snd : e.value("Sounds", nlohmann::json::array()))
        d.Sounds.push_back({snd.value("OriginSound", std::string()), snd.value("NewSound", std::string())});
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

void SeasonEventManager::ApplyEvent(const SeasonEventData* season, bool isToggleOn, bool) {
  auto& m = Instance();
  if (season)
    for (size_t i = 0; i < m.events.size(); ++i)
      if (&m.events[i] == season) m.current = i;
  if (!m.current) return;
  SeasonEventData& s = m.events[*m.current];
  HandleObjectNoneError(s.SceneObjects);
  PlayerPrefs::SetString(kSeasonKey, s.Info.EventName);
  PlayerPrefs::Save();
  m.HasBeenApplying = true;
  m.previousSettings.clear();
  for (const auto& entry : s.SceneObjects)
    if (isToggleOn || entry.ShouldIgnoreToggle != 0) m.SetResourceByData(entry, true);
}

void SeasonEventManager::RevertEvent(const SeasonEventData*, bool shouldResetEvent) {
  auto& m = Instance();
  if (!m.HasBeenApplying) return;
  m.HasBeenApplying = false;
  PlayerPrefs::DeleteKey(kSeasonKey);
  PlayerPrefs::Save();
  const auto backups = std::exchange(m.previousSettings, {});
  for (const auto& backup : backups) m.SetResourceByData(backup, false);
  if (shouldResetEvent) m.current.reset();
}

void SeasonEventManager::ToggleEvent(bool isOn, bool shouldRefresh) {
  RevertEvent(nullptr, false);
  PlayerPrefs::SetInt(kIgnoreKey, isOn ? 0 : 1);
  PlayerPrefs::Save();
  ApplyEvent(nullptr, isOn, isOn);
  if (shouldRefresh) CustomOmbSoundHelper::RefreshAudio(Instance().CommonBGMName);
}

void SeasonEventManager::SetResourceByData(const ResourcesHierarchy& resource, bool shouldBackup) {
  const ResourceInfo& info = resource.Info;
  ResourcesHierarchy backup;
  backup.EventGUID = resource.EventGUID;
  backup.Alias = RandomAlias();
  engine::GameObject* self = info.Self.Get();
  if (!self) return;
  ResourceInfo& b = backup.Info;
  b.Self = self;
  b.ActiveSelf = self->activeSelf();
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
        // The engine's text meshes hold no character limit: the authored one is kept as it is.
        b.Content = text->text;
        b.MaxChars = info.MaxChars;
        b.FontSize = b.Scale.x;
        text->text = info.Content;
        if (auto* kit = dynamic_cast<engine::SpriteKitTextMesh*>(text)) kit->Commit();
        self->transform().localScale = engine::Vector3{1, 1, 1} * info.FontSize;
      }
    } else if (info.TypeEnum == ResourceInfo::SPRITE && info.ImageCount > 0) {
      SwapSprite(*self, resource, backup);
    }
  }
  if (shouldBackup) previousSettings.push_back(std::move(backup));
}

void SeasonEventManager::SwapSprite(engine::GameObject& self, const ResourcesHierarchy& resource,
                                    ResourcesHierarchy& backup) const {
  const ResourceInfo& info = resource.Info;
  const size_t k = info.ImageCount >= 2 ? static_cast<size_t>(engine::Random::Range(0, info.ImageCount)) : 0;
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
  b.SpritePath = onKit ? kit->collection->name + "/" + (kit->CurrentSprite() ? kit->CurrentSprite()->name : std::string())
                       : "/" + renderer->spriteName;
  b.ImageCount = 1;
  b.SizeList = {kit ? kit->scale() : renderer->size};
  b.OffsetList = {engine::Vector3{} - info.OffsetList[k]};
  if (kit && collection) {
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
  std::vector<std::pair<std::string, engine::GameObject*>> holders;
  for (auto* root : engine::World::Current().RootObjects()) {
    std::vector<engine::GameObject*> tree{root};
    for (auto* d : root->Descendants(true)) tree.push_back(d);
    for (auto* go : tree)
      if (go->GetComponent<SceneObjectDataHolder>()) holders.emplace_back(GetFullNameOfObject(go), go);
  }
  if (holders.empty()) return;
  for (auto& entry : list) {
    if (entry.Info.Self) continue;
    for (const auto& [path, go] : holders)
      if (path == entry.Path) {
        entry.Info.Self = go;
        break;
      }
  }
}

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
  engine::ComponentTypes::Register<SceneObjectDataHolder>("SceneObjectDataHolder");
}

void SceneObjectDataHolder::DestroySelf() { gameObject()->world().DestroyImmediate(this); }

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
void CustomOmbSoundHelper::RefreshAudio(const std::string& name) {
  OmbSoundHelper::StopBGMAll(false);
  PlayBGM(name, 0, true, true);
}
