#pragma once
// The auto-play runner's status text of the game: the pack being played, found by its place in
// the level data. Its frame step draws nothing.
#include <string>

#include "engine/core/clone.h"
#include "engine/ui/graphics.h"

class SolverStatusViewer : public engine::Cloneable<SolverStatusViewer> {
 public:
  engine::Ref<engine::UIText> viewer, packTitle;
  int currentPackIdx = 0;
  std::string packName;

  // currentPackIdx = the current pack's place in the data's packs (0 without a current pack,
  // the pack count when it is not there).
  void FindIdx();
  // With a current pack other than the one at currentPackIdx: FindIdx, and packName = the
  // second "."-separated part of its key (the whole key without a ".").
  void CheckUpdatePackIdx();

  void OnCloned(const engine::CloneMap& map) override {
    viewer = map.MapRef(viewer);
    packTitle = map.MapRef(packTitle);
  }

 protected:
  void Update() override {}
};
