// The game's poolable classes: each is an OmbRecycler, so the pool takes its templates, and a
// copy from the pool refers to its own parts, not to the template's.
#include <gtest/gtest.h>

#include <functional>

#include "devtools/editor/editor_ui.h"
#include "engine/core/prefabs.h"
#include "engine/core/world.h"
#include "engine/render/renderers.h"
#include "metagame/levels/level_scene_handler.h"
#include "metagame/store/store_screens.h"
#include "presentation/services/omb_pool.h"
#include "puzzle/effects/circle.h"
#include "puzzle/effects/effects.h"

namespace {

// One row of the table. The single test below runs the same steps for each row: register a
// template built by `add`, take two copies from the pool, and compare what `reference` finds in a
// copy with that copy's own child.
struct Case {
  const char* name;
  // Adds the pooled component to the template's root; it refers to the child "part" if at all.
  std::function<void(engine::GameObject* root, engine::GameObject* part)> add;
  // The object that the copy's component refers to; none when it keeps no reference.
  std::function<engine::GameObject*(engine::GameObject* copy)> reference;
};

const Case kCases[] = {
    {"circle",
     [](engine::GameObject* root, engine::GameObject* part) {
       root->AddComponent<Circle>()->sprite = part->GetComponent<engine::SpriteRenderer>();
     },
     [](engine::GameObject* copy) { return copy->GetComponent<Circle>()->sprite->gameObject(); }},
    {"highlighting",
     [](engine::GameObject* root, engine::GameObject*) { root->AddComponent<Highlighting>(); }, nullptr},
    {"levelPage",
     [](engine::GameObject* root, engine::GameObject* part) {
       auto* page = root->AddComponent<LevelPage>();
       page->levelRoot = part;
       page->pageTitleLabel = part->GetComponent<engine::TextMesh>();
     },
     [](engine::GameObject* copy) {
       auto* page = copy->GetComponent<LevelPage>();
       // Both fields were set from the same part, so they must still agree in the copy. With that
       // checked, returning levelRoot alone covers the label too.
       EXPECT_EQ(page->pageTitleLabel->gameObject(), page->levelRoot);
       return page->levelRoot;
     }},
    {"shopHintButton",
     [](engine::GameObject* root, engine::GameObject* part) {
       auto* button = root->AddComponent<ShopHintButton>();
       button->hotBadge = part;
       button->price = part->GetComponent<engine::TextMesh>();
     },
     [](engine::GameObject* copy) {
       auto* button = copy->GetComponent<ShopHintButton>();
       EXPECT_EQ(button->price->gameObject(), button->hotBadge);
       return button->hotBadge;
     }},
    {"editorColorBtn",
     [](engine::GameObject* root, engine::GameObject*) { root->AddComponent<EditorColorBtn>(); }, nullptr},
};

TEST(PooledClassesTest, CopiesComeFromThePoolWithTheirOwnParts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, destroyed at the end of the pass, so rows share no scene objects.
    engine::World world;
    // Capturing `c` by reference is sound because it refers to an element of the static table,
    // which outlives the loop and the registration.
    engine::Prefabs::Get().Register(c.name, [&c](engine::World& w, engine::GameObject* holder) {
      engine::GameObject* root = w.CreateGameObject(c.name, holder);
      engine::GameObject* part = w.CreateGameObject("part", root);
      // Both components must be on the part before `add` runs, because the rows read them with
      // GetComponent and store the pointers.
      part->AddComponent<engine::SpriteRenderer>();
      part->AddComponent<engine::TextMesh>();
      c.add(root, part);
      return root;
    });
    engine::GameObject* first = OmbPool::GetItem(c.name);
    // Taken while the first copy is still in use, so the pool has to hand out a different object.
    engine::GameObject* second = OmbPool::GetItem(c.name);
    ASSERT_TRUE(first && second) << "the pool takes only templates that carry an OmbRecycler";
    ASSERT_NE(first, second);
    EXPECT_TRUE(Pool::IsOccupied(first));
    // Find searches below the copy itself, so a field still pointing into the template fails here.
    // Rows with a null `reference` skip the check.
    for (engine::GameObject* copy : {first, second})
      if (c.reference) EXPECT_EQ(c.reference(copy), copy->transform().Find("part")->gameObject());

    // The second copy stays out, so the next request can be told apart by pointer: it must return
    // the first one.
    OmbPool::Abandon(first);
    world.Tick(1.0f / 60);
    EXPECT_EQ(OmbPool::GetItem(c.name), first) << "given back and handed out again";
  }
}

}  // namespace
