#include "devtools/gallery/gallery_walk.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "foundation/data/data_container.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/levels/level_scene_handler.h"
#include "metagame/packs/package_scene_handler.h"
#include "playerdata/records/level_clear.h"
#include "presentation/director/scene.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"

namespace devtools {

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kDoubleTapGap = 0.6;

engine::GameObject* FindShown(engine::GameObject* root, const std::string& name) {
  if (!root || !root->activeInHierarchy()) return nullptr;
  const engine::Vector3 s = root->transform().localScale;
  if (s.x == 0 || s.y == 0) return nullptr;  // hidden by a zero scale
  if (root->name() == name) return root;
  for (auto* t : root->transform().children())
    if (auto* f = FindShown(t->gameObject(), name)) return f;
  return nullptr;
}

// A line's cells from its corner cells, one step at a time.
std::vector<int> FullPath(const Data::Bytes& corners, int width) {
  std::vector<int> path;
  if (corners.empty() || width <= 0) return path;
  path.push_back(corners[0]);
  for (size_t i = 1; i < corners.size(); ++i) {
    const int target = corners[i];
    int cur = path.back();
    const bool sameRow = cur / width == target / width;
    const int step = sameRow ? (target > cur ? 1 : -1) : (target > cur ? width : -width);
    for (int guard = 0; cur != target && guard < 1024; ++guard) path.push_back(cur += step);
  }
  return path;
}

// The board may show a level turned or mirrored: the symmetry of the square (or rectangle) that
// puts every line's two ends on end points of one colour, as a cell map; identity when none fits.
std::function<int(int)> BoardMap(const Data::Level& level) {
  const int w = level.width, h = level.height;
  for (int k = 0; k < 8; ++k) {
    if (k >= 4 && w != h) break;
    auto map = [w, h, k](int cell) {
      const int x = cell % w, y = cell / w;
      int u = x, v = y;
      switch (k) {
        case 1: u = w - 1 - x; break;
        case 2: v = h - 1 - y; break;
        case 3: u = w - 1 - x, v = h - 1 - y; break;
        case 4: u = y, v = x; break;
        case 5: u = w - 1 - y, v = x; break;
        case 6: u = y, v = h - 1 - x; break;
        case 7: u = w - 1 - y, v = h - 1 - x; break;
        default: break;
      }
      return v * w + u;
    };
    bool fits = true;
    for (const Data::Bytes& flow : level.flows) {
      if (flow.empty()) continue;
      const Tile* a = TileUtil::GetTile(map(flow.front()));
      const Tile* b = TileUtil::GetTile(map(flow.back()));
      if (!a || !b || !a->IsHole() || a->holeColorIdx != b->holeColorIdx) fits = false;
    }
    if (fits) return map;
  }
  return [](int cell) { return cell; };
}

// The play scene's camera, or none.
engine::Camera* PlaySceneCamera() {
  for (auto* cam : engine::Camera::allCameras())
    if (auto* parent = cam->gameObject()->parent(); parent && parent->name() == "PlayScene") return cam;
  return nullptr;
}

}  // namespace

void GalleryWalk::Frames(double seconds) {
  const int n = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < n; ++i) {
    world_.Tick(kFrame);
    if (onFrame) onFrame();
  }
}

bool GalleryWalk::WaitFor(const std::function<bool()>& reached, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (reached()) return true;
    world_.Tick(kFrame);
    if (onFrame) onFrame();
  }
  return reached();
}

void GalleryWalk::Fail(const std::string& why) {
  ok_ = false;
  std::fprintf(stderr, "gallery: %s (scene %s, sub-scene %s, pop-up %s)\n", why.c_str(), Scene().c_str(), Sub().c_str(),
               Popup().c_str());
}

void GalleryWalk::Shot(const std::string& screen) { shoot_(screen); }

std::string GalleryWalk::Popup() const { return ::Scene::CurrentPopup() ? ::Scene::CurrentPopup()->name() : ""; }
std::string GalleryWalk::Scene() const { return ::Scene::CurrentScene() ? ::Scene::CurrentScene()->name() : ""; }
std::string GalleryWalk::Sub() const {
  auto* hub = MainSceneHandler::Instance();
  if (!hub || !::Scene::CurrentScene() || ::Scene::CurrentScene() != hub->gameObject()) return "";
  auto* cur = MainSceneHandler::currentScene();
  return !cur || cur == hub->gameObject() ? "MainScene" : cur->name();
}
bool GalleryWalk::AtHub() const { return Scene() == "MainScene" && !::Scene::IsSceneChanging(); }

