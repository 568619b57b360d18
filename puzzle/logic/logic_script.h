#pragma once
// Plays touch scripts (touch_script.h) on one level headless: a board, the line logic, its hint,
// the touch hub and a camera in the current world; the touches reach the hub as engine input.
// The play tool and the tests share it. Undo acts only while offered; hint lays the lowest
// unmatched colour. Down, drag and up keep the hub's order: a second down before an up, and a
// drag or an up without a down, raise nothing. A cell without a tile (a gap or a block) is
// touched as nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Board;
class Hint;
class Logic;
class Jump;
class TouchPlayer;
namespace engine {
class GameObject;
}

class LogicScript {
 public:
  struct Snapshot {
    std::string token;
    std::vector<std::vector<int>> lines;  // cells of each colour's line, in line order
    int moves = 0;
    bool canUndo = false;
    std::vector<std::string> sounds;  // played since the previous snapshot
    std::vector<std::string> events;  // raised since the previous snapshot
  };

  // Lays level `level` of pack `pack` of the current world's level data and starts the logic.
  // None, with the reason in error, when there is no such level or it cannot be laid.
  static std::unique_ptr<LogicScript> Open(int pack, int level, std::string& error);
  ~LogicScript();
  LogicScript(const LogicScript&) = delete;
  LogicScript& operator=(const LogicScript&) = delete;

  // Whether the token is well formed and its cell or colour lies on this level; else the reason.
  bool Check(const std::string& token, std::string& error) const;
  // Runs one token (Check first); false with the reason when it is refused.
  bool Run(const std::string& token, std::string& error);
  // State after the last token, with the sounds and events since the previous call.
  Snapshot Take(const std::string& token);

  // One stroke per non-empty flow along its solution, a second apart so no stroke is a double
  // tap: "d<first> m<next> ... u w1".
  static std::string SolutionScript(const std::vector<std::vector<std::uint8_t>>& flows, int width);

  static std::string ToJson(const Snapshot& s);
  static std::string ToText(const Snapshot& s);
  static std::string ClearedJson(bool cleared, int moves);

  Logic& logic() { return *logic_; }
  Hint& hint() { return *hint_; }
  Board& board() { return *board_; }
  Jump& undoJump() { return *jump_; }

 private:
  LogicScript() = default;

  engine::GameObject* root_ = nullptr;
  Board* board_ = nullptr;
  Logic* logic_ = nullptr;
  Hint* hint_ = nullptr;
  Jump* jump_ = nullptr;
  std::unique_ptr<TouchPlayer> player_;
  std::vector<std::string> sounds_;  // clips started on channels since the last snapshot
  int soundHook_ = 0;
  std::vector<std::string> events_;
};
