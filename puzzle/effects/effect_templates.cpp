/*
 * Hands out pooled effect objects and prepares each template on first use. Take asks the pool,
 * then the prefab store, and registers a code builder only when the store has nothing under that
 * name; Build makes the one-sprite object.
 */
#include "puzzle/effects/effect_templates.h"

#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"

namespace {

// Above every tile piece (the tile's cover is order 10).
constexpr int kEffectOrder = 20;

template <class T>
engine::GameObject* Build(engine::World& world, engine::GameObject* holder, const char* sprite, float side,
                          engine::Vector3 scale) {
  engine::GameObject* root = world.CreateGameObject(T::kTemplate, holder);
  auto* s = root->AddComponent<engine::SpriteRenderer>();
  s->spriteName = sprite;
  s->size = {side, side, 0};
  s->sortingOrder = kEffectOrder;
  // Alpha 0 keeps the object unseen until its effect sets a colour.
  s->color = {1, 1, 1, 0};
  root->transform().localScale = scale;
  // Added after the sprite, so Circle::Awake can find it on the same object.
  root->AddComponent<T>();
  return root;
}

template <class T>
T* Take(engine::GameObject* parent, engine::Prefabs::Builder builder) {
  if (!OmbPool::Contains(T::kTemplate)) {
    auto& prefabs = engine::Prefabs::Get();
    // Loading before registering gives a scene's own resource precedence over the builder.
    engine::GameObject* tpl = prefabs.Load(T::kTemplate);
    if (!tpl) {
      prefabs.Register(T::kTemplate, std::move(builder));
      tpl = prefabs.Load(T::kTemplate);
    }
    if (!ZarnModule::OmbPool::PoolManager::Instance()->RegisterTemplate(tpl)) return nullptr;
  }
  return OmbPool::GetItem<T>(T::kTemplate, parent);
}

}  // namespace

Circle* EffectTemplates::TakeCircle(engine::GameObject* parent) {
  return Take<Circle>(parent, [](engine::World& w, engine::GameObject* holder) {
    // Zero scale matches the circle's starting scale field; at scale 1 it is 3 units wide.
    return Build<Circle>(w, holder, "touch_circle", 3, {0, 0, 0});
  });
}

Highlighting* EffectTemplates::TakeHighlighting(engine::GameObject* parent) {
  return Take<Highlighting>(parent, [](engine::World& w, engine::GameObject* holder) {
    // With the default scales the ring spreads from 1.6 * 0.5 = 0.8 units towards 1.6 * 1.5 = 2.4.
    return Build<Highlighting>(w, holder, "touch_ring", 1.6f, {1, 1, 1});
  });
}
