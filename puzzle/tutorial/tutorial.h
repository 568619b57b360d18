#pragma once
// The tutorial overlay of the play scene: it hides part of the HUD, shows the instruction and
// the dotted guide of the board shown (0 or 1) and, on the first board, a finger that
// demonstrates a drag over the cells 16, 17 and 18 until the player has covered them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TextMesh;
}  // namespace engine
class Effect;

class GuideFinger : public engine::Component {
 public:
  static constexpr int kCells[3] = {16, 17, 18};

  Effect* effect = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  float animSpeed = 0.5f;
  float fadeInTime = 0.3f;
  float fadeOutTime = 0.5f;
  bool showing = false;
  // The demonstrated drag: how far along the cells the finger is, 0..1, looping.
  float phase = 0;
  bool started = false;  // the drag's start was fired since the last Stop

  void Show();
  void Stop();
  void FadeIn();
  void FadeOut();
  // Every board tile with a demonstrated index is part of a line (true without such tiles).
  static bool CellsCovered();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Place();
};

class Tutorial : public engine::Component {
 public:
  std::vector<engine::GameObject*> thingsToHide;
  engine::TextMesh* desc = nullptr;
  std::vector<engine::GameObject*> dotLines;
  GuideFinger* guideFinger = nullptr;
  int index = 0;
  const std::vector<std::string> description = {"Connect pipes of the same color", "Fill up all the blanks!"};

  void Begin(int boardIndex);
  void End();
  // The overlay on the screen's layout, with the board's offset from its scene place (the tablet
  // layout raises the board), in the parent's space. The dotted guides lie on the board and move
  // with it. The instruction keeps its scene place on a phone, between the board texts and the
  // board; a tablet's smaller board texts leave it no room there, so it sits under the board at
  // about their size.
  void FitToLayout(const engine::Vector3& boardOffset, bool tablet);

 protected:
  // Unset references are the children "desc", "dotLine0", "dotLine1" and "GuideFinger".
  void Awake() override;

 private:
  // Scene places, recorded on the first fit.
  std::vector<engine::Vector3> dotFrames_;  // the guides', by board index
  bool descFrameKept_ = false;
  engine::Vector3 descPosition_, descScale_;  // the instruction's
};
