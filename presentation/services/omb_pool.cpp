/*
 * Hands out copies of template objects and takes them back for reuse. The static Pool calls go to
 * a PoolManager, which finds the pool under the lower-cased name, registers the template on
 * demand, and returns a free copy or a new one. A copy given back is hidden and queued, and
 * CoRecycle later marks it PREPARED, which makes it free again. Copy states and each pool's
 * firstFree must change together: a step that puts a pooled copy back to PREPARED also rewinds
 * firstFree. A scene switch clears the pools unless the clear flag forbids it.
 */
#include "presentation/services/omb_pool.h"

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/prefabs.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"
#include "presentation/component_types.h"

using Ombrix::Diagnostics::Debugger;

namespace ZarnModule::OmbPool {

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and char may be signed, hence the
  // cast through unsigned char. Case folding works byte by byte.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Recycler* RecyclerOf(engine::GameObject* go) { return go ? go->GetComponent<Recycler>() : nullptr; }

// The object or one above it survives scene switches.
bool UnderSurvivor(const engine::GameObject* go) {
  auto& world = engine::World::Current();
  for (; go; go = go->parent())
    if (world.IsDontDestroyOnLoad(go)) return true;
  return false;
}

// Destroyed, or to be destroyed at the end of this frame.
bool Gone(const engine::Ref<Recycler>& r) {
  return !r || r->IsDestroyRequested() || r->gameObject()->IsDestroyRequested();
}

}  // namespace

engine::GameObject* PoolManager::PoolInfo::GetObject(PoolManager& holder) {
  (void)holder;
  // Same answer as a search from the start: the first copy in list order that is free.
  bool prefix = true;
  // With states OCCUPIED, ABANDONED, PREPARED (hidden) and firstFree 0, the first two steps move
  // firstFree to 1 and then 2, and the copy at index 2 is returned. Once GetItem has marked that
  // copy OCCUPIED, the next search starts at 2 and steps past it. Gone entries stay in the list,
  // so indexes do not shift.
  for (size_t i = firstFree; i < pooledObjects.size(); ++i) {
    auto& r = pooledObjects[i];
    const bool gone = Gone(r);
    if (!gone && r->IsPrepared()) {
      // Left inside the search range: the caller marks it occupied, the next search steps over it.
      if (prefix) firstFree = i;
      return r->gameObject();
    }
    // A PREPARED copy activated by hand is not free now but may be again: the prefix ends there.
    prefix = prefix && (gone || !(r->State == RECYCLE_STATE::PREPARED));
    if (prefix) firstFree = i + 1;
  }
  // No free copy was found, so the pool grows by one; there is no upper limit. The new copy needs
  // no firstFree update, because it is appended at or after that index.
  engine::GameObject* copy = engine::Instantiate(template_.Get());
  Recycler* rec = RecyclerOf(copy);
  if (!rec) return nullptr;
  pooledObjects.emplace_back(rec);
  return copy;
}

void PoolManager::Init() {
  presentation::RegisterComponentTypes();
  // These names are loaded as they stand, without templateFolder in front. Blank entries, which
  // LoadAsset also produces for values that are not strings, are skipped, and a failed load is
  // turned down by RegisterTemplate's null check.
  for (const auto& name : Pool::Instance().templates) {
    if (name.empty()) continue;
    RegisterTemplate(engine::Prefabs::Get().Load(name));
  }
  StartCoroutine(CoRecycle(), "CoRecycle");
  world().DontDestroyOnLoad(gameObject());
  // Passing false lets CLEARFLAG::DONTCLEAR keep the pools across a scene switch. OnDestroy
  // removes the hook by the id kept here, where 0 stands for no hook.
  switchHook_ = engine::SceneManager::Get().AddSwitchHook([] { Pool::Clear(false); }, 0);
}

void PoolManager::OnDestroy() {
  if (switchHook_) engine::SceneManager::Get().RemoveSwitchHook(switchHook_);
}

