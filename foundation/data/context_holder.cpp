#include "foundation/data/context_holder.h"

#include <algorithm>

#include "engine/core/world.h"

namespace detail {

struct HolderList {
  std::vector<ContextHolderBase*> holders;
};

}  // namespace detail

namespace {

// The current world's pool; held by a shared pointer so that holders can tell when it ends.
struct PoolState {
  std::shared_ptr<detail::HolderList> list = std::make_shared<detail::HolderList>();
};

std::shared_ptr<detail::HolderList> CurrentPool() {
  auto* w = engine::World::CurrentOrNull();
  return w ? w->Service<PoolState>().list : nullptr;
}

std::vector<ContextHolderBase*>& Instances() { return engine::World::Current().Service<PoolState>().list->holders; }

}  // namespace

ContextHolderBase::ContextHolderBase() { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(const ContextHolderBase&) { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(ContextHolderBase&& other) noexcept : pool_(other.pool_) {
  auto pool = pool_.lock();
  if (!pool) {
    ContextPool::Add(this);
    return;
  }
  auto& list = pool->holders;
  auto it = std::find(list.begin(), list.end(), &other);
  if (it != list.end())
    *it = this;
  else
    list.push_back(this);
}

ContextHolderBase::~ContextHolderBase() { ContextPool::Remove(this); }

void ContextPool::Reset() { Instances().clear(); }

void ContextPool::Add(ContextHolderBase* holder) {
  if (!holder) return;
  auto pool = CurrentPool();
  if (!pool) return;
  pool->holders.push_back(holder);
  holder->pool_ = pool;
}

void ContextPool::Remove(ContextHolderBase* holder) {
  auto pool = holder ? holder->pool_.lock() : nullptr;
  if (!pool) return;
  auto& list = pool->holders;
  list.erase(std::remove(list.begin(), list.end(), holder), list.end());
}

const std::vector<ContextHolderBase*>& ContextPool::list() { return Instances(); }

void ContextPool::LoadAllContext() {
  engine::Log::Info("LoadAllContext");
  // By index: a holder made while loading joins the walk instead of invalidating it.
  for (size_t i = 0; i < Instances().size(); ++i) Instances()[i]->LoadContext();
}

void ContextPool::SaveAllContext() {
  engine::Log::Info("SaveAllContext");
  for (size_t i = 0; i < Instances().size(); ++i) Instances()[i]->SaveContext(false);
}
