/*
 * Plays the art reveal as coroutines and draws the clear pop-up's progress gauges. Show listens
 * for a touch and starts the reveal; a touch swaps it for the short routine, and both paths colour
 * the drawn lines and end in Finish, which runs the callback. One coroutine handle serves both
 * routines, so starting one stops the other. A gauge is first drawn at the count it remembers,
 * then its fill routine fetches the current count and moves the bar there.
 */
#include "puzzle/play/art_clear.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "engine/tween/tween.h"
#include "foundation/data/data_container.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/packs/package_manager.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/board/board.h"
#include "puzzle/board/tile.h"
#include "puzzle/data/common_data.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/input/input_manager_with_stylus_pen.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

engine::Vector3 Scaled(engine::Vector3 v, float f) { return {v.x * f, v.y * f, v.z * f}; }

constexpr engine::Color kClear{0, 0, 0, 0};

}  // namespace

// --- ArtClear ----------------------------------------------------------------------------------

engine::Vector3 ArtClear::OriginScale() {
  // A side of 5 gives 0.9 and a side of 10 gives 0.45; a board without cells keeps scale 1 instead
  // of dividing by zero.
  const int side = std::max(Board::maxX(), Board::maxY());
  const float s = side > 0 ? 5.0f / static_cast<float>(side) * 0.9f : 1.0f;
  return {s, s, s};
}

int ArtClear::ArtColorIndex(int cell) {
  auto level = PlaySceneHandler::CurrentLevel();
  if (!level) return 0;
  const auto& entries = level->artColors;
  for (size_t k = 0; k < entries.size(); ++k)
    if (std::find(entries[k].begin(), entries[k].end(), static_cast<std::uint8_t>(cell)) != entries[k].end())
      // An entry past the palette has no colour of its own.
      return k < static_cast<size_t>(CommonData::ArtColorCount) ? static_cast<int>(k) : 0;
  return 0;
}

void ArtClear::Awake() {
  // A curtain assigned beforehand is kept.
  if (artClearCurtain) return;
  // A full-screen curtain between the board and the rest of the play scene.
  auto* go = engine::World::Current().CreateGameObject("artClearCurtain", gameObject());
  go->transform().localPosition = {0, 0, -5};
  artClearCurtain = go->AddComponent<engine::SpriteRenderer>();
  artClearCurtain->spriteName = "panel";
  artClearCurtain->size = {30, 40, 0};
  artClearCurtain->color = kClear;
}

void ArtClear::OnDestroy() { Unsubscribe(); }

void ArtClear::Unsubscribe() {
  // The flag mirrors the registration, so repeated calls do nothing. OnDestroy comes through here
  // as well, or the shared mouse event would keep calling a destroyed component.
  if (!subscribed_) return;
  InputManagerWithStylusPen::onMouseDown().Remove(this, &ArtClear::Skip);
  subscribed_ = false;
}

void ArtClear::Show(std::function<void()> onDone) {
  callback = std::move(onDone);
  // Dropping an earlier registration first means that a second Show before the first has ended
  // leaves one listener, not two.
  Unsubscribe();
  InputManagerWithStylusPen::onMouseDown().Add(this, &ArtClear::Skip);
  subscribed_ = true;
  if (reveal_) StopCoroutine(reveal_);
  reveal_ = StartCoroutine(CoReveal(), "CoReveal");
}

void ArtClear::Skip() {
  // Unsubscribing first means a second touch cannot restart the skip and colour the lines again.
  Unsubscribe();
  if (reveal_) StopCoroutine(reveal_);
  reveal_ = StartCoroutine(CoSkip(), "CoSkip");
}

void ArtClear::Reset() {
  Unsubscribe();
  // Passes still colouring would paint the next board's tiles.
  StopAllCoroutines();
  // The callback is not run: a reveal cut off here ends silently.
  reveal_ = {};
  if (tileRoot) {
    tileRoot->localPosition = {0, 0, 0};
    tileRoot->localScale = OriginScale();
  }
  if (artClearCurtain) artClearCurtain->color = kClear;
}

void ArtClear::ColorCovers(int colorIdx) { StartCoroutine(CoColorCovers(colorIdx), "CoColorCovers"); }

void ArtClear::Finish() {
  if (artClearCurtain) artClearCurtain->color = kClear;
  Unsubscribe();
  // A copy is called, so a callback that calls Show again can replace the member without
  // destroying the function being run.
  if (auto done = callback) done();
}

// Fade and zoom advance per frame, not per second: with the default speeds they take about 20 and
// 100 frames. The waits after them run in seconds.
engine::Routine ArtClear::CoReveal() {
  // The curtain sits at z -5, so moving the board to -10 puts the two on different depths and the
  // dimming leaves the tiles out.
  if (tileRoot) tileRoot->localPosition = {0, 0, -10};
  float a = 0;
  while (a < 1) {
    if (artClearCurtain) artClearCurtain->color = engine::Lerp(kClear, kDimmed, a);
    a += fadeSpeed;
    co_yield nullptr;
  }
  a = 0;
  const engine::Vector3 origin = OriginScale();
  while (a < 1) {
    if (tileRoot) tileRoot->localScale = Scaled(origin, 1 - 0.1f * std::clamp(a, 0.0f, 1.0f));
    a += boardZoomSpeed;
    co_yield nullptr;
  }
  co_yield engine::WaitForSeconds{delayBeforeShine};
  OmbSoundHelper::Play("15_clear_level");
  // Must come before the colouring starts: a touch after this point would run CoSkip and start a
  // second pass over the same lines.
  Unsubscribe();
  const int lines = logic ? static_cast<int>(logic->pipeLines.size()) : 0;
  // The passes are coroutines of their own and run side by side. Nothing waits for them: with the
  // default delay of 1 s, a line of more than about 33 tiles at 0.03 s each is still being
  // coloured when the callback runs.
  for (int c = 0; c < lines; ++c) ColorCovers(c);
  co_yield engine::WaitForSeconds{delayAfterShine};
  Finish();
}

