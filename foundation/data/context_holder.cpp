#include "foundation/data/context_holder.h"

#include <algorithm>

namespace {

std::vector<ContextHolderBase*>& Instances() {
  static std::vector<ContextHolderBase*> instances;
  return instances;
}

}  // namespace

ContextHolderBase::ContextHolderBase() { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(const ContextHolderBase&) { ContextPool::Add(this); }

ContextHolderBase::ContextHolderBase(ContextHolderBase&& other) noexcept {
  auto& list = Instances();
  auto it = std::find(list.begin(), list.end(), &other);
  if (it != list.end())
    *it = this;
  else
    list.push_back(this);
}

ContextHolderBase::~ContextHolderBase() { ContextPool::Remove(this); }

void ContextPool::Reset() { Instances().clear(); }

void ContextPool::Add(ContextHolderBase* holder) {
  if (holder) Instances().push_back(holder);
}

void ContextPool::Remove(ContextHolderBase* holder) {
  auto& list = Instances();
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
