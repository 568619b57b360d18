/*
 * Hands out copies of one template and takes them back, with the active flag as the record of
 * which copies are in use. nextFree reuses an inactive copy or grows the list through MakeCopy,
 * and Announce reports the new counts after a hand-out or a return.
 */
#include "presentation/widgets/object_recycler.h"

#include "engine/core/clone.h"
#include "engine/core/log.h"

namespace ZarnModule::Core {

void ObjectRecycler::Init(engine::GameObject* go, int count, engine::GameObject* newParent) {
  objectList.clear();
  objectToRecycle = go;
  parent = newParent;
  for (int i = 0; i < count; ++i)
    if (engine::GameObject* copy = MakeCopy()) copy->SetActive(false);
}

engine::GameObject* ObjectRecycler::MakeCopy() {
  engine::GameObject* original = objectToRecycle.Get();
  if (!original) return nullptr;
  engine::GameObject* copy = engine::Instantiate(original, parent.Get());
  objectList.emplace_back(copy);
  return copy;
}

engine::GameObject* ObjectRecycler::nextFree() {
  engine::GameObject* found = nullptr;
  for (const auto& ref : objectList)
    if (engine::GameObject* go = ref.Get(); go && !go->activeSelf()) {
      found = go;
      break;
    }
  if (!found) found = MakeCopy();
  if (!found) {
    engine::Log::Error("ObjectRecycler.nextFree: no object to recycle");
    return nullptr;
  }
  // Activated before Announce, so the copy being handed out is no longer counted as free.
  found->SetActive(true);
  Announce();
  return found;
}

void ObjectRecycler::freeObject(engine::GameObject* go) {
  if (go) go->SetActive(false);
  Announce();
}

void ObjectRecycler::freeAll() {
  for (const auto& ref : objectList)
    if (engine::GameObject* go = ref.Get()) go->SetActive(false);
}

void ObjectRecycler::Announce() {
  // Without a subscriber the count over the list is skipped.
  if (onObjectRecyclerChanged.Empty()) return;
  int available = 0;
  // References that no longer resolve are not free, yet they still count in the total.
  for (const auto& ref : objectList)
    if (engine::GameObject* go = ref.Get(); go && !go->activeSelf()) ++available;
  onObjectRecyclerChanged(available, static_cast<int>(objectList.size()));
}

}  // namespace ZarnModule::Core