bool GalleryWalk::TouchAt(engine::GameObject* target, engine::Camera* camera) {
  if (!target || !camera) return false;
  const engine::Vector3 p = camera->WorldToScreenPoint(target->transform().position());
  if (p.x < 0 || p.y < 0 || p.x >= engine::Screen::width() || p.y >= engine::Screen::height()) return false;
  const engine::Vector2 at{p.x, p.y};
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, at)},
                       {engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, at)}});
  Frames(1.2);
  return true;
}

bool GalleryWalk::Tap(const std::string& name) {
  engine::GameObject* member = ::Scene::CurrentPopup() ? ::Scene::CurrentPopup() : ::Scene::CurrentScene();
  if (!member) return false;
  return TouchAt(FindShown(member, name), ::Scene::GetCamera(member));
}

void GalleryWalk::Back() {
  engine::Input::Feed({{engine::InputEvent::KeyAt(engine::KeyCode::Escape, true)},
                       {engine::InputEvent::KeyAt(engine::KeyCode::Escape, false)}});
  Frames(1.2);
}

bool GalleryWalk::ClosePopup() {
  const std::string name = Popup();
  if (name.empty()) return true;
  for (const char* button : {"btn_x", "btn_Close", "btn_close", "btn_Skip", "ResumeBtn", "OKBtn", "NoBtn"})
    if (Popup() == name && Tap(button)) WaitFor([&] { return Popup() != name; }, 2);
  if (Popup() == name) Back();
  WaitFor([&] { return Popup() != name; }, 2);
  return Popup() != name;
}

bool GalleryWalk::PopupFrom(const std::string& button, const std::string& screen) {
  const std::string before = Popup();
  if (!Tap(button)) {
    Fail("no button " + button + " for " + screen);
    return false;
  }
  if (!WaitFor([&] { return !Popup().empty() && Popup() != before; }, 3)) {
    Fail(button + " opened no pop-up");
    return false;
  }
  Frames(1);  // the opening animation ends
  Shot(screen);
  if (!ClosePopup()) Fail("the pop-up " + screen + " does not close");
  return true;
}

bool GalleryWalk::PlayLines(const std::function<void()>& midway) {
  auto root = DataContainer<Data::Root>::Data();
  const int p = PlaySceneHandler::packIdx(), l = PlaySceneHandler::levelIdx();
  engine::Camera* camera = PlaySceneCamera();
  if (!root || !camera || p < 0 || p >= static_cast<int>(root->packs.size()) ||
      l < 0 || l >= static_cast<int>(root->packs[static_cast<size_t>(p)]->levels.size()))
    return false;
  const auto& level = *root->packs[static_cast<size_t>(p)]->levels[static_cast<size_t>(l)];
  TouchPlayer finger(camera);
  const auto map = BoardMap(level);
  for (const Data::Bytes& flow : level.flows) {
    std::vector<int> path = FullPath(flow, level.width);
    for (int& cell : path) cell = map(cell);
    if (path.empty()) continue;
    const size_t end = midway ? std::max<size_t>(1, path.size() / 2) : path.size();
    // Two touch-downs within half a second are a double tap, whose walk lays its own route.
    finger.Play({TouchToken::Kind::Wait, 0, kDoubleTapGap});
    finger.Play({TouchToken::Kind::Down, path[0]});
    // A frame between moves, as a finger takes time from cell to cell.
    for (size_t i = 1; i < end; ++i) {
      finger.Play({TouchToken::Kind::Drag, path[i]});
      finger.Play({TouchToken::Kind::Wait, 0, kFrame});
    }
    if (midway) midway();
    finger.Play({TouchToken::Kind::Up});
    if (midway) return true;
  }
  return true;
}

bool GalleryWalk::TapPack(int num) {
  auto* h = PackageSceneHandler::Instance();
  if (!h || !h->pager || ::Scene::CurrentPopup()) return false;
  const int page = h->pager->pageIndex;
  if (page < 0 || page >= static_cast<int>(h->pageList.size()) || !h->pageList[static_cast<size_t>(page)]) return false;
  auto* p = h->pageList[static_cast<size_t>(page)];
  for (auto* b : p->packList)
    if (b->packageIdx == num) return TouchAt(b->gameObject(), ::Scene::GetCamera(::Scene::CurrentScene()));
  return false;
}

