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

// Fills only what is unset; the handlers below check both for null before using them.
void PlaySceneHandler::BindTouchEffects() {
  if (!circle) circle = puzzleutil::ChildPart<Circle>(gameObject(), "Circle");
  if (!highlighting) highlighting = puzzleutil::ChildPart<Highlighting>(gameObject(), "Highlighting");
}

// In the order the touch hub raises them to; removed alike.
void PlaySceneHandler::SubscribeTouch(bool on) {
  using Hub = InputManagerWithStylusPen;
  // One list of hooks serves both directions, so each method added with true is removed from the
  // same event with false. A new hook belongs in this list, or it would stay subscribed.
  auto hook = [this, on](foundation::Event<>& event, void (PlaySceneHandler::*fn)()) {
    if (on) event.Add(this, fn);
    else event.Remove(this, fn);
  };
  hook(Hub::onMouseDown(), &PlaySceneHandler::ZoomInCircle);
  hook(Hub::onMouseDrag(), &PlaySceneHandler::RefreshUIWithEvent);
  hook(Hub::onMouseDrag(), &PlaySceneHandler::ThickCircle);
  hook(Hub::onMouseDown(), &PlaySceneHandler::HighlightTile);
  hook(Hub::onMouseUp(), &PlaySceneHandler::ZoomOutCircle);
  hook(Hub::onMousePress(), &PlaySceneHandler::FollowCircle);
  hook(Hub::onMouseUp(), &PlaySceneHandler::EmphasizeHintBtn);
}

// The circle handlers do nothing while the logic is disabled. The logic pointer itself is not
// checked, so it must be set before touch events arrive.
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
  // An index of -1 means there is no tile under the finger.
  if (!logic->enabled || !highlighting || Logic::tileIndexOnMouse() == -1) return;
  const auto& tiles = Board::tileList();
  // Tiles are matched by their own index field, so the list need not be in index order.
  const auto touched =
      std::find_if(tiles.begin(), tiles.end(), [](const Tile* t) { return t->index == Logic::tileIndexOnMouse(); });
  if (touched == tiles.end()) return;
  const Tile* at = *touched;
  // If tiles 3 and 12 share a colour, touching 3 rings 12, unless 12 is already occupied; then
  // nothing is shown.
  const auto partner = std::find_if(tiles.begin(), tiles.end(), [at](const Tile* t) {
    return t != at && t->ColorIdx() == at->ColorIdx() && !t->IsOccupied();
  });
  if (partner != tiles.end()) highlighting->Show(*partner);
}