engine::Routine ArtClear::CoSkip() {
  // Sets the end state outright, since the touch may have stopped the reveal at any point of its
  // fade or zoom.
  if (artClearCurtain) artClearCurtain->color = kDimmed;
  if (tileRoot) tileRoot->localScale = Scaled(OriginScale(), 0.9f);
  const int lines = logic ? static_cast<int>(logic->pipeLines.size()) : 0;
  for (int c = 0; c < lines; ++c) ColorCovers(c);
  co_yield engine::WaitForSeconds{skipDelay};
  Finish();
}

engine::Routine ArtClear::CoColorCovers(int colorIdx) {
  if (!logic || colorIdx < 0 || colorIdx >= static_cast<int>(logic->pipeLines.size())) co_return;
  // The line is copied because the loop waits between tiles, and the logic's own list may change
  // in the meantime.
  const Logic::Line line = logic->pipeLines[colorIdx];
  for (Tile* tile : line) {
    if (!tile) continue;
    engine::Color c = CommonData::artColor()[ArtColorIndex(tile->index)];
    c.a = colorAlpha;
    tile->ColorCover(c);
    co_yield engine::WaitForSeconds{0.03f};
  }
  co_yield engine::WaitForSeconds{1.0f};
}

// --- ArtPackGauge ------------------------------------------------------------------------------

int ArtPackGauge::UnlockCount() const {
  if (isArtGauge) {
    auto root = DataContainer<Data::Root>::Data();
    return root && root->packs.size() > 2 && root->packs[2] ? root->packs[2]->unlockLevelNumber : 0;
  }
  return isTimeAttackGauge ? 50 : 30;
}

// A full bar is 375 wide, an empty one 30. With a target of 30, 15 cleared levels give 30 + 345 x
// 0.5 = 202.5.
float ArtPackGauge::BarWidth(int m) const {
  const int target = UnlockCount();
  const float share = target > 0 ? static_cast<float>(m) / static_cast<float>(target) : 1.0f;
  return 30 + 345 * share;
}

void ArtPackGauge::Awake() {
  if (!gauge) gauge = selection::Child(gameObject(), "gauge");
  // Without a "gauge" child the component's own object is the one that Show and Reset switch on
  // and off.
  if (!gauge) gauge = gameObject();
  if (!bar) bar = selection::ChildComponent<engine::SpriteRenderer>(gauge, "bar");
  if (!gaugelabel) gaugelabel = selection::ChildComponent<engine::TextMesh>(gauge, "gaugelabel");
}

bool ArtPackGauge::IsOn() const { return gauge && gauge->activeSelf(); }

void ArtPackGauge::Label() {
  if (gaugelabel) gaugelabel->text = std::to_string(cleared) + "/" + std::to_string(UnlockCount());
}

void ArtPackGauge::SetBar(float width) {
  if (!bar) return;
  // At 202.5 of 375 the centre moves to -86.25, which puts the left end at -187.5, just where the
  // full bar has it.
  bar->size = {width, kBarHeight, 0};
  // The fill grows from the left end of the full bar, not from its middle.
  bar->transform().localPosition.x = (width - BarWidth(UnlockCount())) / 2;
}

void ArtPackGauge::Show() {
  StretchBG();
  if (gauge) gauge->SetActive(true);
  Label();
  // Still the count of the last showing; CoFill replaces it and animates the difference.
  SetBar(BarWidth(cleared));
  if (fill_) StopCoroutine(fill_);
  fill_ = StartCoroutine(CoFill(), "CoFill");
}

void ArtPackGauge::Reset() {
  ResetBG();
  if (gauge) gauge->SetActive(false);
}

void ArtPackGauge::StretchBG() {
  if (bg_root) {
    bg_root->localPosition = {0, -2.32f, 1};
    bg_root->localScale = {1, 1.2f, 1};
  }
  if (contents) contents->localPosition = {contents->localPosition.x, -3.05f, -5};
  if (btns) btns->localPosition = {0, -8.7f, 0};
  if (contentsCenter) contentsCenter->localPosition = {0, 1.42f, 0};
}

// Gauges may share these transforms, as those of the clear pop-up do. Resetting one then also
// undoes the stretch of another, so all resets must come before the one Show.
void ArtPackGauge::ResetBG() {
  if (bg_root) {
    bg_root->localPosition = {0, -1.68f, 1};
    bg_root->localScale = {1, 1, 1};
  }
  if (contents) contents->localPosition = {contents->localPosition.x, -1.78f, -5};
  if (btns) btns->localPosition = {0, -7.3f, 0};
  if (contentsCenter) contentsCenter->localPosition = {0, 0, 0};
}

engine::Routine ArtPackGauge::CoFill() {
  // The old width has to be taken before the count is overwritten. Going from 10 to 11 of 30 moves
  // the bar from 145 to 156.5, about 0.19 a frame.
  float start = BarWidth(cleared);
  cleared = PackageManager::ClearedLevelCount();
  const float end = BarWidth(cleared);
  const float step = dur * (end - start) / 60;
  // Nothing to animate when the count has not grown. With dur at 0 this also prevents a loop that
  // would never reach its end.
  if (step <= 0) co_return;
  while (start < end) {
    SetBar(start);
    start += step;
    co_yield nullptr;
  }
  // The steps rarely land on the end exactly, so the final width is set by itself; the label
  // changes only now, once the bar has arrived.
  SetBar(end);
  Label();
}
