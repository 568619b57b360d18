/*
 * Builds the object tree of one tile and hands it to the pool as a template. Build() puts the four
 * components on the root, creates the sprites beneath it and stores each in the field through
 * which its component later shows or tints it. The pieces start hidden, except the backgrounds and
 * the two transparent layers, floor and cover. EnsureRegistered() is the entry: it fetches the
 * template only when the pool lacks it.
 */
#include "puzzle/board/tile_template.h"

#include <string>

#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/input/collider.h"
#include "engine/render/renderers.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/board/frame.h"
#include "puzzle/board/pipe.h"
#include "puzzle/board/tile.h"
#include "puzzle/board/wall.h"

namespace {

struct Maker {
  engine::World& world;

  engine::GameObject* Object(const std::string& name, engine::GameObject* parent, bool active = true) {
    engine::GameObject* go = world.CreateGameObject(name, parent);
    go->SetActive(active);
    return go;
  }
  // The name serves as both object and sprite name, and the size of 2 x 2 matches the touch box
  // put on the root.
  engine::SpriteRenderer* Sprite(const std::string& name, engine::GameObject* parent, bool active = true,
                                 int order = 0) {
    auto* s = Object(name, parent, active)->AddComponent<engine::SpriteRenderer>();
    s->spriteName = name;
    s->size = {2, 2, 0};
    s->sortingOrder = order;
    return s;
  }
};

}  // namespace

engine::GameObject* TileTemplate::Build(engine::World& world, engine::GameObject* holder) {
  Maker m{world};
  engine::GameObject* root = m.Object(kName, holder);
  // Parts first, so that the tile finds them; the tile is the pooled component.
  auto* pipe = root->AddComponent<Pipe>();
  auto* frame = root->AddComponent<Frame>();
  auto* wall = root->AddComponent<Wall>();
  auto* tile = root->AddComponent<Tile>();
  tile->pipe = pipe;
  tile->frame = frame;
  tile->wall = wall;

  // Sorting orders stack the layers from 0 here up to 10 for the cover, so a new piece needs an
  // order that fits between its neighbours.
  tile->bg_blue = m.Sprite("bg_blue", root, true, 0);
  frame->bg_dark = m.Sprite("bg_dark", root, true, 1);
  frame->bg_dark->transform().localScale = {0.575f, 0.575f, 1};
  tile->floor = m.Sprite("floor", root, true, 2);
  // Zero alpha is what Tile::IsFloorColored() takes as not coloured.
  tile->floor->color = {1, 1, 1, 0};

  // The tile itself carries the touch box, so that pointer enter and exit reach the tile.
  pipe->tile = root;
  root->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
  pipe->straight = m.Sprite("straight", root, false, 4)->gameObject();
  pipe->straight_sprite = pipe->straight->GetComponent<engine::SpriteRenderer>();
  pipe->bent = m.Sprite("bent", root, false, 4)->gameObject();
  pipe->bent_sprite = pipe->bent->GetComponent<engine::SpriteRenderer>();
  // The rings hang under `bent`, so hiding it hides them too; to show one, both objects must be
  // active.
  pipe->bent_ring_sprite = m.Sprite("bentRingIn_from", pipe->bent, false, 5);
  pipe->bent_ring_sprite1 = m.Sprite("bentRingIn_to", pipe->bent, false, 5);
  pipe->bent_ring_sprite2 = m.Sprite("bentRingOut_from", pipe->bent, false, 5);
  pipe->bent_ring_sprite3 = m.Sprite("bentRingOut_to", pipe->bent, false, 5);
  pipe->bentRingIn_from = pipe->bent_ring_sprite->gameObject();
  pipe->bentRingIn_to = pipe->bent_ring_sprite1->gameObject();
  pipe->bentRingOut_from = pipe->bent_ring_sprite2->gameObject();
  pipe->bentRingOut_to = pipe->bent_ring_sprite3->gameObject();
  pipe->end = m.Sprite("end", root, false, 4)->gameObject();
  pipe->end_sprite = pipe->end->GetComponent<engine::SpriteRenderer>();
  pipe->end_ring_in_sprite = m.Sprite("endRingIn", pipe->end, false, 5);
  pipe->end_ring_out_sprite = m.Sprite("endRingOut", pipe->end, false, 5);
  pipe->endRingIn = pipe->end_ring_in_sprite->gameObject();
  pipe->endRingOut = pipe->end_ring_out_sprite->gameObject();
  pipe->hole = m.Sprite("hole", root, false, 6)->gameObject();
  pipe->hole_sprite = pipe->hole->GetComponent<engine::SpriteRenderer>();

  wall->wall_up = m.Sprite("wall_up", root, false, 7)->gameObject();
  wall->wall_right = m.Sprite("wall_right", root, false, 7)->gameObject();
  wall->snail_up = m.Sprite("snail_up", root, false, 8)->gameObject();
  wall->snail_right = m.Sprite("snail_right", root, false, 8)->gameObject();
  wall->snail_rightDown = m.Sprite("snail_rightDown", root, false, 8)->gameObject();

  // The two arrays run in parallel: entry i names the sprite stored through pointer i, so both
  // orders and the 12 in the loop must change together. Double pointers let the loop write the
  // frame's own fields.
  engine::GameObject** pieces[] = {&frame->frameR,   &frame->frameL,   &frame->frameT,   &frame->frameB,
                                   &frame->frameRT,  &frame->frameLT,  &frame->frameLB,  &frame->frameRB,
                                   &frame->frameRTT, &frame->frameRTR, &frame->frameRBR, &frame->frameRBB};
  const char* names[] = {"frameR",  "frameL",  "frameT",   "frameB",   "frameRT",  "frameLT",
                         "frameLB", "frameRB", "frameRTT", "frameRTR", "frameRBR", "frameRBB"};
  for (int i = 0; i < 12; ++i) *pieces[i] = m.Sprite(names[i], root, false, 3)->gameObject();

  tile->block = m.Sprite("block", root, false, 6)->gameObject();
  tile->hint = m.Sprite("hint", root, false, 9)->gameObject();
  tile->cover = m.Sprite("cover", root, true, 10);
  // The same depth as Tile::ResetCover() restores after the reveal has moved the cover to -3.
  tile->cover->transform().localPosition = {0, 0, -0.1f};
  tile->cover->color = {1, 1, 1, 0};
  return root;
}

bool TileTemplate::EnsureRegistered() {
  if (OmbPool::Contains(kName)) return true;
  auto& prefabs = engine::Prefabs::Get();
  // Loading comes before registering, so a resource already known under this name is used and the
  // code-built one only fills the gap. The second Load() then fetches what was just registered.
  engine::GameObject* tpl = prefabs.Load(kName);
  if (!tpl) {
    prefabs.Register(kName, &TileTemplate::Build);
    tpl = prefabs.Load(kName);
  }
  return ZarnModule::OmbPool::PoolManager::Instance()->RegisterTemplate(tpl);
}
