/*
 * Plays a level without a screen from short text tokens and reports the state after them. Open
 * builds a small scene with board, logic, hint, camera and touch player, and hooks itself to the
 * logic's events and to sound starts. Run checks a token, then sends it either to the touch player
 * or straight to the operation behind a button, while the hooks collect names. Take copies the
 * lines and counters and drains those names, and ToJson or ToText formats the snapshot.
 */
#include "puzzle/logic/logic_script.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/audio/audio.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/jump.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/hint.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/played_level.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

// The JSON library adds the quotes and escapes special characters; it throws if the text is not
// valid UTF-8.
std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quote(items[i]);
  return out + "]";
}

}  // namespace

std::unique_ptr<LogicScript> LogicScript::Open(int pack, int level, std::string& error) {
  // Level() takes no arguments, so the indices that select the level are set before it is called.
  PlaySceneHandler::packIdx() = pack;
  PlaySceneHandler::levelIdx() = level;
  std::shared_ptr<Data::Level> lv = PlayedLevel::Level();
  if (!lv) {
    error = "no level " + std::to_string(level) + " in pack " + std::to_string(pack);
    return nullptr;
  }

  std::unique_ptr<LogicScript> s(new LogicScript());
  auto& world = engine::World::Current();
  s->root_ = world.CreateGameObject("PlayScene");
  auto* tileRoot = world.CreateGameObject("TileRoot", s->root_);
  s->board_ = world.CreateGameObject("Board", s->root_)->AddComponent<Board>();
  s->logic_ = world.CreateGameObject("Logic", s->root_)->AddComponent<Logic>();
  s->hint_ = world.CreateGameObject("Hint", s->root_)->AddComponent<Hint>();
  s->jump_ = world.CreateGameObject("BtnUndo", s->root_)->AddComponent<Jump>();
  // The finger reaches the tiles through the hub and a camera in front of the board.
  world.CreateGameObject("InputManagerWithStylusPen", s->root_)->AddComponent<InputManagerWithStylusPen>();
  auto* cam = world.CreateGameObject("Main Camera", s->root_);
  cam->transform().localPosition = {0, 0, -10};
  s->player_ = std::make_unique<TouchPlayer>(cam->AddComponent<engine::Camera>());
  auto* instances = world.CreateGameObject("instances", s->root_);

  // On failure the unique_ptr destroys the half-built script, and its destructor removes the scene
  // objects created so far.
  if (!s->board_->Load(tileRoot, lv)) {
    error = "level " + std::to_string(level) + " of pack " + std::to_string(pack) + " cannot be laid";
    return nullptr;
  }
  // The links come before Initialize, which resets the hint only if it is already attached.
  s->hint_->logic = s->logic_;
  s->logic_->hint = s->hint_;
  s->logic_->undoBtnJump = s->jump_;
  s->logic_->instances = instances;
  s->logic_->Initialize();
  s->logic_->StartLogic();

  LogicScript* self = s.get();
  auto record = [self](foundation::Event<>& e, const char* name) {
    // The owner and name pair is the key by which the destructor removes the handler again. The
    // handler captures the script's raw pointer, so it must not outlive the script.
    e.Add({self, name}, [self, name] { self->events_.push_back(name); });
  };
  record(s->logic_->OnDidDown, "OnDidDown");
  record(s->logic_->OnDidDrag, "OnDidDrag");
  record(s->logic_->OnDidUp, "OnDidUp");
  record(s->logic_->OnAllHoleConnectedButNotCleared, "OnAllHoleConnectedButNotCleared");
  s->soundHook_ = engine::Audio::AddHook([self](const engine::ClipRequest& r) {
    if (r.kind == engine::ClipRequest::Kind::Start) self->sounds_.push_back(r.clip);
  });
  return s;
}

// Touch handling and callbacks are detached first, then the board is cleared, and the scene root
// goes last because the logic and board live under it. The world may already be gone at this
// point, so it is looked up with CurrentOrNull.
LogicScript::~LogicScript() {
  if (logic_) {
    logic_->EndLogic();
    logic_->OnDidDown.Remove({this, "OnDidDown"});
    logic_->OnDidDrag.Remove({this, "OnDidDrag"});
    logic_->OnDidUp.Remove({this, "OnDidUp"});
    logic_->OnAllHoleConnectedButNotCleared.Remove({this, "OnAllHoleConnectedButNotCleared"});
  }
  if (board_) board_->Clear();
  if (engine::World::CurrentOrNull() && soundHook_) engine::Audio::RemoveHook(soundHook_);
  if (auto* world = engine::World::CurrentOrNull(); world && root_) world->DestroyImmediate(root_);
}

