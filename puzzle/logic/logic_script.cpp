#include "puzzle/logic/logic_script.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/level_data.h"
#include "puzzle/effects/jump.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/hint.h"
#include "puzzle/logic/logic.h"
#include "puzzle/logic/played_level.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The whole of text as a non-negative integer.
std::optional<int> Cell(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

std::optional<double> Seconds(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  for (char ch : text)
    if (!(ch >= '0' && ch <= '9') && ch != '.') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v > 3600)
    return std::nullopt;
  return v;
}

std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quote(items[i]);
  return out + "]";
}

}  // namespace

std::unique_ptr<LogicScript> LogicScript::Open(int pack, int level, std::string& error) {
  PlaySceneHandler::packIdx = pack;
  PlaySceneHandler::levelIdx = level;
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
  auto* instances = world.CreateGameObject("instances", s->root_);

  if (!s->board_->Load(tileRoot, lv)) {
    error = "level " + std::to_string(level) + " of pack " + std::to_string(pack) + " cannot be laid";
    return nullptr;
  }
  s->hint_->logic = s->logic_;
  s->logic_->hint = s->hint_;
  s->logic_->undoBtnJump = s->jump_;
  s->logic_->instances = instances;
  s->logic_->Initialize();
  s->logic_->StartLogic();

  LogicScript* self = s.get();
  auto record = [self](foundation::Event<>& e, const char* name) {
    e.Add({self, name}, [self, name] { self->events_.push_back(name); });
  };
  record(s->logic_->OnDidDown, "OnDidDown");
  record(s->logic_->OnDidDrag, "OnDidDrag");
  record(s->logic_->OnDidUp, "OnDidUp");
  record(s->logic_->OnAllHoleConnectedButNotCleared, "OnAllHoleConnectedButNotCleared");
  s->soundsSeen_ = OmbSoundHelper::PlayedSounds().size();
  return s;
}

LogicScript::~LogicScript() {
  if (logic_) {
    logic_->EndLogic();
    logic_->OnDidDown.Remove({this, "OnDidDown"});
    logic_->OnDidDrag.Remove({this, "OnDidDrag"});
    logic_->OnDidUp.Remove({this, "OnDidUp"});
    logic_->OnAllHoleConnectedButNotCleared.Remove({this, "OnAllHoleConnectedButNotCleared"});
  }
  if (board_) board_->Clear();
  if (auto* world = engine::World::CurrentOrNull(); world && root_) world->DestroyImmediate(root_);
}

std::vector<std::string> LogicScript::Tokenize(const std::string& script) {
  std::vector<std::string> out;
  std::istringstream in(script);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

bool LogicScript::Check(const std::string& token, std::string& error) const {
  auto bad = [&](const std::string& why) {
    error = "bad token '" + token + "': " + why;
    return false;
  };
  if (token == "u" || token == "undo" || token == "reset" || token == "hint") return true;
  if (token.rfind("hint", 0) == 0) {
    auto c = Cell(std::string_view(token).substr(4));
    if (!c) return bad("expected hint<colour>");
    if (*c >= static_cast<int>(logic_->pipeLines.size()))
      return bad("no colour " + std::to_string(*c) + " on this level");
    return true;
  }
  if (token.size() > 1 && (token[0] == 'd' || token[0] == 'm')) {
    auto c = Cell(std::string_view(token).substr(1));
    if (!c) return bad("expected a cell index");
    if (*c >= Board::maxX * Board::maxY) return bad("cell " + std::to_string(*c) + " is off the board");
    return true;
  }
  if (token.size() > 1 && token[0] == 'w') {
    if (!Seconds(std::string_view(token).substr(1))) return bad("expected seconds");
    return true;
  }
  return bad("unknown token");
}

void LogicScript::Touch(int cell) {
  // Blocks and gaps have no tile of the board's list, so the finger is over nothing.
  Logic::SetTileIndexOnMouse(TileUtil::GetTile(cell) ? cell : -1);
}

bool LogicScript::Run(const std::string& token, std::string& error) {
  if (!Check(token, error)) return false;
  if (token == "u") {
    if (held_) {
      held_ = false;
      InputManagerWithStylusPen::onMouseUp();
    }
  } else if (token == "undo") {
    // The button is shown only while an undo is offered.
    if (logic_->canUndo) logic_->Undo();
  } else if (token == "reset") {
    board_->Initialize();
    logic_->ResetPipeLines();
    logic_->StartLogic();
  } else if (token == "hint") {
    logic_->UseHint();
  } else if (token.rfind("hint", 0) == 0) {
    const int c = *Cell(std::string_view(token).substr(4));
    logic_->CompletePipeLine(c);
    Hint::ShowMarkers(c, true);
    hint_->hintList.push_back(c);
  } else if (token[0] == 'd') {
    Touch(*Cell(std::string_view(token).substr(1)));
    if (!held_) {
      held_ = true;
      InputManagerWithStylusPen::onMouseDown();
    }
  } else if (token[0] == 'm') {
    Touch(*Cell(std::string_view(token).substr(1)));
    if (held_) InputManagerWithStylusPen::onMouseDrag();
  } else if (token[0] == 'w') {
    const double s = *Seconds(std::string_view(token).substr(1));
    const int frames = static_cast<int>(std::ceil(s / kFrame - 1e-6));
    for (int i = 0; i < frames; ++i) engine::World::Current().Tick(static_cast<float>(s / frames));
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
  const auto& played = OmbSoundHelper::PlayedSounds();
  for (size_t i = soundsSeen_; i < played.size(); ++i) s.sounds.push_back(played[i].name);
  soundsSeen_ = played.size();
  s.events.swap(events_);
  return s;
}

bool LogicScript::Cleared() const {
  for (const Tile* t : Board::tileList)
    if (!t->IsFloorColored()) return false;
  return true;
}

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