bool PoolManager::RegisterTemplate(engine::GameObject* tpl) {
  if (!tpl) return false;
  if (!RecyclerOf(tpl)) {
    Debugger::Assert(false, tpl->name() + " has not 'OmbRecycler'");
    return false;
  }
  const std::string key = Lower(tpl->name());
  if (poolInfos.count(key)) {
    // Names that differ only in letter case share a key: the first template stays.
    Debugger::Assert(false, tpl->name() + " is already registered as '" + key + "'");
    return false;
  }
  poolInfos[key].template_ = tpl;
  return true;
}

bool PoolManager::RegisterByName(const std::string& itemName) {
  if (Contains(itemName)) return true;
  const std::string& folder = Pool::Instance().templateFolder;
  // With folder "pool", the item "Tile" is loaded from "pool/Tile" and ends up under the key
  // "tile".
  const std::string path = folder.empty() ? itemName : folder + "/" + itemName;
  engine::GameObject* tpl = engine::Prefabs::Get().Load(path);
  if (!tpl) {
    Debugger::Assert(false, path + " is not located");
    return false;
  }
  RegisterTemplate(tpl);
  // The key comes from the loaded object's own name, not from the requested one. If the two differ
  // by more than letter case, the template is registered under its own name and this still returns
  // false, so callers may use GetPool without a null check after a true result.
  return Contains(itemName);
}

PoolManager::PoolInfo* PoolManager::GetPool(const std::string& itemName) {
  auto it = poolInfos.find(Lower(itemName));
  return it == poolInfos.end() ? nullptr : &it->second;
}

bool PoolManager::Contains(const std::string& itemName) const { return poolInfos.count(Lower(itemName)) != 0; }

void PoolManager::WarmUpItem(const std::string& itemName, int count) {
  if (!RegisterByName(itemName)) {
    Debugger::Assert(false, "Can't find item - " + itemName);
    return;
  }
  PoolInfo* info = GetPool(itemName);
  // The count is a target size, not a number to add: asking for 5 when the list holds 3 makes 2
  // more, with suffixes 0 and 1. Copies in use and destroyed entries still in the list count
  // towards it, and a target at or below the size does nothing.
  const int n = static_cast<int>(info->pooledObjects.size());
  for (int i = 0; i < count - n; ++i) {
    engine::GameObject* copy = engine::Instantiate(info->template_.Get(), gameObject());
    Recycler* rec = RecyclerOf(copy);
    if (!rec) continue;
    copy->SetName(foundation::Format("{0}_{1}", itemName, i));
    // Hiding the copy is enough to make it free, since a Recycler's State defaults to PREPARED and
    // IsPrepared also asks for an inactive object. It is appended at or after firstFree, so no
    // rewind is needed.
    rec->Release();
    info->pooledObjects.emplace_back(rec);
  }
}

engine::GameObject* PoolManager::GetItem(const std::string& itemName, engine::GameObject* parent) {
  if (!RegisterByName(itemName)) {
    Debugger::Assert(false, "Can't find item - " + itemName);
    return nullptr;
  }
  engine::GameObject* go = GetPool(itemName)->GetObject(*this);
  if (!go) return nullptr;
  // The parent is set before Reset activates the copy, so it wakes up in its final place. Without
  // a parent argument the copy stays where it is, which for a recycled one is under the holder.
  if (parent) go->transform().SetParent(&parent->transform(), true);
  Recycler* rec = RecyclerOf(go);
  rec->Reset();
  // Until this is set the copy does not count as taken for Pool::IsOccupied, and hiding it by hand
  // would make it look free to the next search.
  rec->State = RECYCLE_STATE::OCCUPIED;
  return go;
}

std::vector<engine::GameObject*> PoolManager::GetUsingItems(const std::optional<std::string>& itemName) {
  std::vector<engine::GameObject*> out;
  auto collect = [&](PoolInfo& info) {
    // "In use" here means not free, which is wider than OCCUPIED: copies given back but still
    // waiting for the recycle step are included, as are PREPARED copies that were activated by
    // hand.
    for (auto& r : info.pooledObjects)
      if (!Gone(r) && !r->IsPrepared()) out.push_back(r->gameObject());
  };
  if (!itemName) {
    for (auto& [k, info] : poolInfos) collect(info);
  } else if (PoolInfo* info = GetPool(*itemName)) {
    collect(*info);
  }
  return out;
}