bool GalleryWalk::TapOpenPack() {
  auto* h = PackageSceneHandler::Instance();
  if (!h || !h->pager || ::Scene::CurrentPopup()) return false;
  const int page = h->pager->pageIndex;
  if (page < 0 || page >= static_cast<int>(h->pageList.size()) || !h->pageList[static_cast<size_t>(page)]) return false;
  for (auto* b : h->pageList[static_cast<size_t>(page)]->packList)
    if (b->gameObject()->activeInHierarchy() && !b->IsLocked()) return TapPack(b->packageIdx);
  return false;
}

void GalleryWalk::StageClears(int count) {
  auto root = DataContainer<Data::Root>::Data();
  if (!root || root->packs.size() < 2 || !root->packs[1]) return;
  auto& levels = root->packs[1]->levels;
  for (size_t i = 0; i < levels.size() && static_cast<int>(i) < count; ++i) {
    Data::Level& level = *levels[i];
    if (level.record().isClear) continue;
    records::ApplyClear(level, static_cast<int32_t>(level.flows.size()));
    level.SaveContext(false);
  }
  world_.prefs().Save();
}

// Time attack opens after 50 clears: its packs, and the first one's level list.
bool GalleryWalk::RunTimeAttack() {
  if (!ReachHub()) return false;
  if (!Tap("btn_TimeAttackBtn") || !WaitFor([&] { return Sub() == "PackageScene" && !::Scene::IsSceneChanging(); }, 5)) {
    Fail("the Time button opens no time-attack packs after 50 clears");
    return false;
  }
  Frames(1);
  ShootPopups();
  Shot("packs-time-open");
  if (!TapOpenPack() || !WaitForLevelList()) {
    Fail("no time-attack pack opens its level list");
    return false;
  }
  Frames(0.5);
  Shot("levels-timeattack");
  return ok_;
}

bool GalleryWalk::TapLevel(int num) {
  auto* h = LevelSceneHandler::Instance();
  if (!h || ::Scene::CurrentPopup()) return false;
  for (auto* page : h->pageList)
    for (auto* b : page->levelList)
      if (b->level && b->level->num == num && !b->IsLocked())
        return TouchAt(b->gameObject(), ::Scene::GetCamera(::Scene::CurrentScene()));
  return false;
}

bool GalleryWalk::Arrow(bool right) {
  engine::GameObject* a = nullptr;
  if (Sub() == "PackageScene" && PackageSceneHandler::Instance())
    a = right ? PackageSceneHandler::Instance()->arrowRight : PackageSceneHandler::Instance()->arrowLeft;
  else if (Sub() == "LevelScene" && LevelSceneHandler::Instance())
    a = right ? LevelSceneHandler::Instance()->arrowRight : LevelSceneHandler::Instance()->arrowLeft;
  return a && a->activeInHierarchy() && TouchAt(a, ::Scene::GetCamera(::Scene::CurrentScene()));
}

void GalleryWalk::ShootPopups() {
  for (int guard = 0; guard < 8 && !Popup().empty(); ++guard) {
    const std::string name = Popup();
    Frames(1);
    if (shotPopups_.insert(name).second) Shot("popup-" + name);
    if (!ClosePopup()) {
      Fail("the pop-up " + name + " does not close");
      return;
    }
    Frames(0.5);
  }
}

bool GalleryWalk::WaitForLevelList() {
  return WaitFor([&] { return Sub() == "LevelScene" && !::Scene::IsSceneChanging() && Popup().empty(); }, 4);
}

