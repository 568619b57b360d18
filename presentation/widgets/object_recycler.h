#pragma once
// Copies of one template object handed out and taken back: an inactive copy is free. Apart from
// the object pool; copies are never destroyed here.
#include <vector>

#include "engine/core/game_object.h"
#include "foundation/core/event.h"

namespace ZarnModule::Core {

class ObjectRecycler {
 public:
  // (free copies, total copies)
  using ObjectRecuyclerChangedEventHandler = foundation::Event<int, int>;

  ObjectRecycler() = default;
  ObjectRecycler(engine::GameObject* go, int totalObjectsAtStart) { Init(go, totalObjectsAtStart, nullptr); }
  ObjectRecycler(const ObjectRecycler&) = delete;
  ObjectRecycler& operator=(const ObjectRecycler&) = delete;

  // Forgets the earlier copies and makes totalObjectsAtStart inactive ones of go.
  void Init(engine::GameObject* go, int totalObjectsAtStart, engine::GameObject* parent);
  void Init() { Init(objectToRecycle.Get(), totalObjectsAtStart, parent.Get()); }
  void Init(engine::GameObject* newParent) { Init(objectToRecycle.Get(), totalObjectsAtStart, newParent); }

  // The first inactive copy, or a new one, activated; none (with an error line) without a template.
  engine::GameObject* nextFree();
  void freeObject(engine::GameObject* go);
  // Deactivates every copy without raising the event.
  void freeAll();

  ObjectRecuyclerChangedEventHandler onObjectRecyclerChanged;
  std::vector<engine::Ref<engine::GameObject>> objectList;
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> objectToRecycle;
  int totalObjectsAtStart = 0;

 private:
  engine::GameObject* MakeCopy();
  void Announce();
};

}  // namespace ZarnModule::Core
