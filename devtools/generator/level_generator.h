#pragma once
// The random level generator: fills levels of the editor's working list with solution lines
// that cover the whole board (lines only: no walls, blocks, frames or art colours).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/generator/level_generator_util.h"
#include "puzzle/data/bytes.h"
#include "engine/core/component.h"

namespace Data {
class Level;
}

// The editor's working level list as the generator uses it (the editor scene handler gives
// it; the tools give their own list).
class IGeneratorLevelList {
 public:
  virtual ~IGeneratorLevelList() = default;
  virtual std::vector<std::shared_ptr<Data::Level>>& Levels() = 0;
  virtual int& LevelIdx() = 0;
  // Adds a new level first when LevelIdx() equals the list's length, then shows the level.
  virtual void RefreshLevel() = 0;
  // The editor's message line.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool SaveAllLevel() { return false; }
  virtual void CheckDupp() {}
};

class LevelGenerator : public engine::Component {
 public:
  using Line = LevelGeneratorUtil::Line;
  using Lines = LevelGeneratorUtil::Lines;

  // Settings.
  int width = 5;
  int height = 5;
  int minFlowCount = 3;
  int maxFlowCount = 5;
  int levelCount = 1;
  bool enableCombineLog = false;
  bool enablePiecesLog = false;
  bool enableDetailPieceLog = false;
  bool enableShowFailedBoard = false;
  bool enableConcatLog = false;
  int maxTrialCount = -1;  // no limit; tools set a cap so their runs end
  bool enableCombine = true;
  bool enableConcatTwice = true;

  // Working fields.
  std::shared_ptr<Data::Level> level;
  std::vector<EPiece> boardPieces;
  std::vector<bool> occupied;
  Lines flows;
  int concatCount = 0;
  int triedCount = 0;
  std::vector<Data::Bytes> savedFlows;
  bool isMakingBigFlows = false;

  IGeneratorLevelList* handler = nullptr;
  LevelGeneratorUtil* util = nullptr;

  // Called after each level of Generate with its position and whether it was filled
  // (triedCount then holds the successful trial).
  std::function<void(int levelIdx, bool ok)> onLevelDone;

  // Entry points.
  void Generate();
  void RegenerateThisLevel();
  void SaveAllPackages();
  void CheckDupplicationLevels();

  // Why the settings are refused (the message line's text); empty when they pass.
  std::string SettingsProblem() const;

  void GetNewLevel();
  void GoLevel();
  bool GenerateFlows();
  bool GenerateBigFlows();
  Lines GenerateFullBigFlows();
  void InitializeFlows();
  std::vector<EPiece> GenerateBoardPieces();
  Line GenerateFlow();
  void Add(Line& line, int cell);
  bool IsFlowsFull() const;
  bool IsFlowsValid() const;
  std::vector<std::vector<std::pair<int, int>>> IndexToVector(const Lines& lines) const;
  Lines VectorToIndex(const std::vector<std::vector<std::pair<int, int>>>& cells, int widthSave) const;
  void PrintLL(const std::string& prefix, const Lines& lines) const;

 private:
  // Fills `level` as its board size says: blocks for boards wider than 9 and at least 5 high.
  bool Fill();
  void StoreFlows(const Lines& lines);
};