int GalleryWalk::ClearLevels(int count, bool shoot) {
  int cleared = 0;
  for (int k = 0; k < count; ++k) {
    auto* h = LevelSceneHandler::Instance();
    if (!h || !h->pack || Sub() != "LevelScene") break;
    const int next = h->pack->LastClearedLevelIdx() + 1;
    if (next >= static_cast<int>(h->pack->levels.size())) break;
    if (!TapLevel(next) || !WaitFor([&] { return Scene() == "PlayScene" && !::Scene::IsSceneChanging(); }, 5)) {
      Fail("level " + std::to_string(next + 1) + " does not open");
      break;
    }
    Frames(0.5);
    if (shoot) {
      Shot("play-before");
      PlayLines([&] { Shot("play-during"); });
      Frames(0.3);
      // The pause panel: the Setting button opens it and closes it again.
      if (Tap("Setting")) {
        Shot("play-paused");
        Tap("Setting");
      } else {
        Fail("no Setting button in the play scene");
      }
      // The play scene's pop-ups: the store from Hint (too few coins), the gift box from "+5".
      PopupFrom("Hint", "play-store");
      ShootPopups();
      PopupFrom("Reward", "play-giftbox");
      ShootPopups();
    }
    PlayLines();
    if (!WaitFor([&] { return Popup() == "ClearPopup"; }, 6)) {
      Fail("level " + std::to_string(next + 1) + " shows no clear pop-up");
      break;
    }
    // Event gains fly their banners over the pop-up with its buttons hidden: the picture is of
    // the pop-up at rest, its buttons back and every banner gone.
    WaitFor([&] {
      auto* popup = ::Scene::CurrentPopup();
      if (!FindShown(popup, "btns")) return false;
      for (const char* b : {"banner_star", "banner_time", "banner_pipe"})
        if (FindShown(popup, b)) return false;
      return true;
    }, 8);
    Frames(1.0);
    if (shoot) Shot("play-clear");
    ++cleared;
    // Home to the level list from the clear pop-up, as a player does with the back key.
    ClosePopup();
    WaitFor([&] { return Scene() != "PlayScene" || !Popup().empty(); }, 2);
    if (Scene() == "PlayScene" && Popup().empty()) Back();
    WaitFor([&] { return Sub() == "LevelScene" || !Popup().empty(); }, 4);
    ShootPopups();
    if (!WaitForLevelList()) {
      Fail("the level list does not come back after level " + std::to_string(next + 1));
      break;
    }
    shoot = false;
  }
  return cleared;
}

// Both boards of the tutorial, which ends on the pack list; back home from there and to the
// packs again through Play.
void GalleryWalk::PlayTutorial() {
  for (int board = 0; board < 2 && Scene() == "PlayScene"; ++board) {
    const int level = PlaySceneHandler::levelIdx();
    PlayLines();
    WaitFor([&] { return Scene() != "PlayScene" || PlaySceneHandler::levelIdx() != level; }, 4);
    Frames(1);
  }
  if (!WaitFor([&] { return Sub() == "PackageScene" && !::Scene::IsSceneChanging(); }, 5)) {
    Fail("the tutorial does not end on the pack list");
    return;
  }
  Frames(1);
  Shot("packs-after-tutorial");
  Back();
  if (!WaitFor([&] { return AtHub() && Sub() == "MainScene"; }, 4)) {
    Fail("back from the pack list does not lead home");
    return;
  }
  Frames(1);
  ShootPopups();
  if (!Tap("btn_Play") || !WaitFor([&] { return Sub() == "PackageScene" && !::Scene::IsSceneChanging(); }, 5)) {
    Fail("Play opens no pack list after the tutorial");
    return;
  }
  Frames(1);
  Shot("packs-again");
}

// The cloud sync pop-ups from the settings' Data Sync: the account pop-up, the sign-in through
// its social button and what the sync then opens, answered as a player agrees; Data Sync again,
// signed in, asks before it signs out.
void GalleryWalk::SyncPopups() {
  auto settings = [&] { return Tap("btn_Setting") && WaitFor([&] { return Popup() == "SettingPopup"; }, 3); };
  if (!settings() || !Tap("DataSyncBtn") || !WaitFor([&] { return Popup() == "DataSyncPopup"; }, 3)) {
    Fail("the settings' Data Sync opens no account pop-up");
    return;
  }
  Frames(1);
  Shot("sync-account");
  if (!Tap("btnFacebook")) {
    Fail("the account pop-up shows no sign-in button");
    return;
  }
  // Each pop-up the sign-in opens, drawn once and answered yes, until the account pop-up is back.
  for (int guard = 0; guard < 8; ++guard) {
    WaitFor([&] { return Popup() != "DataSyncPopup" && !Popup().empty(); }, 2);
    const std::string name = Popup();
    if (name.empty() || name == "DataSyncPopup" || name == "SettingPopup") break;
    // The account pop-up closes on a sign-in; what it opens is drawn and answered.
    Frames(1);
    if (shotPopups_.insert(name).second) Shot("sync-" + name);
    for (const char* button : {"btnPossitive", "btnLocal", "btnConfirm", "btnOK", "btnFacebook"})
      if (Popup() == name && Tap(button)) WaitFor([&] { return Popup() != name; }, 2);
    if (Popup() == name && !ClosePopup()) {
      Fail("the pop-up " + name + " does not close");
      return;
    }
  }
  if (Popup() == "DataSyncPopup") ClosePopup();
  if (Popup() == "SettingPopup") ClosePopup();
  Frames(0.5);
  if (!settings() || !Tap("DataSyncBtn") || !WaitFor([&] { return Popup() == "DataSyncResultPopup"; }, 3)) {
    Fail("signed in, Data Sync does not ask before signing out");
    return;
  }
  Frames(1);
  Shot("sync-signout");
  // Sign out, and the notice that it is done; the store is signed out again for the rest.
  if (!Tap("btnNegative") || !WaitFor([&] { return Popup() == "DataSyncResultPopup" && FindShown(::Scene::CurrentPopup(), "btnPossitive") && !FindShown(::Scene::CurrentPopup(), "btnNegative"); }, 3)) {
    Fail("Sign out shows no notice");
    return;
  }
  Frames(1);
  Shot("sync-signed-out");
  if (Tap("btnPossitive")) WaitFor([&] { return Popup() != "DataSyncResultPopup"; }, 2);
  if (Popup() == "DataSyncResultPopup") Fail("the sign-out notice does not close");
  if (Popup() == "SettingPopup") ClosePopup();
  ShootPopups();
}