void PoolManager::Abandon(Recycler* recycler) {
  // ABANDONED keeps the hidden copy from being handed out before CoRecycle reaches it. Until then
  // it also stays under its current parent, and if it is destroyed along with that parent the
  // recycle step skips it.
  recycler->State = RECYCLE_STATE::ABANDONED;
  prepareQueue.emplace_back(recycler);
  recycler->Release();
}

void PoolManager::AbandonImmediate(Recycler* recycler) {
  recycler->State = RECYCLE_STATE::ABANDONED;
  // The queue is bypassed, so a GetItem in the same frame can return this copy. It becomes
  // PREPARED only after it has been moved and hidden.
  recycler->transform().SetParent(&transform(), true);
  recycler->Release();
  recycler->State = RECYCLE_STATE::PREPARED;
  RewindFirstFree();
}

void PoolManager::RewindFirstFree() {
  // A recycler does not know which pool it belongs to, so every pool is rewound. Zero is a valid
  // start for any pool; it only makes the next search longer.
  for (auto& [key, info] : poolInfos) info.firstFree = 0;
}

engine::Routine PoolManager::CoRecycle() {
  for (;;) {
    // Yielding before the queue is looked at puts the work off to a later resume. Each resume then
    // drains the whole queue in the order the copies were given back.
    co_yield nullptr;
    while (!prepareQueue.empty()) {
      engine::Ref<Recycler> r = prepareQueue.front();
      prepareQueue.pop_front();
      // A copy destroyed while queued (by a clear or with its scene) is skipped.
      if (Gone(r)) continue;
      r->State = RECYCLE_STATE::PREPARED;
      r->transform().SetParent(&transform(), true);
      RewindFirstFree();
    }
  }
}

void PoolManager::ClearPool() {
  for (auto& [key, info] : poolInfos) {
    // The OCCUPIED test matters because free copies sit under the holder, which itself survives
    // scene switches; going by UnderSurvivor alone would keep them too. Templates stay registered,
    // so the pools can refill afterwards.
    for (auto& r : info.pooledObjects) {
      if (Gone(r)) {
        engine::Log::Error("Object is already destroyed: " + (info.template_ ? info.template_->name() : key));
      } else if (r->State == RECYCLE_STATE::OCCUPIED && UnderSurvivor(r->gameObject())) {
        // A copy in use inside an object that survives the switch stays with it, out of the pool.
        r->State = RECYCLE_STATE::ABANDONED;
      } else {
        world().Destroy(r->gameObject());
      }
    }
    info.pooledObjects.clear();
    info.firstFree = 0;
  }
  // Destroyed copies must not wait in the queue for a recycle step.
  std::erase_if(prepareQueue, [](auto& r) { return Gone(r); });
}

void PoolManager::Clear() {
  // The copies have to go first, as the lists that lead to them disappear with poolInfos.
  // Templates are forgotten as well, and a later request loads them again through RegisterByName.
  ClearPool();
  poolInfos.clear();
  engine::Prefabs::Get().UnloadUnusedAssets();
}

}  // namespace ZarnModule::OmbPool

// --- Pool ------------------------------------------------------------------

