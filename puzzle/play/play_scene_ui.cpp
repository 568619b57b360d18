/*
 * Fills the play HUD from the current pack, level and move state. Awake binds first and leaves
 * every label pointer set, which the refreshes rely on, since they write to the labels unchecked.
 * Refresh covers the level number, best, size and Prev / Next and ends in RefreshOnMove, so after
 * a single move the shorter call is enough. A button's enabled state lives in its collider, and
 * its background sprite is switched along with it.
 */
#include "puzzle/play/play_scene_ui.h"

#include <string>

#include "economy/store/wallet.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "live/daily/daily_puzzle.h"
#include "presentation/services/localization_helper.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/logic.h"
#include "puzzle/play/play_scene_handler.h"

namespace {

// Walks the path one direct child at a time: "bg/icon" looks up "bg", then "icon" under it. A null
// parent or a missing step ends the walk with null.
engine::GameObject* Child(engine::GameObject* parent, const std::string& path) {
  engine::GameObject* at = parent;
  size_t from = 0;
  while (at) {
    const size_t slash = path.find('/', from);
    // On the last step slash is npos, so the count is huge and substr clips it to the rest of the
    // path.
    engine::Transform* next = at->transform().Find(path.substr(from, slash - from));
    at = next ? next->gameObject() : nullptr;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return at;
}

// Unlike ItemOrNew this looks at direct children only, so each button gets its own "bg" and not
// one from deeper down. Pass a single name, not a path: a missing one is created under exactly
// that name.
engine::GameObject* ChildOrNew(engine::GameObject* parent, const std::string& name) {
  if (auto* found = Child(parent, name)) return found;
  return engine::World::Current().CreateGameObject(name, parent);
}

template <class T>
T* Part(engine::GameObject* go) {
  if (auto* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

// Either pointer may be null. The icon is not touched here; RefreshOnMove changes the Undo icon
// itself.
void SetButton(engine::GameObject* button, engine::SpriteRenderer* bg, bool enabled) {
  if (bg) bg->spriteName = enabled ? "btn_small_white" : "btn_small_gray";
  if (button)
    if (auto* collider = button->GetComponent<engine::BoxCollider>()) collider->SetEnabled(enabled);
}

}  // namespace

void PlaySceneUI::Awake() { Bind(); }

void PlaySceneUI::Bind() {
  engine::GameObject* self = gameObject();
  auto label = [&](engine::TextMesh*& field, const char* name) {
    // A field that is already set is kept, so a reference assigned beforehand wins over the lookup
    // by name.
    if (!field) field = Part<engine::TextMesh>(ItemOrNew(self, name));
  };
  label(levelLabel, "levelLabel");
  label(bestLabel, "bestLabel");
  label(moveLabel, "moveLabel");
  label(pipeLabel, "pipeLabel");
  label(sizeLabel, "sizeLabel");
  if (!hintPlus) hintPlus = ItemOrNew(self, "hintPlus");
  label(hintCount, "hintCount");
  auto button = [&](engine::GameObject*& btn, engine::SpriteRenderer*& bg, engine::SpriteRenderer*& icon,
                    const char* name) {
    if (!btn) btn = ItemOrNew(self, name);
    // Without a collider SetButton would have nothing to switch and IsEnabled would report the
    // button as off.
    Part<engine::BoxCollider>(btn);
    engine::GameObject* bgObject = ChildOrNew(btn, "bg");
    if (!bg) bg = Part<engine::SpriteRenderer>(bgObject);
    if (!icon) icon = Part<engine::SpriteRenderer>(ChildOrNew(bgObject, "icon"));
  };
  button(prevBtn, prev_sprite_bg, prev_sprite_icon, "Prev");
  button(nextBtn, next_sprite_bg, next_sprite_icon, "Next");
  button(undoBtn, undo_sprite_bg, undo_sprite_icon, "Undo");
}

engine::GameObject* PlaySceneUI::Item(engine::GameObject* hud, const std::string& name) {
  if (!hud) return nullptr;
  for (engine::Transform* t : hud->transform().children()) {
    engine::GameObject* go = t->gameObject();
    // An object about to be destroyed is skipped with everything below it, so ItemOrNew makes a
    // fresh one instead of returning it.
    if (go->IsDestroyRequested()) continue;
    if (go->name() == name) return go;
    if (auto* found = Item(go, name)) return found;
  }
  return nullptr;
}

engine::GameObject* PlaySceneUI::ItemOrNew(engine::GameObject* hud, const std::string& name) {
  if (auto* found = Item(hud, name)) return found;
  return engine::World::Current().CreateGameObject(name, hud);
}

bool PlaySceneUI::IsEnabled(const engine::GameObject* button) {
  const auto* collider = button ? button->GetComponent<engine::BoxCollider>() : nullptr;
  return collider && collider->enabled();
}

std::string PlaySceneUI::BestText(int moves) {
  return LocalizationHelper::GetString("Best") + ": " + std::to_string(moves);
}

void PlaySceneUI::Refresh() {
  const auto pack = PlaySceneHandler::CurrentPack();
  const auto level = PlaySceneHandler::CurrentLevel();
  const int idx = PlaySceneHandler::levelIdx();
  const int count = pack ? static_cast<int>(pack->levels.size()) : 0;
  const bool daily = PlaySceneHandler::status() == PLAYSCENE_STATUS::DAILY;

  std::string levelText = LocalizationHelper::GetString("LEVEL") + " " + std::to_string(idx + 1);
  // The daily puzzle also shows the total: index 2 of 7 levels reads "3/7" after the word.
  if (daily) levelText += "/" + std::to_string(count);
  levelLabel->text = levelText;
  bestLabel->text = BestText(level ? level->record().bestMoveCount : 0);
  // The match is case-sensitive and may fall anywhere in the name. With no such name and no level
  // the label keeps its old text.
  if (pack && pack->name.value_or("").find("art") != std::string::npos)
    sizeLabel->text = LocalizationHelper::GetString("ART");
  else if (level)
    sizeLabel->text = std::to_string(level->width) + "x" + std::to_string(level->height);

  SetButton(prevBtn, prev_sprite_bg, idx != 0);
  bool next = false;
  if (daily) {
    // The index test keeps Next off on the last level: with 5 levels, index 4 is not below 4.
    next = DailyPuzzleLevelManager::GetIsCleared(DailyPuzzle::TheDate(), idx + 1) &&
           idx < count - 1;
  } else if (PlaySceneHandler::lastSceneName() != "EditorScene" && pack && idx + 1 < count) {
    // At index 3, Next opens once the last cleared index is 3 or more. Coming from the editor
    // scene it stays off.
    next = pack->LastClearedLevelIdx() >= idx;
  }
  SetButton(nextBtn, next_sprite_bg, next);
  RefreshOnMove();
}

void PlaySceneUI::RefreshOnMove() {
  const auto level = PlaySceneHandler::CurrentLevel();
  const int moves = Logic::moveCount();
  moveLabel->text = LocalizationHelper::GetString("Move") + ": " + std::to_string(moves) + "/" +
                    std::to_string(level ? level->MinMoveCount() : 0);
  // The colour goes by the number of flows, not by the minimum shown in the text: with 5 flows the
  // fifth move is still normal and the sixth turns it.
  moveLabel->color = level && moves > static_cast<int>(level->flows.size()) ? kMoveOver : kMoveNormal;
  pipeLabel->text = LocalizationHelper::GetString("Pipe") + ": " +
                    std::to_string(playScene ? playScene->CurrentPercent() : 0) + "%";

  const bool undo = logic && logic->canUndo;
  SetButton(undoBtn, undo_sprite_bg, undo);
  if (undo_sprite_icon) undo_sprite_icon->spriteName = undo ? "icon_undo" : "icn_undo_off";

  // An invalid wallet counts as no hints, so the plus sign shows. Exactly one of the plus and the
  // count is switched on.
  const int hints = ZarnPlatform::Store::Wallet::IsValid() ? ZarnPlatform::Store::Wallet::GetItemCount("hint") : 0;
  hintPlus->SetActive(hints <= 0);
  hintCount->gameObject()->SetActive(hints > 0);
  hintCount->text = std::to_string(hints);
}
