#pragma once
// The level editor's scene handler: the working level list of the open pack (read by the play
// scene for a test play from "EditorScene"; filled by the scene's generator), the pack and level
// files, and the scene's buttons and keys.
#include <any>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devtools/generator/level_generator.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "puzzle/data/level_data.h"

class EditorColorBtn;
class EditorControlPanel;
class EditorMessage;
class EditorUI;

class EditorSceneHandler : public engine::Component, public IGameScene, public IGeneratorLevelList {
 public:
  static constexpr const char* kSceneName = "EditorScene";

  static EditorSceneHandler*& Instance() { return engine::World::Current().Service<Statics>().Instance; }

  std::vector<std::shared_ptr<Data::Level>> levels;
  int packIdx = 0;
  int levelIdx = 0;
  bool isIsArtLevelFixed = true;
  int prevLevelIdx = -1;
  bool hasMadeChanges = false;
  // A pack whose files failed to open is not saved until it opens whole.
  bool packOpenedWhole = false;

  EditorControlPanel* controlPanel = nullptr;
  EditorUI* editorUI = nullptr;
  engine::GameObject* colorBtnParent = nullptr;
  EditorMessage* message = nullptr;
  std::vector<EditorColorBtn*> colorBtnList;
  LevelGenerator* generator = nullptr;

  // levels[levelIdx]; none when the list has no such level.
  std::shared_ptr<Data::Level> CurrentLevel() const;

  // Working list.
  void AddNewLevel();
  void DeleteLevel();
  void UpdateLevelKey(int levelIndex);
  void SwapLevels(int firstLevelIndex, int secondLevelIndex);
  void GoToLevel(int levelIndex);
  void RefreshLevel() override;
  void DrawBoard();
  void StartEdit();
  void RemoveAllPipes();
  std::vector<Data::Bytes> GetArtColors() const;
  void CheckDupp(int, int);
  // The developer's duplicate check (EditorHelper's).
  void CheckDupp() override;
  static bool IsTwoIdentifical(const std::vector<Data::Bytes>& flows1, const std::vector<Data::Bytes>& flows2);
  static std::vector<std::vector<int>> ToListList(const std::vector<Data::Bytes>& flows);
  static bool IsAllCompare(const std::vector<int>& target1, const std::vector<int>& target2);
  static std::string ShowBytes(const std::vector<Data::Bytes>& flows);
  // The art flag and art colours a test play takes from the tiles.
  void ApplyArtFromTiles();

  // Files (paths relative to the data folder).
  std::string GetPackFolderPath(int packIndex);
  int GetPackCount();
  std::string GetPackName(int packIndex);
  bool LoadPackFromFile(int packIndex);
  std::shared_ptr<Data::Level> LoadLevelFromFile(int packIndex, int levelIndex);
  void ReLoadLevel();
  void InitNewPack();
  bool SaveOneLevel(int levelIndex);
  bool SaveAllLevel() override;
  void CleanLevelFilesLeftOver(int levelIndex);
  bool MergePack(int packIndex);
  bool DeletePack();
  void SavePack() {}
  // The packs file "<postfix>/[<data set>/]packs.txt"; none (logged) when it cannot be read.
  static std::optional<std::vector<nlohmann::ordered_json>> ReadPacks(const std::string& dataSet = "");
  static bool WritePacks(const std::vector<nlohmann::ordered_json>& packs, const std::string& dataSet = "");
  // The folder of the pack at `position` named `name`, relative to the data folder.
  static std::string PackFolder(int position, const std::string& name);
  // Renames the pack folders of the packs whose position changed from `before` to `after`
  // (pack names in order); false (logged) on a failure.
  static bool FollowPackPositions(const std::vector<std::string>& before, const std::vector<std::string>& after);

  // Scene.
  void OnEnterScene(std::any param) override;
  void OnLeaveScene() override {}
  void DoDataExchange() override {}
  void RefreshUI();
  void OnClick(const std::string& item);
  void HandleKeys();
  void PlayLevel();
  void GoToPack(int packIndex);
  void ShowMessageInEditor(const std::string& text);

  // The working list as the generator fills it.
  std::vector<std::shared_ptr<Data::Level>>& Levels() override { return levels; }
  int& LevelIdx() override { return levelIdx; }
  void ShowMessage(const std::string& text) override { ShowMessageInEditor(text); }
  void RefreshColorBtns();
  bool DisplayQuitWarningPopup() { return true; }
  // The file operations act only while running in the development environment in this scene.
  static bool InEditorScene();
  // Registers the editor's component types for scene descriptions (process-wide, idempotent).
  static void RegisterComponentTypes();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Statics {
    EditorSceneHandler* Instance = nullptr;
  };
  void FindReferences();
  void ToggleMode(bool& mode);
  bool SaveOneLevelQuiet(int levelIndex);
};