bool GalleryWalk::ReachHub() {
  if (!WaitFor([&] { return AtHub(); }, 20)) {
    Fail("the hub is not reached in 20 s");
    return false;
  }
  Frames(1);
  ShootPopups();
  return true;
}

bool GalleryWalk::Run() {
  if (!ReachHub()) return false;
  Shot("hub-home");
  if (Tap("tab0_btn")) Shot("hub-store");
  if (Tap("tab2_btn")) Shot("hub-events");
  Tap("tab1_btn");
  PopupFrom("btn_Setting", "settings");
  SyncPopups();
  // The coins' "+" leads to the store: a page of the hub here, a pop-up over other screens.
  if (Tap("btn_Shop")) {
    ShootPopups();
    Tap("tab1_btn");
  }
  // A first session offers the tutorial: its first board, then back, which leads to the packs
  // (the settings start the tutorial again later, played to its end).
  if (Tap("btn_Tutorial") && WaitFor([&] { return Scene() == "PlayScene" && !::Scene::IsSceneChanging(); }, 5)) {
    Frames(1.5);
    Shot("play-tutorial-first");
    const int level = PlaySceneHandler::levelIdx();
    PlayLines();
    WaitFor([&] { return PlaySceneHandler::levelIdx() != level; }, 4);
    Frames(1);
    Back();
    if (WaitFor([&] { return Sub() == "PackageScene" && !::Scene::IsSceneChanging(); }, 5)) {
      Frames(1);
      Shot("packs-from-tutorial");
    } else {
      Fail("back from the tutorial does not lead to the packs");
    }
  } else {
    Fail("the first session offers no tutorial");
  }
  Frames(1);
  ShootPopups();
  if (Sub() != "PackageScene") Tap("btn_Play");
  if (!WaitFor([&] { return Sub() == "PackageScene" && !::Scene::IsSceneChanging(); }, 5)) Fail("Play opens no pack list");
  Frames(2);
  Shot("packs");
  if (TapPack(2)) ShootPopups();  // locked until 30 levels are cleared
  for (const char* page : {"packs-bonus", "packs-premium", "packs-time"})
    if (Arrow(true)) Shot(page);
  if (TapPack(5)) ShootPopups();  // a pack on sale
  while (Arrow(false)) {
  }
  if (TapPack(1) && WaitForLevelList()) {
    Frames(0.5);
    Shot("levels");
    if (ClearLevels(1, true) > 0) Shot("levels-cleared");
  } else {
    Fail("the first pack opens no level list");
  }
  // Home, and the tutorial from the settings.
  for (int tries = 0; tries < 4 && !(AtHub() && Sub() == "MainScene"); ++tries) {
    if (!Popup().empty()) ShootPopups();
    else Back();
    WaitFor([&] { return !::Scene::IsSceneChanging(); }, 3);
  }
  Frames(1);
  ShootPopups();
  // The daily puzzle and time attack, both locked on a fresh store: their notices.
  PopupFrom("btn_DailyPuzzleBtn", "daily-locked");
  PopupFrom("btn_TimeAttackBtn", "timeattack-locked");
  if (Tap("btn_Setting") && WaitFor([&] { return Popup() == "SettingPopup"; }, 3) && Tap("TutoBtn") &&
      WaitFor([&] { return Scene() == "PlayScene" && !::Scene::IsSceneChanging(); }, 5)) {
    Frames(1.5);
    Shot("play-tutorial");
    PlayTutorial();
  } else {
    Fail("the settings start no tutorial");
  }
  return ok_;
}

}  // namespace devtools
