#include "foundation/data/context_holder.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/world.h"

namespace detail {

// The holders in construction order. A leaving holder empties its slot; the empty slots are
// squeezed out when they are the majority or when the list is read, which keeps every removal
// constant time (amortized) and the order of the others as it was.
struct HolderList {
  // A holder listed more than once (added by hand) has no single slot.
  static constexpr std::size_t kSeveralSlots = SIZE_MAX;

  std::vector<ContextHolderBase*> slots;
  std::size_t vacant = 0;

  void Add(ContextHolderBase* holder, bool listedAlready) {
    holder->slot_ = listedAlready ? kSeveralSlots : slots.size();
    slots.push_back(holder);
  }

  void Remove(ContextHolderBase* holder) {
    if (holder->slot_ == kSeveralSlots) {
      for (auto& s : slots)
        if (s == holder) Vacate(s);
    } else {
      Vacate(slots[holder->slot_]);
    }
    if (2 * vacant > slots.size()) Compact();
  }

  // `to` takes every place of `from`.
  void Replace(ContextHolderBase* from, ContextHolderBase* to) {
    to->slot_ = from->slot_;
    if (from->slot_ != kSeveralSlots) {
      slots[from->slot_] = to;
      return;
    }
    std::replace(slots.begin(), slots.end(), from, to);
  }

  const std::vector<ContextHolderBase*>& Dense() {
    if (vacant > 0) Compact();
    return slots;
  }

  void Clear() {
    for (auto* h : slots)
      if (h) h->pool_.reset();
    slots.clear();
    vacant = 0;
  }

 private:
  void Vacate(ContextHolderBase*& slot) {
    slot = nullptr;
    ++vacant;
  }

  void Compact() {
    std::size_t n = 0;
    for (auto* h : slots) {
      if (!h) continue;
      if (h->slot_ != kSeveralSlots) h->slot_ = n;
      slots[n++] = h;
    }
    slots.resize(n);
    vacant = 0;
  }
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

detail::HolderList& Instances() { return *engine::World::Current().Service<PoolState>().list; }

}  // namespace

ContextHolderBase::ContextHolderBase() { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(const ContextHolderBase&) { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(ContextHolderBase&& other) noexcept {
  auto pool = other.pool_.lock();
  if (!pool) {
    ContextPool::Add(this);
    return;
  }
  pool->Replace(&other, this);
  pool_ = std::move(other.pool_);
  other.pool_.reset();
}

ContextHolderBase::~ContextHolderBase() { ContextPool::Remove(this); }

void ContextPool::Reset() { Instances().Clear(); }

void ContextPool::Add(ContextHolderBase* holder) {
  if (!holder) return;
  auto pool = CurrentPool();
  if (!pool) return;
  pool->Add(holder, holder->pool_.lock() == pool);
  holder->pool_ = pool;
}

void ContextPool::Remove(ContextHolderBase* holder) {
  auto pool = holder ? holder->pool_.lock() : nullptr;
  if (!pool) return;
  pool->Remove(holder);
  holder->pool_.reset();
}

const std::vector<ContextHolderBase*>& ContextPool::list() { return Instances().Dense(); }

void ContextPool::LoadAllContext() {
  engine::Log::Info("LoadAllContext");
  // By index: a holder made while loading joins the walk instead of invalidating it.
  for (size_t i = 0; i < list().size(); ++i) list()[i]->LoadContext();
}

void ContextPool::SaveAllContext() {
  engine::Log::Info("SaveAllContext");
  for (size_t i = 0; i < list().size(); ++i) list()[i]->SaveContext(false);
}
