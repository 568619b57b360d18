#pragma once
// By-name members of component types: each type registers its public fields and properties
// (name, kind, getter, setter over MemberValue) beside its scene-description fields, so that
// code can read and write a member it knows only by name.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Component;

using MemberValue = std::variant<bool, int, float, std::string, Vector2, Vector3, Color>;

// A member read as a type other than its own.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Member {
  enum class Kind { Field, Property };
  std::string name;
  Kind kind = Kind::Field;
  std::function<MemberValue(const Component&)> get;
  std::function<void(Component&, const MemberValue&)> set;  // empty: read only
};

// Process-wide like the classes themselves; filled at registration.
class Members {
 public:
  static void Add(std::type_index type, Member member);
  // The member of that kind and name of the object's own type; none when it has none.
  static const Member* Find(const Component& target, Member::Kind kind, const std::string& name);

  // T is the registered type (give it explicitly); the member may be one of a base B.
  template <class T, class V, class B>
  static void Field(const std::string& name, V B::* field) {
    Add(typeid(T), {name, Member::Kind::Field,
                    [field](const Component& c) { return MemberValue(static_cast<const T&>(c).*field); },
                    [field](Component& c, const MemberValue& v) { static_cast<T&>(c).*field = std::get<V>(v); }});
  }
  template <class T, class V, class B>
  static void Property(const std::string& name, V (B::*getter)() const, void (B::*setter)(V) = nullptr) {
    Member m{name, Member::Kind::Property,
             [getter](const Component& c) { return MemberValue((static_cast<const T&>(c).*getter)()); },
             {}};
    if (setter) m.set = [setter](Component& c, const MemberValue& v) { (static_cast<T&>(c).*setter)(std::get<V>(v)); };
    Add(typeid(T), std::move(m));
  }
};

// The public field named `name` of target, else its property of that name, as T; T's default
// when it has neither. A member of another type throws InvalidCastException.
template <class T>
T GetPropValue(const Component& target, const std::string& name) {
  const Member* m = Members::Find(target, Member::Kind::Field, name);
  if (!m) m = Members::Find(target, Member::Kind::Property, name);
  if (!m) return T{};
  const MemberValue v = m->get(target);
  if (const T* t = std::get_if<T>(&v)) return *t;
  throw InvalidCastException("GetPropValue: '" + name + "' is not of the requested type");
}

// Writes that field, else that property; nothing when neither exists (or the property is read
// only). A value of another type throws InvalidCastException.
template <class T>
void SetPropValue(Component& target, const std::string& name, const T& value) {
  const Member* m = Members::Find(target, Member::Kind::Field, name);
  if (!m) m = Members::Find(target, Member::Kind::Property, name);
  if (!m || !m->set) return;
  const MemberValue current = m->get(target);
  if (!std::holds_alternative<T>(current))
    throw InvalidCastException("SetPropValue: '" + name + "' is not of the given type");
  m->set(target, MemberValue(value));
}

}  // namespace engine
