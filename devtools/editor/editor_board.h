#pragma once
// The editor's board: one pooled tile per cell mirroring a level's records (`EditorTileProperty`),
// the drawer that lays a level onto the tiles (`EditorBoardDrawer`) and the pointer logic that
// turns gestures into changes of the level records (`EditorLogic`).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/dir.h"
#include "puzzle/data/level_data.h"

namespace engine {
class SpriteRenderer;
}

class EditorTileProperty : public engine::Cloneable<EditorTileProperty, OmbRecycler> {
 public:
  static constexpr const char* kTemplate = "editorTile";
  static constexpr int kNoArtColor = 16;

  int index = 0;
  int colorIdx = -1;
  bool isHole = false;
  DIR connect_from = DIR::NULL_;
  DIR connect_to = DIR::NULL_;
  bool hasBlock = false, hasRightWall = false, hasUpWall = false, hasRightFrame = false, hasUpFrame = false;
  int artColorIdx = kNoArtColor;

  bool IsStarted() const { return isHole && connect_to != DIR::NULL_; }
  bool IsEnded() const { return connect_from != DIR::NULL_ && connect_to == DIR::NULL_; }
  bool IsConnected() const { return connect_from != DIR::NULL_ && connect_to != DIR::NULL_; }
  bool IsEmpty() const { return connect_from == DIR::NULL_ && connect_to == DIR::NULL_; }
  bool IsOccupied() const { return !IsEmpty(); }
  bool IsBent() const { return IsConnected() && connect_from != connect_to; }

  // Clears the line state and the block, wall and frame marks (not the art colour).
  void ResetValue();
  void UpdateUI();
  static float GetAngle(DIR dir);
  static bool IsLeftBent(DIR prev, DIR next);
  void SetBGScale(float scale);

  // The code-built "editorTile" template, registered with the pool when it is not yet.
  static bool EnsureTemplate();

 protected:
  void Awake() override;
};

class EditorBoardDrawer {
 public:
  // Handles, since the pool destroys its copies when the scene changes.
  static std::vector<engine::Ref<EditorTileProperty>>& tileList() { return S().tileList; }
  // The tiles still there, in cell order.
  static std::vector<EditorTileProperty*> Tiles();
  static int& widthNumber() { return S().widthNumber; }
  static int& heightNumber() { return S().heightNumber; }
  static engine::GameObject*& boardParent() { return S().boardParent; }

  static void DrawBoard(const Data::Level& level);
  static void RemoveTiles();
  static void SetTileTransform(EditorTileProperty& tile, int index);
  static void DrawSolution(const std::vector<Data::Bytes>& flows);
  static void DrawWalls(const std::vector<Data::Bytes>& walls);
  static void DrawArtWalls(const std::vector<Data::Bytes>& artWalls);
  static void DrawBlocks(const std::vector<std::int32_t>& blocks);
  static void ColorCovers(const std::vector<Data::Bytes>& artColors);
  static std::vector<int> GetFullFlow(const Data::Bytes& flow);
  static EditorTileProperty* GetTilePp(int index);
  static bool IsNear(int prevIdx, int nextIdx);

 private:
  struct Statics {
    std::vector<engine::Ref<EditorTileProperty>> tileList;
    int widthNumber = 0;
    int heightNumber = 0;
    engine::GameObject* boardParent = nullptr;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

class EditorLogic : public engine::Component {
 public:
  static constexpr int kLineCount = 16;

  static int& tileIndexOnMouse() { return S().tileIndexOnMouse; }
  static int& lineNumber() { return S().lineNumber; }
  static bool& putRightWall() { return S().putRightWall; }
  static bool& putUpWall() { return S().putUpWall; }
  static bool& putBlock() { return S().putBlock; }
  static bool& putUpFrame() { return S().putUpFrame; }
  static bool& putRightFrame() { return S().putRightFrame; }
  static bool& isOnArtColor() { return S().isOnArtColor; }
  static int& artColorNumber() { return S().artColorNumber; }
  // The logic of the scene (one per scene), none before the scene exists.
  static EditorLogic*& Current() { return S().current; }

  bool isLogicStarted = false;
  bool onDragging = false;
  EditorTileProperty* prevT = nullptr;
  EditorTileProperty* thisT = nullptr;
  int widthNumber = 0;
  std::vector<int> thisFlow;

  void StartLogic();
  // The pointer handler, run each frame while the logic is started.
  void HandlePointer();
  void AddUpWall(EditorTileProperty& t);
  void AddRightWall(EditorTileProperty& t);
  void DeleteUpWall(EditorTileProperty& t);
  void DeleteRightWall(EditorTileProperty& t);
  void AddUpFrame(EditorTileProperty& t);
  void AddRightFrame(EditorTileProperty& t);
  void DeleteUpFrame(EditorTileProperty& t);
  void DeleteRightFrame(EditorTileProperty& t);
  EditorTileProperty* GetTileWithIndex(int index);
  void ClickOccupied();
  void DeleteFlow();
  bool IsValid();
  void CreatePipe();
  void SaveFlow();
  bool IsNearFromPrev();
  static Data::Bytes DownSizeFlow(const std::vector<int>& cells);
  static void RemoveOneLine(int lineNumber);
  // Steps the line number by delta, kept in 0..15.
  static void StepLine(int delta);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Statics {
    int tileIndexOnMouse = -1;
    int lineNumber = 0;
    bool putRightWall = false, putUpWall = false, putBlock = false, putUpFrame = false, putRightFrame = false;
    bool isOnArtColor = false;
    int artColorNumber = EditorTileProperty::kNoArtColor;
    EditorLogic* current = nullptr;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }

  static Data::Level* Level();
  void ToggleWall(EditorTileProperty& t, bool right, bool frame);
  void AddPair(EditorTileProperty& t, bool right, bool frame);
  void DeletePair(EditorTileProperty& t, bool right, bool frame);
};