// Catches unreadable tokens and also values that do not fit the loaded level: on a 5 by 5 board
// the cells run from 0 to 24, so a touch on 25 is refused.
bool LogicScript::Check(const std::string& token, std::string& error) const {
  std::string why;
  const auto t = TouchScript::Parse(token, why);
  if (t) {
    const bool touch = t->kind == TouchToken::Kind::Down || t->kind == TouchToken::Kind::Drag;
    if (t->kind == TouchToken::Kind::HintColour && t->value >= static_cast<int>(logic_->pipeLines.size()))
      why = "no colour " + std::to_string(t->value) + " on this level";
    else if (touch && t->value >= Board::maxX() * Board::maxY())
      why = "cell " + std::to_string(t->value) + " is off the board";
    else
      return true;
  }
  error = "bad token '" + token + "': " + why;
  return false;
}

bool LogicScript::Run(const std::string& token, std::string& error) {
  if (!Check(token, error)) return false;
  std::string why;
  // Check has already parsed this token successfully, so the optional holds a value. A refused
  // token returns before anything is played.
  const TouchToken t = *TouchScript::Parse(token, why);
  // Undo, reset and hints are the buttons' own operations: this headless play has no buttons.
  switch (t.kind) {
    case TouchToken::Kind::Undo:
      // The button is shown only while an undo is offered.
      if (logic_->canUndo) logic_->Undo();
      break;
    case TouchToken::Kind::Reset:
      // The board is initialised first, because ResetPipeLines lays hinted colours again and draws
      // them on its tiles.
      board_->Initialize();
      logic_->ResetPipeLines();
      logic_->StartLogic();
      break;
    case TouchToken::Kind::Hint:
      logic_->UseHint();
      break;
    case TouchToken::Kind::HintColour:
      // Lays the named colour even if it already matches, unlike UseHint, which searches for one.
      // Adding it to hintList makes a later reset lay it again.
      logic_->CompletePipeLine(t.value);
      Hint::ShowMarkers(t.value, true);
      hint_->hintList.push_back(t.value);
      break;
    default:
      player_->Play(t);
  }
  return true;
}

LogicScript::Snapshot LogicScript::Take(const std::string& token) {
  Snapshot s;
  s.token = token;
  for (const auto& line : logic_->pipeLines) {
    auto& cells = s.lines.emplace_back();
    for (const Tile* t : line) cells.push_back(t->index);
  }
  s.moves = Logic::moveCount();
  s.canUndo = logic_->canUndo;
  // Swapping with the new snapshot's empty lists hands over what was collected and leaves nothing
  // behind, so each snapshot reports only what happened since the previous one.
  s.sounds.swap(sounds_);
  s.events.swap(events_);
  return s;
}

// Writes one stroke per flow that is not empty: touch the first cell, drag through the rest,
// release and wait. Paths 0 1 2 and 7 8 become "d0 m1 m2 u w1 d7 m8 u w1".
std::string LogicScript::SolutionScript(const std::vector<std::vector<std::uint8_t>>& flows, int width) {
  std::string out;
  for (const auto& flow : flows) {
    if (flow.empty()) continue;
    const auto path = TileUtil::GetFullFlow(flow, width);
    out += (out.empty() ? "d" : " d") + std::to_string(path[0]);
    for (size_t i = 1; i < path.size(); ++i) out += " m" + std::to_string(path[i]);
    out += " u w1";
  }
  return out;
}

std::string LogicScript::ToJson(const Snapshot& s) {
  std::string lines = "[";
  // Undrawn colours stay as empty lists, so a position in the array is the colour number: {0, 1}
  // and {} give [[0, 1], []].
  for (size_t i = 0; i < s.lines.size(); ++i) {
    lines += i ? ", [" : "[";
    for (size_t j = 0; j < s.lines[i].size(); ++j) lines += (j ? ", " : "") + std::to_string(s.lines[i][j]);
    lines += "]";
  }
  lines += "]";
  return "{\"token\": " + Quote(s.token) + ", \"lines\": " + lines +
         ", \"moves\": " + std::to_string(s.moves) + ", \"canUndo\": " + (s.canUndo ? "true" : "false") +
         ", \"sounds\": " + JsonList(s.sounds) + ", \"events\": " + JsonList(s.events) + "}";
}

std::string LogicScript::ToText(const Snapshot& s) {
  std::ostringstream out;
  out << s.token << ": moves " << s.moves << ", undo " << (s.canUndo ? "yes" : "no") << "\n";
  for (size_t i = 0; i < s.lines.size(); ++i) {
    // Undrawn colours are left out here, which is why each row names its colour.
    if (s.lines[i].empty()) continue;
    out << "  colour " << i << ":";
    for (int c : s.lines[i]) out << " " << c;
    out << "\n";
  }
  if (!s.sounds.empty()) {
    out << "  sounds:";
    for (const auto& x : s.sounds) out << " " << x;
    out << "\n";
  }
  if (!s.events.empty()) {
    out << "  events:";
    for (const auto& x : s.events) out << " " << x;
    out << "\n";
  }
  return out.str();
}

std::string LogicScript::ClearedJson(bool cleared, int moves) {
  return std::string("{\"cleared\": ") + (cleared ? "true" : "false") +
         ", \"moves\": " + std::to_string(moves) + "}";
}
