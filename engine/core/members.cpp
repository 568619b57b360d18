/*
 * Keeps one mutex-guarded table for the process, from a component's exact type to its named
 * members, filled by Add and searched by Find.
 */
#include "engine/core/members.h"

#include <mutex>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/scene_description.h"

namespace engine {

namespace {

struct Registry {
  std::mutex lock;
  std::map<std::type_index, std::vector<Member>> types;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

void Members::Add(std::type_index type, Member member) {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto& list = r.types[type];
  for (auto& m : list)
    if (m.name == member.name && m.kind == member.kind) {
      // Replaced in place, so registering the same name and kind again leaves one entry.
      m = std::move(member);
      return;
    }
  list.push_back(std::move(member));
}

const Member* Members::Find(const Component& target, Member::Kind kind, const std::string& name) {
  // Must come before the guard: an Add reached from here takes the same mutex, which is not
  // recursive.
  ComponentTypes::Find({});  // the built-in types register their members with their fields
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto it = r.types.find(typeid(target));
  if (it == r.types.end()) return nullptr;
  for (const Member& m : it->second)
    if (m.kind == kind && m.name == name) return &m;
  return nullptr;
}

}  // namespace engine
