#pragma once
// Full class names for logs, written with dots ("Ombrix.Module") as the framework's logs name them.
#include <string>
#include <typeinfo>

namespace foundation {

std::string FullTypeName(const std::type_info& type);

template <class T>
std::string FullTypeName(const T& object) {
  return FullTypeName(typeid(object));
}

}  // namespace foundation