namespace {

using ZarnModule::OmbPool::PoolManager;
using ZarnModule::OmbPool::Recycler;

struct PoolStatics {
  std::optional<Pool> instance;
  bool initialized = false;
  Pool::CLEARFLAG clearFlag = Pool::CLEARFLAG::NONE;
};
// Kept with the world, like the pool holder itself, so that each test world starts clean.
PoolStatics& PS() { return engine::World::Current().Service<PoolStatics>(); }

// The settings asset: {"templates": ["Tile", ...], "folder": "pool"}.
std::optional<Pool> LoadAsset() {
  auto asset = engine::Resources::Load("OmbPoolSetting");
  if (!asset) asset = engine::Resources::Load("OmbPoolSetting.asset");
  if (!asset) return std::nullopt;
  std::string error;
  auto json = engine::ParseJson(asset->text(), &error);
  if (!json || !json->is_object()) {
    engine::Log::Error("OmbPoolSetting: " + (error.empty() ? std::string("not a JSON object") : error));
    return std::nullopt;
  }
  // Filled locally, so an exception part way through, such as a "folder" that is not a string,
  // discards the whole asset instead of leaving half of it.
  Pool p;
  try {
    if (json->contains("templates"))
      for (auto& t : (*json)["templates"]) p.templates.push_back(t.is_string() ? t.get<std::string>() : "");
    p.templateFolder = json->value("folder", std::string());
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Error(std::string("OmbPoolSetting: ") + e.what());
    return std::nullopt;
  }
  return p;
}

PoolManager* Holder() { return PoolManager::Instance(); }

}  // namespace

Pool& Pool::Instance() {
  auto& s = PS();
  if (!s.instance) {
    s.instance = LoadAsset();
    // A missing or unreadable asset becomes an empty Pool, which also means that the load is not
    // tried again on the next call.
    if (!s.instance) s.instance.emplace();
    if (engine::Application::isPlaying()) Initialize();
  }
  return *s.instance;
}

void Pool::Initialize() {
  if (!PS().initialized) PS().initialized = true;
}
bool Pool::initialized() { return PS().initialized; }
Pool::CLEARFLAG Pool::clearFlag() { return PS().clearFlag; }
void Pool::SetClearFlag(CLEARFLAG flag) { PS().clearFlag = flag; }

bool Pool::Contains(const std::string& itemName) { return Holder()->Contains(itemName); }
void Pool::WarmUpItem(const std::string& itemName, int count) { Holder()->WarmUpItem(itemName, count); }
engine::GameObject* Pool::GetItem(const std::string& itemName, engine::GameObject* parent) {
  return Holder()->GetItem(itemName, parent);
}
std::vector<engine::GameObject*> Pool::GetUsingItems(const std::optional<std::string>& itemName) {
  return Holder()->GetUsingItems(itemName);
}

void Pool::Abandon(engine::GameObject* go) {
  Recycler* r = go ? go->GetComponent<Recycler>() : nullptr;
  if (!r) {
    Debugger::Assert(false, (go ? go->name() : std::string("null")) + " is not 'OmbRecycler' item");
    return;
  }
  Holder()->Abandon(r);
}

void Pool::AbandonImmediate(engine::GameObject* go) {
  Recycler* r = go ? go->GetComponent<Recycler>() : nullptr;
  if (!r) {
    Debugger::Assert(false, (go ? go->name() : std::string("null")) + " is not 'OmbRecycler' item");
    return;
  }
  Holder()->AbandonImmediate(r);
}

bool Pool::IsOccupied(engine::GameObject* go) {
  Recycler* r = go ? go->GetComponent<Recycler>() : nullptr;
  if (!r) {
    engine::Log::Error((go ? go->name() : std::string("null")) + " has no 'OmbRecycler'");
    return false;
  }
  // False also covers a copy that was given back and still waits for the recycle step, although
  // GetUsingItems lists it.
  return r->State == ZarnModule::OmbPool::RECYCLE_STATE::OCCUPIED;
}

void Pool::Clear(bool force) {
  if (PS().clearFlag == CLEARFLAG::DONTCLEAR && !force) return;
  // Asking HasInstance first means that a clear with no holder present does nothing. Clear forgets
  // the templates too, while ClearPool drops only the copies.
  if (PoolManager::HasInstance()) Holder()->Clear();
}

void Pool::ClearPool(bool force) {
  if (PS().clearFlag == CLEARFLAG::DONTCLEAR && !force) return;
  if (PoolManager::HasInstance()) Holder()->ClearPool();
}
