/*
 * Builds the overlay's objects and its count text. Create leaves the count at "0" and nothing here
 * refreshes it on its own, so the owner calls InvalidateItemCount after creation and whenever the
 * number may have changed.
 */
#include "puzzle/play/star_ui_control.h"

#include <string>

#include "engine/render/renderers.h"
#include "engine/core/game_object.h"
#include "metagame/hub/hub_button.h"
#include "metagame/packs/package_manager.h"

StarUIControl* StarUIControl::Create(engine::GameObject* parent, engine::Vector3 at) {
  auto* go = hubui::Sprite(parent, "StarUI", "panel", at, {1.2f, 0.5f});
  hubui::Sprite(go, "star", "star", {-0.4f, 0, -0.1f}, {0.38f, 0.38f});
  auto* c = go->AddComponent<StarUIControl>();
  c->label = hubui::Text(go, "starCount", "0", {0.15f, 0, -0.1f}, 26);
  return c;
}

void StarUIControl::InvalidateItemCount() {
  if (label) label->text = std::to_string(PackageManager::ClearedLevelCount());
}
