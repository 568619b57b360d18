// The HUD's two layouts: the phone's and the tablet's (a wider screen gets smaller corners and
// board texts, and the board moves up).
#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"

namespace {

void Find(engine::GameObject* hud, engine::Transform*& field, const char* name) {
  if (field) return;
  if (engine::GameObject* go = PlaySceneUI::Item(hud, name)) field = &go->transform();
}

void Scale(engine::Transform* t, engine::Vector3 s) {
  if (t) t->localScale = s;
}

// x and z set, y kept.
void PlaceXZ(engine::Transform* t, float x, float z) {
  if (t) t->localPosition = {x, t->localPosition.y, z};
}

// The HUD's frame: the phone's view, 11.25 x 20 units.
constexpr float kFrameHalfHeight = 10;
// A tablet's view is this wide: the board (as wide as the view) leaves room above it for the
// shrunken board texts, the view stays tall enough for the level label above them, and wide
// enough for the Back button and the coin counter beside them.
constexpr float kTabletViewWidth = 11;

}  // namespace

void PlaySceneUI::FitToScreen(engine::SpriteKitCamera* camera) {
  if (!camera) return;
  camera->zoomFactor = 1;
  if (PlaySceneHandler::isIpad()) camera->zoomFactor = camera->ScreenExtents().width / kTabletViewWidth;
  camera->Sync();
  if (!edgeAnchorsFound_) {
    edgeAnchorsFound_ = true;
    for (const char* name : {"anchorUL", "anchorUR", "anchorLL", "anchorLC", "anchorLR"})
      if (engine::GameObject* go = Item(gameObject(), name)) edgeAnchors_.push_back({&go->transform(), go->transform().localPosition});
  }
  // A view lower than the frame pulls the top anchors down and the bottom ones up by what it lacks.
  const float cut = std::max(0.0f, kFrameHalfHeight - camera->ScreenExtents().height / 2);
  for (const EdgeAnchor& e : edgeAnchors_)
    e.anchor->localPosition = {e.frame.x, e.frame.y > 0 ? e.frame.y - cut : e.frame.y + cut, e.frame.z};
}

void PlaySceneUI::AdjustUIForIPadPro() {
  engine::GameObject* hud = gameObject();
  Find(hud, anchorUL, "anchorUL");
  Find(hud, anchorUR, "anchorUR");
  Find(hud, boardInfos, "boardInfos");
  Find(hud, LLBannerAnchor, "LLBannerAnchor");
  Find(hud, LRBannerAnchor, "LRBannerAnchor");
  Find(hud, LCBannerAnchor, "LCBannerAnchor");
  Find(hud, outglowUp, "outglowUp");
  Find(hud, outglowDown, "outglowDown");
  const bool tablet = PlaySceneHandler::isIpad();
  const float corner = tablet ? 0.7f : 1.0f;
  Scale(anchorUL, {corner, corner, corner});
  Scale(anchorUR, {corner, corner, corner});
  if (boardInfos) {
    boardInfos->localPosition = {0, tablet ? 5.28f : 5.55f, 0};
    const float s = tablet ? 0.5f : 0.9f;
    boardInfos->localScale = {s, s, s};
  }
  if (playScene && playScene->boardTfm) playScene->boardTfm->localPosition = {0, tablet ? 0.77f : 0.0f, 0};
  PlaceXZ(LLBannerAnchor, tablet ? 5.0f : 6.95f, 7);
  PlaceXZ(LRBannerAnchor, tablet ? -0.36f : 0.0f, 7);
  const float banner = tablet ? 0.95f : 1.43f;
  Scale(LLBannerAnchor, {banner, banner, 1});
  Scale(LRBannerAnchor, {banner, banner, 1});
  const float centre = tablet ? 0.72f : 1.11f;
  Scale(LCBannerAnchor, {centre, centre, 1});
  const auto level = PlaySceneHandler::CurrentLevel();
  const float glow = tablet || (level && level->width > 8) ? 0.7f : 1.0f;
  Scale(outglowUp, {1, glow, 1});
  Scale(outglowDown, {1, glow, 1});
}

float PlaySceneUI::BoardTextsBottom() const {
  float bottom = std::numeric_limits<float>::infinity();
  for (const engine::TextMesh* label : {levelLabel, bestLabel, sizeLabel, moveLabel, pipeLabel}) {
    if (!label || !label->gameObject()->activeInHierarchy()) continue;
    const engine::Transform& t = label->gameObject()->transform();
    const float height = label->fontSize * label->characterSize / 10 * t.lossyScale().y;
    const int row = static_cast<int>(label->anchor) / 3;  // upper, middle, lower
    bottom = std::min(bottom, t.position().y - height * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f));
  }
  return bottom;
}
