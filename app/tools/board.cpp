// pipepuzzle-tools board print FILE PACK LEVEL [--daily YYYY-MM-DD]: one level of a level data
// file laid out by the game's own board, as text. First the board, top row first: one character
// per cell (a hole's colour as a hex digit, '+' a floor without a hole, '#' a block, '.' a gap),
// each followed by '|' for a wall or art wall on its right edge; between two rows a line with
// '_' under each cell of the upper row whose bottom edge (the lower cell's top) is walled. Then
// the root scale, and one line per tile with its position, hole, the pipe piece it shows with
// its solution line drawn, and its outline pieces; then the blocks. Exit code 2 for bad input.
#include "puzzle/board/board.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "live/daily/daily_puzzle.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/board_transformater.h"
#include "puzzle/board/data_util.h"
#include "puzzle/board/frame.h"
#include "puzzle/board/pipe.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/tile_util.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/play/play_scene_handler.h"

namespace tools {

namespace {

// 64u << 20 is 67,108,864 bytes. It is the size limit Print hands to ReadFile, and an empty result
// from that read ends the run with exit code 2.
constexpr std::size_t kMaxLevelData = 64u << 20;

// %g keeps six significant digits and drops trailing zeros, so 1.0 prints as "1" and a third as
// "0.333333". The longest such text is far shorter than the 32-byte buffer.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0f : v);  // no "-0"
  return buf;
}

std::string Vec(engine::Vector3 v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

// A null object counts as off, so callers can pass optional pieces unchecked. A true result also
// proves the pointer usable, which PipeText and FrameText rely on when they dereference it.
bool On(engine::GameObject* go) { return go && go->activeSelf(); }

std::string PipeText(const Tile& t) {
  const Pipe& p = *t.pipe;
  // go must be non-null, which the On test before each call ensures. The renderer may be null: the
  // name is then empty and two spaces stand before "rot".
  auto shape = [&](const char* kind, engine::GameObject* go, engine::SpriteRenderer* s) {
    return std::string(kind) + " " + (s ? s->spriteName : "") + " rot " +
           Num(go->transform().localRotationZ) + " scale " + Num(go->transform().localScale.x) + "," +
           Num(go->transform().localScale.y);
  };
  std::string out;
  if (On(p.end)) {
    out = shape("end", p.end, p.end_sprite);
    out += On(p.endRingIn) ? " ring in" : "";
    out += On(p.endRingOut) ? " ring out" : "";
  } else if (On(p.straight)) {
    out = shape("straight", p.straight, p.straight_sprite);
  } else if (On(p.bent)) {
    // The four rings are tested independently of one another, so a bent piece may list none or
    // several. Their order in the text is fixed by these lines.
    out = shape("bent", p.bent, p.bent_sprite);
    out += On(p.bentRingIn_from) ? " ring in_from" : "";
    out += On(p.bentRingOut_from) ? " ring out_from" : "";
    out += On(p.bentRingIn_to) ? " ring in_to" : "";
    out += On(p.bentRingOut_to) ? " ring out_to" : "";
  } else {
    out = "none";
  }
  // The box is independent of the shape, so even a tile that says "none" gets a box when it has a
  // collider. Depth is left out.
  if (p.tileCollider) {
    const engine::Vector3 b = p.tileCollider->size;
    out += " box " + Num(b.x) + "x" + Num(b.y);
  }
  return out;
}

std::string FrameText(const Tile& t) {
  const Frame& f = *t.frame;
  std::string out;
  // The order of this list is the order in the output, which keeps the text comparable between
  // runs. A tile with no active piece gives "-", so the column after "frame" is not empty.
  for (auto* go : {f.frameR, f.frameL, f.frameT, f.frameB, f.frameRT, f.frameLT, f.frameLB, f.frameRB,
                   f.frameRTT, f.frameRTR, f.frameRBR, f.frameRBB})
    if (On(go)) out += (out.empty() ? "" : " ") + go->name();
  return out.empty() ? "-" : out;
}

// Cell indexes run x + y * w with y = 0 at the bottom: on a board 5 wide, x 2 and y 3 is cell 17.
// Rows are therefore walked from h - 1 down to 0. A row's text is 2 * w characters, one for the
// cell and one for its right edge.
std::string Grid() {
  const int w = Board::maxX(), h = Board::maxY();
  std::string out;
  // A linear search of the block list, called just for cells where GetTile finds no tile. A tile
  // thus takes precedence over a block at the same index.
  auto blockAt = [](int i) {
    for (Tile* b : Board::blockList())
      if (b->index == i) return true;
    return false;
  };
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const int i = x + y * w;
      Tile* t = TileUtil::GetTile(i);
      char c = '.';
      // The mask keeps the lookup inside the sixteen digits, so a colour index of 17 would print
      // as 1.
      if (t)
        c = t->IsHole() ? "0123456789abcdef"[t->holeColorIdx & 15] : '+';
      else if (blockAt(i))
        c = '#';
      out += c;
      // The flag comes from the cell's own tile. A block or a gap has no tile here and gets a
      // space, which keeps the columns aligned.
      out += t && (t->hasRightWall || t->hasRightArtWall) ? '|' : ' ';
    }
    out += '\n';
    // Row 0 has nothing beneath it. For the others the wall belongs to the lower cell, so its
    // index uses y - 1.
    if (y > 0) {
      std::string walls;
      bool any = false;
      for (int x = 0; x < w; ++x) {
        Tile* below = TileUtil::GetTile(x + (y - 1) * w);
        const bool up = below && (below->hasUpWall || below->hasUpArtWall);
        any = any || up;
        walls += up ? "_ " : "  ";
      }
      // A row pair without walls gets no line between, so a board of height h prints from h to 2h
      // - 1 lines.
      if (any) out += walls + '\n';
    }
  }
  return out;
}

