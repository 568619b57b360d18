/*
 * Themes template copies, counts down to the season's end and hides or lists things according to
 * the season that SeasonEventManager holds as current. The components keep little season state of
 * their own: they ask the manager again on creation, on a click or on each update, and follow when
 * the season changes. TemplateHolder is the one the manager also calls back: it enters itself in
 * the manager's list on Awake, so that ApplyEvent can theme copies that already exist. The
 * developer list drives the manager the other way, by a revert followed by an apply.
 */
#include "live/season/season_components.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/render/sprite_kit.h"
#include "engine/resources/resources.h"
#include "foundation/util/format.h"

using foundation::DateTime;
using foundation::TimeSpan;

namespace {

// The path of `go` below `root` ("" for root itself).
std::string PathBelow(const engine::GameObject* root, const engine::GameObject* go) {
  // Built from the object upwards, so "icon" becomes "frame/icon" once the parent is reached. An
  // object that is not below root yields its path from the top of the scene.
  std::string path;
  for (const auto* g = go; g && g != root; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  return path;
}

}  // namespace

// ---- TemplateHolder ----

void TemplateHolder::Awake() {
  // Registering lets a later ApplyEvent reach this copy; the Apply that follows themes it now, as
  // the season may have been applied before the copy existed.
  SeasonEventManager::Instance().TemplateHolderList.push_back(this);
  Apply();
}

void TemplateHolder::OnDestroy() {
  auto& list = SeasonEventManager::Instance().TemplateHolderList;
  // Dead references are swept out along with this holder, so the list does not grow with destroyed
  // copies.
  std::erase_if(list, [this](const engine::Ref<TemplateHolder>& h) { return h.Get() == this || !h; });
}

void TemplateHolder::OnCloned(const engine::CloneMap& map) {
  // The copied entries still point at the original's parts; without the mapping, theming the copy
  // would change the original. The transform cache holds raw pointers to the original's tree and
  // is dropped for the same reason.
  for (auto& entry : Hierarchy) entry.Info.Self = map.MapRef(entry.Info.Self);
  children_.clear();
}

void TemplateHolder::RefreshChildren() {
  const auto below = gameObject()->Descendants(true);
  // The cache also holds the holder itself, hence the extra one: with four descendants it is
  // current at five entries.
  if (!children_.empty() && children_.size() == below.size() + 1) return;
  children_.clear();
  children_.push_back(&gameObject()->transform());
  for (auto* go : below) children_.push_back(&go->transform());
}

const std::vector<engine::Transform*>& TemplateHolder::Children() {
  RefreshChildren();
  return children_;
}

// Fills in entries that have no object yet, using children_ as it was last built, so
// RefreshChildren has to come first for a new holder. When two parts share a path, the first in
// the cache wins.
void TemplateHolder::Bind() {
  for (auto& entry : Hierarchy) {
    if (entry.Info.Self) continue;
    for (auto* t : children_)
      if (PathBelow(gameObject(), t->gameObject()) == entry.Path) {
        entry.Info.Self = t->gameObject();
        break;
      }
  }
}

void TemplateHolder::Apply() {
  RefreshChildren();
  auto& m = SeasonEventManager::Instance();
  const SeasonEventData* season = m.CurrentEvent();
  if (!season || !SeasonEventManager::IsToggleOn()) return;
  Bind();
  // One template can carry entries of several seasons, so they are filtered by GUID. Passing true
  // records the old look for RevertEvent.
  for (const auto& entry : Hierarchy)
    if (entry.EventGUID == season->GUID) m.SetResourceByData(entry, true);
  if (ApplyCallback) ApplyCallback();
}

void TemplateHolder::ApplyActivationType(bool& isOn) {
  const SeasonEventData* season = SeasonEventManager::Instance().CurrentEvent();
  if (!season) return;
  const bool toggleOn = SeasonEventManager::IsToggleOn();
  bool any = false;
  Bind();
  // The two lists run in parallel by index; entries beyond the shorter one are left as they are.
  for (size_t i = 0; i < Hierarchy.size() && i < ActivationTypeList.size(); ++i) {
    const auto& entry = Hierarchy[i];
    const int type = ActivationTypeList[i];
    if (entry.EventGUID != season->GUID || type == ALWAYS || !(toggleOn || entry.ShouldIgnoreToggle != 0)) continue;
    if (auto* go = entry.Info.Self.Get()) {
      // With isOn true the ODD_STEP entries show and the EVEN_STEP ones hide; isOn then turns
      // false, and the next call does the reverse.
      go->SetActive((type == ODD_STEP && isOn) || (type == EVEN_STEP && !isOn));
      any = true;
    }
  }
  // Flipped after the loop, so that all entries of one call see the same parity.
  if (any) isOn = !isOn;
}

// ---- CustomDDayViewer ----

DateTime CustomDDayViewer::Epoch() { return *DateTime::FromParts(1970, 1, 1); }

std::string CustomDDayViewer::ViewerSetting::DefaultDays(TimeSpan span) { return foundation::Format("{0} Days", span.Days()); }

std::string CustomDDayViewer::ViewerSetting::DefaultLeftTime(TimeSpan span) {
  // Whole hours of the full span, not the hour within a day: 2 days, 3 hours, 4 minutes and 5
  // seconds read "51:04:05".
  const int64_t hours = span.ticks / (TimeSpan::kTicksPerSecond * 3600);
  return foundation::Format("{0:D2}:{1:D2}:{2:D2}", hours, span.Minutes(), span.Seconds());
}

void CustomDDayViewer::OnEnable() { Refresh(); }

void CustomDDayViewer::Update() {
  const TimeSpan elapsed = CustomCalendar::Now() - lastRefresh_;
  // A day count is redrawn a full day after the last refresh, a clock every second.
  const bool due = showsDays_ ? elapsed >= TimeSpan::FromDays(1) : elapsed >= TimeSpan::FromSeconds(1);
  if (due) Refresh();
}

void CustomDDayViewer::Show(const std::string& text) {
  text_ = text;
  if (!label && !richLabel) {
    label = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    if (!label) richLabel = gameObject()->GetComponentInChildren<engine::RichText>(true);
  }
  if (auto* t = label.Get()) t->text = text;
  else if (auto* r = richLabel.Get()) r->text = text;
}

void CustomDDayViewer::Refresh() {
  const SeasonEventData* season = SeasonEventManager::Instance().CurrentEvent();
  if (!season) {
    // Leaves lastRefresh_ alone, so once a refresh is due Update repeats it every frame until a
    // season is current.
    Show("ERR:NULL");
    return;
  }
  const DateTime now = CustomCalendar::Now();
  // The epoch year marks a due date that is not set. The date is worked out once and then kept, as
  // is one set from outside.
  if (DueDate.Year() == 1970) {
    // The end day in the current calendar year, read invariant like every "MMdd" of the module.
    auto last = SeasonEventManager::MonthDay(now.Year(), season->EndTime);
    // A season across New Year that began this year ends in the next one.
    const auto first = SeasonEventManager::MonthDay(now.Year(), season->StartTime);
    // For "1220" to "0105" on 28 December, the start has passed and the end moves to next January.
    // On 2 January the start is still ahead, so this year's 5 January stands.
    if (last && first && *first > *last && *first <= now) last = SeasonEventManager::MonthDay(now.Year() + 1, season->EndTime);
    if (!last) {
      engine::Log::Error("CustomDDayViewer: the season \"" + season->name + "\" ends on no day (\"" + season->EndTime + "\")");
      Show("ERR:NULL");
      return;
    }
    DueDate = last->Date().AddSeconds(86399);
  }
  const TimeSpan span = DueDate - now;
  LeftSeconds = span.TotalSeconds();
  // Less than a second left counts as over. The flag lets the callback run once per expiry and is
  // armed again only when time is left; a viewer first refreshed after the end also runs it once.
  if (LeftSeconds < 1) {
    if (TimerEndCallback && mayRunCallback_) TimerEndCallback();
    mayRunCallback_ = false;
    Show("00:00:00");
    showsDays_ = false;
  } else {
    mayRunCallback_ = true;
    // At the default limit of 72, exactly 72 hours left reads "3 Days" and one minute less reads
    // "71:59:00".
    showsDays_ = span.TotalSeconds() / 3600 >= Setting.DisplayStdHour;
    Show(showsDays_ ? Setting.DaysFormat(span) : Setting.LeftTimeFormat(span));
  }
  lastRefresh_ = now;
}

// ---- ThemeToggleButtonCtrl ----

void ThemeToggleButtonCtrl::Toggle(bool isOn) {
  if (auto* bg = bgSprite.Get()) {
    bg->spriteName = isOn ? "btn_purple" : "btn_grey_l";
    const float s = isOn ? 1.f : 0.9f;
    bg->gameObject()->transform().localScale = {s, s, s};
  }
  if (auto* mark = onOffSprite.Get()) mark->spriteName = isOn ? "on" : "icn_off";
  if (auto* on = onObject.Get()) on->SetActive(isOn);
  if (auto* off = offObject.Get()) off->SetActive(!isOn);
}

// ---- CustomCheatCtrl ----

CustomCheatCtrl::CustomCheatCtrl() {
  // The sender may pass the clicked item or its object. any_cast matches the exact pointer type,
  // so both are tried and other arguments are ignored.
  OnMessage("OnClickTheme", [this](const std::any& arg) {
    if (auto* item = std::any_cast<engine::SpriteKitUIItem*>(&arg)) OnClickTheme((*item)->gameObject());
    else if (auto* go = std::any_cast<engine::GameObject*>(&arg)) OnClickTheme(*go);
  });
}

void CustomCheatCtrl::Start() { CreateRows(); }

void CustomCheatCtrl::CreateRows() {
  engine::GameObject* tmpl = rowTemplate.Get();
  engine::GameObject* parent = rowParent ? rowParent.Get() : gameObject();
  if (!tmpl) {
    engine::Log::Error("CustomCheatCtrl: no row template");
    return;
  }
  const auto& events = SeasonEventManager::Instance().events;
  // One row more than there are seasons: row 0 is "none" and row i stands for events[i - 1], so
  // the row named "2" is the fourth and applies events[2].
  for (size_t i = 0; i <= events.size(); ++i) {
    engine::GameObject* row = engine::Instantiate(tmpl, parent);
    row->SetName(i == 0 ? "none" : std::to_string(i - 1));
    row->SetActive(true);
    row->transform().localPosition = {0, -static_cast<float>(i), -1};
    if (auto* item = row->GetComponent<engine::SpriteKitUIItem>()) {
      item->sendMessageTarget = gameObject();
      item->SendMessageOnClickMethodName = "OnClickTheme";
    }
    if (auto* text = row->GetComponentInChildren<engine::TextMesh>(true)) {
      const std::string& name = i == 0 ? std::string() : events[i - 1].Info.EventName;
      text->text = i == 0 ? "No Event" : name.empty() ? "No Named" : name;
    }
    rows_.push_back(row);
  }
}

void CustomCheatCtrl::OnClickTheme(engine::GameObject* row) {
  if (!row) return;
  const std::string& name = row->name();
  auto& m = SeasonEventManager::Instance();
  const SeasonEventData* season = nullptr;
  if (name != "none") {
    size_t n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name has to be a number; "2x" or "-1" is ignored.
    if (ec != std::errc() || end != name.data() + name.size()) return;
    if (n >= m.events.size()) {
      engine::Log::Error("CustomCheatCtrl: no season " + name);
      return;
    }
    season = &m.events[n];
  }
  // The revert must come first: ApplyEvent clears the backups, and the look from before the old
  // season would be lost. For "none" the work ends here.
  SeasonEventManager::RevertEvent(nullptr, true);
  if (season) {
    SeasonEventManager::ApplyEvent(season, SeasonEventManager::IsToggleOn(), true);
    CustomOmbSoundHelper::RefreshAudio(m.CommonBGMName);
  }
}

void CustomCheatCtrl::Update() {
  if (auto* text = nameText.Get()) {
    const SeasonEventData* s = SeasonEventManager::Instance().CurrentEvent();
    text->text = s ? s->Info.EventName : "No Event";
  }
}

std::vector<std::pair<std::string, std::string>> CustomCheatCtrl::Report() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& r : rows_)
    if (auto* row = r.Get()) {
      auto* text = row->GetComponentInChildren<engine::TextMesh>(true);
      out.emplace_back(row->name(), text ? text->text : std::string());
    }
  return out;
}

