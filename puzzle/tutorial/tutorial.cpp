/*
 * Shows the instruction and guide for a tutorial board and moves a finger between board tiles.
 * Awake fills unset references, Begin switches to a board's text, guide and finger, FitToLayout
 * places things from their recorded scene places, and End hides the instruction and reactivates
 * the hidden HUD objects. The finger then runs from its own Update, reading the shared tile list
 * both for its path and for the moment to stop.
 */
#include "puzzle/tutorial/tutorial.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "presentation/services/localization_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/effects/effects.h"

namespace {

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  engine::Transform* t = parent->transform().Find(name);
  return t ? t->gameObject() : nullptr;
}

// Null when no tile has the index; Place then leaves the finger where it is.
const Tile* TileAt(int index) {
  for (const Tile* t : Board::tileList())
    if (t->index == index) return t;
  return nullptr;
}

}  // namespace

// --- finger ----------------------------------------------------------------------

// Above every sprite of a board tile.
constexpr int kOverBoard = 20;

void GuideFinger::Awake() {
  if (!sprite) sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  // One above the dotted guides, which Tutorial::Awake puts at kOverBoard.
  if (sprite) sprite->sortingOrder = kOverBoard + 1;
  if (!effect) effect = gameObject()->GetComponent<Effect>();
  if (!effect) effect = gameObject()->AddComponent<Effect>();
}

void GuideFinger::Show() {
  phase = 0;
  started = true;
  showing = true;
  if (sprite) sprite->color = {1, 1, 1, 1};
  Place();
}

void GuideFinger::Stop() {
  if (effect) effect->StopAll();
  // Hidden by alpha alone: the object stays active, and Update returns early while showing is
  // false.
  if (sprite) sprite->color = {1, 1, 1, 0};
  phase = 0;
  started = false;
  showing = false;
}

void GuideFinger::FadeIn() {
  if (effect) effect->FadeIn(gameObject(), fadeInTime);
}

void GuideFinger::FadeOut() {
  if (effect) effect->FadeOut(gameObject(), fadeOutTime);
}

// Being all_of, this is also true for an empty tile list, so without a board the finger stops at
// its first Update.
bool GuideFinger::CellsCovered() {
  return std::all_of(Board::tileList().begin(), Board::tileList().end(), [](const Tile* t) {
    const bool demonstrated = std::find(std::begin(kCells), std::end(kCells), t->index) != std::end(kCells);
    return !demonstrated || t->IsOccupied();
  });
}

void GuideFinger::Update() {
  if (!showing) return;
  if (CellsCovered()) {
    Stop();
    return;
  }
  phase += engine::World::Current().clock().deltaTime() * animSpeed;
  // Subtracting 1 instead of resetting keeps the overshoot, so the loop stays even. At animSpeed
  // 0.5 one loop lasts 2 seconds.
  if (phase >= 1) phase -= 1;
  Place();
}

// Over the first cell, then along the drag to the last, a little below the touch point.
void GuideFinger::Place() {
  const Tile* from = TileAt(kCells[0]);
  const Tile* to = TileAt(kCells[2]);
  if (!from || !to) return;
  const engine::Vector3 a = from->transform().position(), b = to->transform().position();
  // The drag fills the first two thirds of a loop, then the finger rests on the last cell: phase
  // 0.5 gives 0.75 of the way, phase 0.8 gives 1.
  const float f = std::clamp(phase * 1.5f, 0.0f, 1.0f);
  transform().SetPosition({a.x + (b.x - a.x) * f + 0.3f, a.y + (b.y - a.y) * f - 0.5f, -9});
}

// --- overlay ---------------------------------------------------------------------

void Tutorial::Awake() {
  engine::GameObject* self = gameObject();
  if (!desc)
    if (auto* go = Child(self, "desc")) desc = go->GetComponent<engine::TextMesh>();
  // Filled in name order because Begin and FitToLayout use the board index as the slot.
  if (dotLines.empty())
    for (const char* name : {"dotLine0", "dotLine1"})
      if (auto* go = Child(self, name)) {
        dotLines.push_back(go);
        if (auto* s = go->GetComponent<engine::SpriteRenderer>()) s->sortingOrder = kOverBoard;
      }
  if (!guideFinger)
    if (auto* go = Child(self, "GuideFinger")) {
      guideFinger = go->GetComponent<GuideFinger>();
      if (!guideFinger) guideFinger = go->AddComponent<GuideFinger>();
    }
}

void Tutorial::Begin(int boardIndex) {
  index = boardIndex;
  for (auto* go : thingsToHide)
    if (go) go->SetActive(false);
  // All guides go off first, so calling Begin for the next board also removes the previous one's
  // guide.
  for (auto* go : dotLines)
    if (go) go->SetActive(false);
  if (desc) {
    desc->gameObject()->SetActive(true);
    // An index without a description leaves the earlier text in place.
    if (index >= 0 && index < static_cast<int>(description.size()))
      desc->text = LocalizationHelper::GetString(description[index]);
  }
  if (index >= 0 && index < static_cast<int>(dotLines.size()) && dotLines[index]) dotLines[index]->SetActive(true);
  if (!guideFinger) return;
  // Activated before Show, and only for board 0; Show restarts the drag from the first cell.
  guideFinger->gameObject()->SetActive(index == 0);
  if (index == 0) guideFinger->Show();
}

void Tutorial::FitToLayout(const engine::Vector3& boardOffset, bool tablet) {
  // Recorded once per guide, so repeated fits do not add up: a guide at y 1 with offset 0.5 lands
  // on 1.5 each time. Null guides get a placeholder to keep the slots aligned.
  for (size_t i = dotFrames_.size(); i < dotLines.size(); ++i)
    dotFrames_.push_back(dotLines[i] ? dotLines[i]->transform().localPosition : engine::Vector3{});
  for (size_t i = 0; i < dotLines.size(); ++i)
    if (dotLines[i]) {
      const engine::Vector3 f = dotFrames_[i];
      dotLines[i]->transform().localPosition = {f.x + boardOffset.x, f.y + boardOffset.y, f.z};
    }
  if (!desc) return;
  engine::Transform& t = desc->gameObject()->transform();
  // Kept from the first call only, as later ones would read a place and scale already changed
  // here.
  if (!descFrameKept_) {
    descFrameKept_ = true;
    descPosition_ = t.localPosition;
    descScale_ = t.localScale;
  }
  // The board reaches 5 units below its centre; the buttons start some 1.2 units lower.
  constexpr float kTabletBelowBoard = -5.55f, kTabletScale = 0.56f;
  // On a tablet the height follows the board, not the scene: an offset y of 1 gives -4.55.
  t.localPosition = tablet ? engine::Vector3{descPosition_.x, boardOffset.y + kTabletBelowBoard, descPosition_.z}
                           : descPosition_;
  t.localScale = tablet ? descScale_ * kTabletScale : descScale_;
}

void Tutorial::End() {
  if (desc) desc->gameObject()->SetActive(false);
  // Earlier active states are not recorded, so every listed object ends up active.
  for (auto* go : thingsToHide)
    if (go) go->SetActive(true);
}
