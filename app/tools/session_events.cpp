/*
 * Gathers the state of the events into JSON and finds the buttons that a touch step can press.
 * AddState fills the caller's object: Collection supplies the progress of the three collection
 * events, and the rest is read from the hub, the event page and the current popup. EventRow,
 * Banner and Slot each return the child named "btn" of the item asked for, or null when the screen
 * is not in the right state or nothing matches. They send no touch themselves.
 */
#include "app/tools/session_events.h"

#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/util/date_time.h"
#include "live/events/event_banner.h"
#include "live/events/event_buttons.h"
#include "live/events/event_controller.h"
#include "live/events/event_popup_handler.h"
#include "live/events/event_ui.h"
#include "live/events/xmas_gift.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"
#include "presentation/widgets/paged_scroller.h"

namespace tools::session_events {

namespace {

using nlohmann::json;
using events_ui::R3;

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
std::string TextOf(const engine::TextMesh* t) { return t ? t->text : std::string(); }
std::string SpriteOf(const engine::SpriteRenderer* s) { return s ? s->spriteName : std::string(); }
// Tests activeSelf, unlike Shown, so a gauge that is switched on under a hidden parent still
// reports its size as [x, y].
json Gauge(const engine::SpriteRenderer* g) {
  if (!g || !g->gameObject()->activeSelf()) return nullptr;
  return {R3(g->size.x), R3(g->size.y)};
}

bool HubShown() {
  auto* hub = MainSceneHandler::Instance();
  // Two notions of the current scene must agree: the director's and the hub's own. The hub's own
  // may differ while the director still shows the hub, and then this is false.
  return hub && Scene::CurrentScene() == hub->gameObject() && !Scene::IsSceneChanging() &&
         MainSceneHandler::currentScene() == hub->gameObject();
}

}  // namespace

json Collection() {
  const std::string install = engine::PlayerPrefs::GetString(EventController::kInstallKey);
  json c;
  c["install"] = install.empty() ? json(nullptr) : json(install);
  // Without an install value or any pipe events, the event getters below are not called. The keys
  // are still written as null, so a reader finds the same top-level keys either way.
  if (install.empty() || EventController::pipeEvents().empty()) {
    c["color"] = nullptr;
    for (const char* t : {"pipe", "star", "time"}) c[t] = nullptr;
    return c;
  }
  const int color = EventController::StoredCollectIdx();
  // Index 0 is a valid colour; only a negative index becomes null.
  c["color"] = color >= 0 ? json(color) : json(nullptr);
  for (const char* t : {"pipe", "star", "time"}) {
    json available = json::array(), taken = json::array();
    json nowStep = nullptr;
    // Both arrays get one entry per step, so index i means the same step in each. nowStep keeps
    // the first match: if steps 2 and 3 both qualified, 2 would be reported, and with no match it
    // stays null.
    for (int i = 0; i < EventController::kSteps; ++i) {
      available.push_back(EventController::IsAvailableGift(t, i));
      taken.push_back(EventController::GetRewardReceive(t, i) == 1);
      if (nowStep.is_null() && EventController::IsNowStep(t, i)) nowStep = i;
    }
    const auto step = EventController::GetPartialInfo(t);
    c[t] = {{"on", EventController::IsEventOn(t)},
            {"period", EventController::GetEventTh(t, 0)},
            {"progress", EventController::GetEventStep(t)},
            {"step", {step[0], step[1]}},
            {"nowStep", nowStep},
            {"available", available},
            {"taken", taken},
            {"expire", foundation::FormatInvariant(EventController::GetExpireEventDay(t), foundation::kDateTimeFormat)},
            {"remain", EventController::GetRemainText(t)}};
  }
  return c;
}

namespace {

// A banner not initialised yet (its event off) reports the type of its place.
json BannerState(const EventBanner* b, const char* place) {
  if (!b) return nullptr;
  const auto* icon = b->imgSpr;
  // Without an icon, rotation and scale are 0.0 rather than null, so a scale of 0.0 can mean that
  // there is no icon.
  return {{"type", b->type.empty() ? std::string(place) : b->type},
          {"shown", Shown(b->gameObject())},
          {"bg", SpriteOf(b->imgBg)},
          {"icon", SpriteOf(icon)},
          {"rotation", icon ? R3(icon->transform().localRotationZ) : 0.0},
          {"scale", icon ? R3(icon->transform().localScale.x) : 0.0},
          {"progress", TextOf(b->txtProgress)},
          {"gauge", Gauge(b->gageSpr)},
          {"lock", Shown(b->imgLockObj)}};
}

}  // namespace

void AddState(json& s) {
  s["clock"] = foundation::FormatInvariant(foundation::DateTime::Now(), foundation::kDateTimeFormat);
  s["collection"] = Collection();
  // A flag that was never stored reads as 0.
  s["xmas"] = {{"eve", engine::PlayerPrefs::GetInt(xmas::kEveFlag, 0)}, {"xmas", engine::PlayerPrefs::GetInt(xmas::kXmasFlag, 0)}};
  json banners = json::array();
  if (auto* hub = MainSceneHandler::Instance()) {
    // Names pair with the hub's banners by index, so the order matters: an untyped banner at index
    // 1 reports "time". A missing banner adds a null entry, which keeps the later ones in place,
    // and banners past the third are left out.
    const char* places[] = {"star", "time", "pipe"};
    for (size_t i = 0; i < hub->banners.size() && i < 3; ++i)
      banners.push_back(BannerState(hub->banners[i] ? hub->banners[i]->GetComponent<EventBanner>() : nullptr, places[i]));
  }
  s["banners"] = banners;
  auto* page = EventSceneHandler::Instance();
  json rows = json::array(), at = json::array();
  if (page)
    for (const auto& r : page->btnList) {
      // Skipping happens before either array grows, so rows[i] and at[i] describe the same row.
      // The index can differ from btnList: for A, null, B, row B is reported at 1.
      if (!r) continue;
      const auto p = r->transform().localPosition;
      at.push_back({R3(p.x), R3(p.y), R3(p.z)});
      rows.push_back({{"type", r->eventType},
                      {"title", TextOf(r->txtTitle)},
                      {"content", TextOf(r->txtContent)},
                      {"icon", SpriteOf(r->sprIcon)},
                      {"iconScale", r->sprIcon ? R3(r->sprIcon->transform().localScale.x) : 0.0},
                      {"progress", TextOf(r->txtProgress)},
                      {"gauge", Gauge(r->gageSpr)},
                      {"background", SpriteOf(r->bgOpenSpr)},
                      {"blink", r->activeBlink()},
                      {"badge", Shown(r->restStarsObj) ? json(TextOf(r->txtRestStarCount)) : json(nullptr)},
                      {"coin", Shown(r->coinObj)}});
    }
  // With no page this is an empty array, while eventPage and blinkCount are null; that tells a
  // missing page from a page without rows.
  s["eventRows"] = rows;
  s["eventPage"] = page ? json{{"rows", at}, {"content", R3(page->contentLength)}} : json(nullptr);
  s["blinkCount"] = page ? json(EventButtons::activeBlinkCount()) : json(nullptr);
  // The one current popup is asked for both components, and a key whose component is absent
  // becomes null.
  auto* popup = Scene::CurrentPopup();
  auto* ev = popup ? popup->GetComponent<EventPopupHandler>() : nullptr;
  s["eventPopup"] = ev ? ev->Report() : json(nullptr);
  auto* gift = popup ? popup->GetComponent<XmasGiftPopupHandler>() : nullptr;
  s["xmasPopup"] = gift ? gift->Report() : json(nullptr);
}

engine::GameObject* EventRow(const std::string& type) {
  auto* page = EventSceneHandler::Instance();
  // The page instance existing does not make its rows reachable: the hub must be shown, no popup
  // may be open, and the package index must be 2.
  if (!page || !HubShown() || Scene::CurrentPopup() || MainSceneHandler::currentPackageIndex() != 2) return nullptr;
  auto* row = page->Row(type);
  if (!row) return nullptr;
  // Only direct children are searched, and the first one named "btn" wins.
  for (auto* t : row->gameObject()->transform().children())
    if (t->gameObject()->name() == "btn") return t->gameObject();
  return nullptr;
}

engine::GameObject* Banner(const std::string& type) {
  auto* hub = MainSceneHandler::Instance();
  if (!hub || !HubShown() || Scene::CurrentPopup()) return nullptr;
  // Matches the banner's own type, not the place name that BannerState falls back to, so an
  // untyped banner is not found under its reported name. A match without a "btn" child does not
  // end the search; later banners are still tried.
  for (auto* g : hub->banners)
    if (auto* b = g ? g->GetComponent<EventBanner>() : nullptr; b && b->type == type && Shown(g))
      for (auto* t : g->transform().children())
        if (t->gameObject()->name() == "btn") return t->gameObject();
  return nullptr;
}

engine::GameObject* Slot(int n) {
  auto* popup = Scene::CurrentPopup();
  auto* ev = popup ? popup->GetComponent<EventPopupHandler>() : nullptr;
  // Slots count from 0: with five slots, 4 is the last and 5 gives null. The negative check must
  // precede the cast to size_t, which would turn -1 into a huge index. Unlike EventRow and Banner,
  // this needs a popup to be open.
  if (!ev || n < 0 || n >= static_cast<int>(ev->slotControls.size())) return nullptr;
  for (auto* t : ev->slotControls[static_cast<size_t>(n)]->gameObject()->transform().children())
    if (t->gameObject()->name() == "btn") return t->gameObject();
  return nullptr;
}

}  // namespace tools::session_events