// The level's solution drawn onto the tiles, one line per flow along its full path.
void DrawSolution(const Data::Level& level) {
  const auto flows = DataUtil::GetPlayFlows(level);
  for (size_t k = 0; k < flows.size(); ++k) {
    // An empty flow is skipped without renumbering: k still advances, so the flows after it pass
    // their own index to Set.
    if (flows[k].empty()) continue;
    const auto path = TileUtil::GetFullFlow(flows[k]);
    for (size_t i = 0; i < path.size(); ++i) {
      Tile* t = TileUtil::GetTile(path[i]);
      if (!t) continue;
      // The ends of a path get null neighbours. For the path 3, 4, 9 the calls are tile 3 with
      // (null, 4), tile 4 with (3, 9) and tile 9 with (4, null). A path index without a tile also
      // gives null.
      Tile* prev = i > 0 ? TileUtil::GetTile(path[i - 1]) : nullptr;
      Tile* next = i + 1 < path.size() ? TileUtil::GetTile(path[i + 1]) : nullptr;
      t->Set(prev, next, static_cast<int>(k));
    }
  }
}

// Checks the input first, then sets the static play state, loads the board and builds the whole
// text in memory. Standard output is written once at the end, so a refused level prints just its
// reason on stderr.
int Print(const CLI::App& app, const std::string& file, int packIdx, int levelIdx, const std::string& date) {
  const bool daily = !date.empty();
  const cli::Date day = daily ? cli::ParseDay(date) : cli::Date{};
  const auto read = cli::ReadFile(app, file, kMaxLevelData);
  if (!read) return 2;
  const std::string& bytes = *read;

  engine::World world;
  std::shared_ptr<Data::Root> root;
  try {
    root = Data::DataBuilder::Deserialize<Data::Root>(bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board print: %s: %s\n", file.c_str(), e.what());
    return 2;
  }
  // Null is tested before the size, and the size before the slot, because a list entry can itself
  // be null. Negative indexes are already refused by the option checks in RunBoard, which makes
  // the casts to size_t valid.
  if (!root || packIdx >= static_cast<int>(root->packs.size()) ||
      !root->packs[static_cast<size_t>(packIdx)]) {
    std::fprintf(stderr, "board print: %s has no pack %d (%zu packs)\n", file.c_str(), packIdx,
                 root ? root->packs.size() : 0);
    return 2;
  }
  const auto& pack = *root->packs[static_cast<size_t>(packIdx)];
  if (levelIdx >= static_cast<int>(pack.levels.size()) || !pack.levels[static_cast<size_t>(levelIdx)]) {
    std::fprintf(stderr, "board print: pack %d (%s) has no level %d (%zu levels)\n", packIdx,
                 pack.name.value_or("").c_str(), levelIdx, pack.levels.size());
    return 2;
  }
  auto level = pack.levels[static_cast<size_t>(levelIdx)];

  // The selected level, the play status and the daily date are static state, not arguments of
  // Load. They are set before the board is loaded so that code reading them during layout sees
  // this run's values.
  PlaySceneHandler::packIdx() = packIdx;
  PlaySceneHandler::levelIdx() = levelIdx;
  if (daily) {
    PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;
    DailyPuzzle::year() = day.year;
    DailyPuzzle::month() = day.month;
    DailyPuzzle::day() = day.day;
  }
  world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
  engine::GameObject* tileRoot = world.CreateGameObject("TileRoot");
  Board* board = world.CreateGameObject("Board")->AddComponent<Board>();
  if (!board->Load(tileRoot, level)) {
    std::fprintf(stderr, "board print: pack %d level %d cannot be laid out (%d x %d)\n", packIdx, levelIdx,
                 level->width, level->height);
    return 2;
  }

  std::ostringstream out;
  out << "level " << level->GetKey() << " pack " << packIdx << " level " << levelIdx << " " << level->width
      << "x" << level->height << (level->isArtLevel ? " art" : "")
      << (Board::IsFullFilled() ? " full" : " gaps");
  if (daily) out << " daily " << date << " transform " << BoardTransformater::GetTransformKind();
  out << "\n" << Grid();
  out << "root scale " << Vec(tileRoot->transform().localScale) << "\n";
  // Must come before the tile lines, since PipeText reports what Set has drawn. Grid can run
  // earlier because it reads holes and walls, not pipes.
  DrawSolution(*level);
  for (Tile* t : Board::tileList())
    out << "tile " << t->index << " at " << Vec(t->transform().localPosition) << " hole "
        << (t->IsHole() ? std::to_string(t->holeColorIdx) : "-") << " pipe " << PipeText(*t) << " frame "
        << FrameText(*t) << "\n";
  for (Tile* t : Board::blockList())
    out << "block " << t->index << " at " << Vec(t->transform().localPosition) << "\n";
  std::fputs(out.str().c_str(), stdout);
  // Clear comes after the last use of tileList and blockList, which the loops above read through
  // static accessors.
  board->Clear();
  return 0;
}

}  // namespace

int RunBoard(const Args& args) {
  auto app = cli::Make("board", "A level's board as the game lays it out, as text.");
  app->require_subcommand(1);
  auto* print = app->add_subcommand("print", "the grid, each tile's place, pipe sprite and frame");
  std::string file, date;
  int pack = 0, level = 0;
  print->add_option("FILE", file, "a level data file")->required()->check(cli::RegularFile);
  // The lower bound of 0 here is what Print depends on; it checks just the upper bound against the
  // loaded data. The date option left out stays an empty string, which Print takes as "not daily".
  print->add_option("PACK", pack, "the pack's index")->required()->check(cli::Between(0, INT32_MAX));
  print->add_option("LEVEL", level, "the level's index in the pack")->required()->check(cli::Between(0, INT32_MAX));
  print->add_option("--daily", date, "the daily board of that day")->check(cli::Day);
  if (auto code = cli::Parse(*app, args)) return *code;
  return Print(*print, file, pack, level, date);
}

}  // namespace tools
