#pragma once
// The level data records (namespace Data), filled by DataBuilder from the resource
// "Data.Root[.<postfix>].bin" and shared by reference through DataContainer<Data::Root>.
//
// Conventions every consumer relies on:
// - Cell index = x + y * width, x the column (0 at the left), y the row (0 at the bottom).
//   Cells in flows, walls, artWalls and artColors are single bytes, so a board has at most
//   256 cells; blocks holds the same indexes as int32.
// - flows[k] is the solution line of colour k (palette in puzzle/data/common_data.h) as corner
//   cells: first and last byte are the two holes; consecutive bytes share a row or a column and
//   the path is the straight runs between them. An empty entry keeps its place: colour k is
//   absent from the level. Cells on no flow are gaps (no floor).
// - walls / artWalls entries are cell pairs [a, b] (bytes after the second ignored): b - a == 1
//   is a wall on the right edge of a, b - a > 1 (b = a + width) one on the top edge of a;
//   a difference of 0 or less marks nothing.
// - artColors[k] lists the cells painted with art colour k (0..16) on the art reveal.
// - Absent data keeps its default: 0, false, no value for strings (std::nullopt) and an empty
//   vector for repeated fields (a repeated field present in the data has at least one entry,
//   so empty means absent).
// - GameData, Package and Level are saved-record holders: each registers with ContextPool
//   when constructed (a copy is a new holder) and keeps its record under its `key`. The tree is
//   shared by reference (shared_ptr), never copied; Wall is a plain value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data/context_holder.h"
#include "foundation/data/json_record.h"
#include "puzzle/data/bytes.h"

namespace Data {

enum class THEME : std::int32_t {
  BASIC = 0,
  XMAS = 1,
  EASTER = 2,
  SUMMER = 3,
  VALENTINE = 4,
  HALLOWEEN = 5,
  NEWYEAR = 6
};
NLOHMANN_JSON_SERIALIZE_ENUM(THEME, {{THEME::BASIC, "BASIC"},
                                     {THEME::XMAS, "XMAS"},
                                     {THEME::EASTER, "EASTER"},
                                     {THEME::SUMMER, "SUMMER"},
                                     {THEME::VALENTINE, "VALENTINE"},
                                     {THEME::HALLOWEEN, "HALLOWEEN"},
                                     {THEME::NEWYEAR, "NEWYEAR"}})

// Saved settings record of the game.
struct SaveData {
  std::int32_t lastPlayedPackIdx = 0;
  std::int32_t lastPlayedLevelIdx = 0;
  bool rated = false;
  bool enableBGM = true;
  bool enableSFX = true;
  THEME theme = THEME::XMAS;
  friend bool operator==(const SaveData&, const SaveData&) = default;
};
ZARN_JSON_RECORD(SaveData, lastPlayedPackIdx, lastPlayedLevelIdx, rated, enableBGM, enableSFX, theme)

// Saved state of one pack (Data::Package::Record).
struct PackageRecord {
  bool isOpen = false;
  bool isShownOpenPopup = false;
  std::int32_t lastPlayedLevelIdx = 0;
  friend bool operator==(const PackageRecord&, const PackageRecord&) = default;
};
ZARN_JSON_RECORD(PackageRecord, isOpen, isShownOpenPopup, lastPlayedLevelIdx)

// Saved state of one level (Data::Level::Record).
struct LevelRecord {
  bool isClear = false;
  bool isPerfectClear = false;
  std::int32_t bestMoveCount = 0;
  friend bool operator==(const LevelRecord&, const LevelRecord&) = default;
};
ZARN_JSON_RECORD(LevelRecord, isClear, isPerfectClear, bestMoveCount)

// Holder of the game's settings record.
class GameData : public ContextHolder<SaveData> {
 public:
  std::optional<std::string> key;

  std::string GetKey() const override { return key.value_or(""); }
};

class Level : public ContextHolder<LevelRecord> {
 public:
  using Record = LevelRecord;

  std::optional<std::string> key;  // by convention "<pack name>.<num>"
  std::optional<std::string> author;
  std::int32_t num = 0;  // index within the pack, from 0
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Bytes> flows;
  std::vector<Bytes> walls;
  std::vector<std::int32_t> blocks;
  bool isArtLevel = false;
  std::vector<Bytes> artWalls;
  std::vector<Bytes> artColors;

  std::string GetKey() const override { return key.value_or(""); }

  // Non-empty flows: one move per colour, the fewest moves that clear the level.
  int MinMoveCount() const;
};

class Package : public ContextHolder<PackageRecord> {
 public:
  using Record = PackageRecord;

  std::optional<std::string> key;
  std::optional<std::string> un;
  std::int32_t num = 0;  // equals the pack's index in Root::packs
  std::optional<std::string> name;
  std::optional<std::string> title;
  std::vector<std::string> levelSceneTitle;
  std::optional<std::string> description;
  std::optional<std::string> unlockDescription;
  std::optional<std::string> releaseVersion;
  std::optional<std::string> packCategory;  // "BASIC", "BONUS", "PREMIUM" or "TIME"
  bool onSale = false;
  bool onLive = false;
  std::optional<std::string> color;
  bool isOpen = false;
  std::int32_t unlockLevelNumber = 0;
  std::int32_t prevOrder = 0;
  std::optional<std::string> author;
  std::vector<std::shared_ptr<Level>> levels;

  std::string GetKey() const override { return key.value_or(""); }

  // `num` with at least three digits, "_", then `name`: "007_classic".
  std::string GetPackName() const;
  // The levels' saved records in level order (each loaded on first access).
  std::vector<Level::Record*> GetRecords();
  // Cleared levels.
  int StarCount();
  int MaxStarCount() const { return static_cast<int>(levels.size()); }
  // Every level cleared; the perfect flags are not consulted.
  bool IsPerfectClear();
  // `num` of the first level not cleared, minus 1; the level count - 1 when all are cleared.
  int LastClearedLevelIdx();
};

// A wall set of the level editor; the game never reads it.
struct Wall {
  std::optional<std::string> key;
  std::int32_t num = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Bytes> walls;
  std::vector<std::int32_t> blocks;
};

struct Root {
  std::shared_ptr<GameData> savedata;
  std::vector<std::shared_ptr<Package>> packs;
  std::vector<Wall> walls;
};

}  // namespace Data