// ---- IAPConditionObjectCtrl ----

void IAPConditionObjectCtrl::TakeOffer() {
  auto& m = SeasonEventManager::Instance();
  season_ = m.CurrentEvent();
  offer_ = m.GetPopupShowIAP();
  if (!offer_) gameObject()->SetActive(false);
}

void IAPConditionObjectCtrl::Start() {
  if (SeasonEventManager::IsEventSeason()) TakeOffer();
}

void IAPConditionObjectCtrl::Update() {
  auto& m = SeasonEventManager::Instance();
  const SeasonEventData* now = m.CurrentEvent();
  if (!now) {
    gameObject()->SetActive(false);
    return;
  }
  // The season can be changed by hand while this object lives, so a different pointer means the
  // offer has to be read again.
  if (now != season_) TakeOffer();
  if (!m.CanUseIAP(offer_)) gameObject()->SetActive(false);
}

// ---- SEMSubData, SeasonEventModule ----

std::vector<std::string> SEMSubData::Names(const std::optional<std::vector<ResourceSet>>& list) {
  std::vector<std::string> names;
  if (list)
    for (const auto& set : *list) names.push_back(set.name);
  return names;
}

SeasonEventModule& SeasonEventModule::Instance() {
  auto& s = S();
  // Only the presence of the resource is noted; its content is not parsed.
  if (!s.instance) {
    s.instance = std::make_unique<SeasonEventModule>();
    s.instance->found = engine::Resources::Load(kResource).has_value();
  }
  return *s.instance;
}
