/*
 * Reports the daily puzzle as JSON and plays it by touch, so that a step goes through the same
 * input as a finger. RunStep reads the words and hands them to TouchDay or Solve. Both check the
 * scene first and return false without touching anything if it is not ready, which RunStep passes
 * on as `ignored`. TouchDay only feeds its touch and leaves the ticking to others, while Solve
 * advances the world itself between strokes.
 */
#include "app/tools/session_daily.h"

#include <charconv>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "live/daily/daily_puzzle_button.h"
#include "live/daily/daily_puzzle_scene.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"
#include "puzzle/board/tile.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/touch_script.h"

namespace tools::session_daily {

namespace {

using nlohmann::json;

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

DailyPuzzleSceneHandler* ShownDaily() {
  // The handler existing is not enough: its object must be the current scene with no change under
  // way, so callers get null during a transition.
  auto* scene = Scene::CurrentScene();
  auto* h = DailyPuzzleSceneHandler::Instance();
  return h && scene == h->gameObject() && !Scene::IsSceneChanging() ? h : nullptr;
}

json Button(const DailyPuzzleButton* b) {
  if (!b) return nullptr;
  return {{"active", Shown(b->gameObject())},
          {"locked", b->IsLocked()},
          {"badge", Shown(b->restStars) && b->restStarLabel ? json(b->restStarLabel->text) : json(nullptr)}};
}

// A touch down and up on the object, through engine input, when it is on the screen.
bool TouchObject(engine::GameObject* target, engine::Camera* cam) {
  if (!target || !cam) return false;
  const engine::Vector3 p = cam->WorldToScreenPoint(target->transform().position());
  // The upper bounds are exclusive: on a screen 1080 wide, x = 1079.5 passes and 1080 is refused.
  // Nothing is fed for a point outside.
  if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height()) return false;
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, {p.x, p.y})},
                       {engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, {p.x, p.y})}});
  return true;
}

bool TouchDay(int day) {
  auto* h = ShownDaily();
  // Days count from 1 and the list from 0: with 30 entries, day 30 reads index 29 and day 31 is
  // refused before the lookup.
  if (!h || !h->calendar || day < 1 || day > static_cast<int>(h->calendar->dayList.size())) return false;
  auto* cell = h->calendar->dayList[static_cast<size_t>(day - 1)];
  return Shown(cell->gameObject()) && TouchObject(cell->gameObject(), Scene::GetCamera(h->gameObject()));
}

// Every colour's line of the shown level, one stroke each, along the board's own flows.
bool Solve() {
  auto* scene = Scene::CurrentScene();
  if (!scene || scene->name() != "PlayScene" || Scene::IsSceneChanging() || Scene::CurrentPopup()) return false;
  engine::Camera* cam = Scene::GetCamera(scene);
  if (!cam) return false;
  TouchPlayer finger(cam);
  for (const auto& flow : Logic::PlayedFlows()) {
    if (flow.empty()) continue;
    const auto tiles = Logic::PathTiles(flow);
    if (tiles.empty()) continue;
    finger.Play({TouchToken::Kind::Down, tiles.front()->index});
    // Down has already covered tile 0, so a path of four tiles gives one Down, three Drags and one
    // Up.
    for (size_t i = 1; i < tiles.size(); ++i) finger.Play({TouchToken::Kind::Drag, tiles[i]->index});
    finger.Play({TouchToken::Kind::Up});
    // The line settles before the next stroke, as a finger lifts and moves on.
    for (int i = 0; i < 30; ++i) engine::World::Current().Tick(1.0f / 60);
  }
  // True means the strokes were played, even if there were no flows; whether the level is complete
  // is not checked here.
  return true;
}

}  // namespace

json DailyState() {
  auto* h = ShownDaily();
  return h ? h->Report() : json(nullptr);
}

json DailyButtons(bool atHubMain) {
  auto* hub = MainSceneHandler::Instance();
  if (!atHubMain || !hub) return nullptr;
  return {{"daily", Button(hub->dailyPuzzleBtn)}, {"timeAttack", Button(hub->timeAttackBtn)}};
}

bool RunStep(const std::vector<std::string>& w, bool& ok, bool& ignored, std::string& why) {
  ok = true;
  if (w.size() == 2 && w[0] == "day") {
    int day = 0;
    auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), day);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 without an error
    // and only the end check rejects it. "-3" parses, then TouchDay's range check makes it
    // ignored.
    if (ec != std::errc() || end != w[1].data() + w[1].size()) {
      ok = false;
      why = "day takes a day of the month, not '" + w[1] + "'";
      return true;
    }
    ignored = !TouchDay(day);
    return true;
  }
  if (w.size() == 1 && w[0] == "solve") {
    ignored = !Solve();
    return true;
  }
  // A "day" without a number also ends here, with `ignored` and `why` left as the caller had them.
  return false;
}

bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error) {
  return engine::render::SavePng(world, path, engine::Screen::width(), engine::Screen::height(), error);
}

}  // namespace tools::session_daily
