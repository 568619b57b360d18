#pragma once
// The pack list rebuilt from the developer's pack settings (`PackageInfo`, one per pack, in the
// lists of basic, bonus and premium packs): `Refresh` reads them from the loaded level data,
// `Apply` writes the data folder's pack list and package files back from them.
#include <memory>
#include <string>
#include <vector>

#include "devtools/editor/editor_helper.h"
#include "engine/core/component.h"
#include "puzzle/data/level_data.h"

struct PackageInfo {
  int order = 0;
  std::string name;
  std::string packCategory;
  bool isLive = false;
  int unlockLevelNumber = 0;
  PACK_COLOR color = PACK_COLOR::blue;
};

class PackageHandler : public engine::Component {
 public:
  std::vector<PackageInfo> basicPacks, bonusPacks, premiumPacks;
  std::vector<std::shared_ptr<Data::Package>> packages;

  void Refresh();
  // False (logged) when nothing was written.
  bool Apply();
  static bool Json2Binary() { return EditorHelper::Json2Binary(); }

 protected:
  void Start() override { Refresh(); }
};
