#pragma once
// The play scene's heads-up display: level, best, size, moves, pipe share, the Prev / Next /
// Undo buttons and the hint count. Its items lie under its object, directly or in its layout
// groups, found by name on Awake ("levelLabel", "bestLabel", "sizeLabel", "moveLabel",
// "pipeLabel", "hintCount", "hintPlus", and the buttons "Prev", "Next", "Undo" with their "bg"
// and "bg/icon" sprites); an item the scene leaves out is made empty so the refresh always has a
// target.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
class SpriteKitCamera;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine
class Logic;
class PlaySceneHandler;

class PlaySceneUI : public engine::Component {
 public:
  static constexpr engine::Color kMoveOver{255 / 255.0f, 154 / 255.0f, 26 / 255.0f, 1};
  static constexpr engine::Color kMoveNormal{185 / 255.0f, 203 / 255.0f, 209 / 255.0f, 1};

  engine::TextMesh* levelLabel = nullptr;
  engine::TextMesh* bestLabel = nullptr;
  engine::TextMesh* moveLabel = nullptr;
  engine::TextMesh* pipeLabel = nullptr;
  engine::TextMesh* sizeLabel = nullptr;
  engine::TextMesh* hintCount = nullptr;
  engine::SpriteRenderer* prev_sprite_bg = nullptr;
  engine::SpriteRenderer* prev_sprite_icon = nullptr;
  engine::SpriteRenderer* next_sprite_bg = nullptr;
  engine::SpriteRenderer* next_sprite_icon = nullptr;
  engine::SpriteRenderer* undo_sprite_bg = nullptr;
  engine::SpriteRenderer* undo_sprite_icon = nullptr;
  engine::GameObject* prevBtn = nullptr;
  engine::GameObject* nextBtn = nullptr;
  engine::GameObject* undoBtn = nullptr;
  engine::GameObject* hintPlus = nullptr;
  PlaySceneHandler* playScene = nullptr;
  Logic* logic = nullptr;
  // Laid out for the phone or the tablet aspect on every entry (play_scene_ui_layout.cpp); unset
  // ones are the HUD's objects of these names, and one the scene leaves out is not moved.
  engine::Transform* anchorUL = nullptr;
  engine::Transform* anchorUR = nullptr;
  engine::Transform* boardInfos = nullptr;
  engine::Transform* LLBannerAnchor = nullptr;
  engine::Transform* LRBannerAnchor = nullptr;
  engine::Transform* LCBannerAnchor = nullptr;
  engine::Transform* outglowUp = nullptr;
  engine::Transform* outglowDown = nullptr;

  // Every label and button; on each level start, replay, Reset, Hint and finger lift.
  void Refresh();
  // The per-move labels, the Undo button and the hint count.
  void RefreshOnMove();
  // The tablet layout at width / height within [0.65, 0.75], else the phone layout.
  void AdjustUIForIPadPro();
  // The HUD is laid out on the phone's view (11.25 x 20 units). On a tablet the camera shows a
  // view about the phone's width and less high, so the board keeps about its phone size; the
  // corner anchors "anchorUL", "anchorUR", "anchorLL", "anchorLC" and "anchorLR" keep their
  // distance to the top or bottom edge of a view lower than the frame. Before Board::Stretch.
  void FitToScreen(engine::SpriteKitCamera* camera);
  // The world height of the lowest edge of the board texts (level, best, size, moves, pipe
  // share) as laid out; what is drawn on the board stays below it.
  float BoardTextsBottom() const;

  // The HUD object of that name (not the HUD itself), at any depth of its layout groups; the
  // first in child order, depth first.
  static engine::GameObject* Item(engine::GameObject* hud, const std::string& name);
  // Item, or a new object of that name on the HUD when the scene has none.
  static engine::GameObject* ItemOrNew(engine::GameObject* hud, const std::string& name);
  // A button is enabled when its collider is on.
  static bool IsEnabled(const engine::GameObject* button);
  // The best-moves label in the current language.
  static std::string BestText(int moves);

 protected:
  void Awake() override;

 private:
  void Bind();

  struct EdgeAnchor {
    engine::Transform* anchor;
    engine::Vector3 frame;  // its local position on the phone's frame
  };
  std::vector<EdgeAnchor> edgeAnchors_;
  bool edgeAnchorsFound_ = false;
};
