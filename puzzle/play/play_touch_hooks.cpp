// The play scene's answers to the finger: the circle under it and the ring on the partner hole.
#include <algorithm>

#include "engine/core/game_object.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/util/child_part.h"

void PlaySceneHandler::BindTouchEffects() {
  if (!circle) circle = puzzleutil::ChildPart<Circle>(gameObject(), "Circle");
  if (!highlighting) highlighting = puzzleutil::ChildPart<Highlighting>(gameObject(), "Highlighting");
}

void PlaySceneHandler::SubscribeTouch(bool on) {
  using Hub = InputManagerWithStylusPen;
  if (on) {
    Hub::onMouseDown().Add(this, &PlaySceneHandler::ZoomInCircle);
    Hub::onMouseDrag().Add(this, &PlaySceneHandler::RefreshUIWithEvent);
    Hub::onMouseDrag().Add(this, &PlaySceneHandler::ThickCircle);
    Hub::onMouseDown().Add(this, &PlaySceneHandler::HighlightTile);
    Hub::onMouseUp().Add(this, &PlaySceneHandler::ZoomOutCircle);
    Hub::onMousePress().Add(this, &PlaySceneHandler::FollowCircle);
    Hub::onMouseUp().Add(this, &PlaySceneHandler::EmphasizeHintBtn);
    return;
  }
  Hub::onMouseDown().Remove(this, &PlaySceneHandler::ZoomInCircle);
  Hub::onMouseDrag().Remove(this, &PlaySceneHandler::RefreshUIWithEvent);
  Hub::onMouseDrag().Remove(this, &PlaySceneHandler::ThickCircle);
  Hub::onMouseDown().Remove(this, &PlaySceneHandler::HighlightTile);
  Hub::onMouseUp().Remove(this, &PlaySceneHandler::ZoomOutCircle);
  Hub::onMousePress().Remove(this, &PlaySceneHandler::FollowCircle);
  Hub::onMouseUp().Remove(this, &PlaySceneHandler::EmphasizeHintBtn);
}

void PlaySceneHandler::ZoomInCircle() {
  if (logic->enabled && circle) circle->ZoomIn();
}

void PlaySceneHandler::ZoomOutCircle() {
  if (logic->enabled && circle) circle->ZoomOut();
}

void PlaySceneHandler::ThickCircle() {
  if (logic->enabled && circle) circle->Thick();
}

void PlaySceneHandler::FollowCircle() {
  if (logic->enabled && circle) circle->FollowMouse();
}

// The other end of the touched colour, while it is still empty.
void PlaySceneHandler::HighlightTile() {
  if (!logic->enabled || !highlighting || Logic::tileIndexOnMouse() == -1) return;
  const auto& tiles = Board::tileList();
  const auto touched =
      std::find_if(tiles.begin(), tiles.end(), [](const Tile* t) { return t->index == Logic::tileIndexOnMouse(); });
  if (touched == tiles.end()) return;
  const Tile* at = *touched;
  const auto partner = std::find_if(tiles.begin(), tiles.end(), [at](const Tile* t) {
    return t != at && t->ColorIdx() == at->ColorIdx() && !t->IsOccupied();
  });
  if (partner != tiles.end()) highlighting->Show(*partner);
}
