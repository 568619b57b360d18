#pragma once
// Readable C++ type names for log lines: the full name ("Data::Level") and the simple one ("Level").
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace foundation {

inline std::string Demangle(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return out;
}

template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, std::string>) return "std::string";
  else return Demangle(typeid(T).name());
}

// The name without namespaces or enclosing classes (template arguments kept).
template <class T>
std::string SimpleTypeName() {
  std::string full = TypeName<T>();
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace foundation
