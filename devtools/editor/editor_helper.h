#pragma once
// The developer's operations on packs: the pack fields shown to the developer and their packs
// file entry (`EditorHelper`), a new pack entry at a chosen position (`PackSaveHelper`), the wall
// sets (`EditorWallGarage`), and the conversion of the text files into the level data resource.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

enum class PACK_COLOR { blue = 0, brown = 1, yellow = 2, pink = 3, purple = 4, red = 5 };
enum class PACK_SAVE_DATASET { NONE = 0, A = 1, B = 2 };

const char* PackColorName(PACK_COLOR c);
// The colour of that name; false when the text is no colour name.
bool ParsePackColor(const std::string& name, PACK_COLOR& out);

class EditorHelper : public engine::Component {
 public:
  static EditorHelper*& Instance() { return engine::World::Current().Service<Statics>().instance; }

  // Pack fields.
  int number = -1;
  std::string name, title, levelSceneTitle1, levelSceneTitle2, levelSceneTitle3, levelSceneTitle4, levelSceneTitle5;
  std::string description;
  int unlockLevelNumber = 0;
  std::string unlockDescription, releaseVersion, packCategory;
  bool isPremium = false, isLive = false;
  PACK_COLOR color = PACK_COLOR::blue;
  std::string author;
  std::string newPackName;
  std::vector<std::string> packNameList;
  // Navigation fields.
  int packNameIndex = 0, levelIdx = 0, width = 0, height = 0;

  void UpdatePackNameList();
  void CreateNewPack();
  void AddNewPackInPacksFile();
  bool LoadThisPack();
  bool SaveThisPack();
  bool MergePackInPacksFile();
  void DeleteThisPack();
  // Builds the level data resource of the current data set from the data folder; false (and
  // the old resource kept) when the sources are refused.
  static bool Json2Binary();
  void KeyFromOrigin();

  static void GoToEditor();
  static void GoToMainScene();
  void GoToLevel();
  void CheckDupp();
  void ApplyBoardSize();
  void CreateNewLevel();
  void DeleteThisLevel();

 protected:
  void Awake() override;
  void Start() override { UpdatePackNameList(); }
  void OnDestroy() override;

 private:
  struct Statics {
    EditorHelper* instance = nullptr;
  };
};

class PackSaveHelper : public engine::Component {
 public:
  int num = 0;
  std::string name, title;
  std::vector<std::string> levelSceneTitle;
  std::string description, unlockDescription, releaseVersion, packCategory;
  bool onSale = false, onLive = false;
  PACK_COLOR color = PACK_COLOR::blue;
  bool isOpen = false;
  int unlockLevelNumber = 0;
  PACK_SAVE_DATASET dataset = PACK_SAVE_DATASET::NONE;
  std::string author;
  bool enabledHelper = true;

  bool Save();
};

class EditorWallGarage : public engine::Component {
 public:
  int saveNumber = 0;
  int saveCount = 0;
  bool Save(int index = -1);
  bool Load(int index = -1);
};
