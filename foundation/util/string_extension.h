#pragma once
// Text hashing, index queries ("1,3-5,8-"), a static prefix/postfix pair, the names of a
// class's static fields, a readable time span and the build flags of the utility module.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/util/format.h"

namespace ZarnModule::Utility {

class StringExtension {
 public:
  // djb2 over the UTF-16 code units: h = h * 33 + c from 5381, wrapping.
  static uint64_t Hash(std::string_view text);

  // The numbers of a query, computed each time it is enumerated (and logging its bad pieces
  // then): integers as they are, ranges a-b inclusive with an empty end taking min or max.
  class IndexQuery {
   public:
    IndexQuery(std::string query, int min, int max) : query_(std::move(query)), min_(min), max_(max) {}
    std::vector<int32_t> ToVector() const;

   private:
    std::string query_;
    int min_, max_;
  };
  static IndexQuery QueryToIndices(std::string query, int min, int max) { return {std::move(query), min, max}; }
};

class StringWrapper {
 public:
  static const std::optional<std::string>& Prefix();
  static void SetPrefix(std::optional<std::string> value);
  static const std::optional<std::string>& Postfix();
  static void SetPostfix(std::optional<std::string> value);
  static void Reset();
};

// One public static field of a class: its name and address. Only a static member converts to
// `const void*`, so a listed instance field does not compile.
struct StaticField {
  std::string_view name;
  const void* address;
};

// A class's public static fields in declaration order, for a settings inspector to offer. C++
// has no reflection: a class that offers them specialises this with a `list`:
//   template <> struct StaticFields<Define> {
//     static constexpr StaticField list[] = {{"IS_DEPLOY", &Define::IS_DEPLOY}, ...};
//   };
template <class T>
struct StaticFields {};

// The inspector attribute: the field names of the given class, none for a class that lists none.
class StaticFieldNamesInClass {
 public:
  std::vector<std::string> fieldNames;

  template <class T>
  explicit StaticFieldNamesInClass(std::type_identity<T>) {
    if constexpr (requires { StaticFields<T>::list; })
      for (const StaticField& f : StaticFields<T>::list) fieldNames.emplace_back(f.name);
  }
};

class TimeSpanExtension {
 public:
  // Above one day "N days", else "hh:mm:ss" with the total hours.
  static std::string ToPrettyString(foundation::TimeSpan span);
};

// Build flags of this build.
struct Define {
  static constexpr bool IS_DEPLOY = true;
  static constexpr bool IS_DEVELOP = false;
  static constexpr bool IS_STANDALONE = false;
  static constexpr bool IS_STANDALONE_DEVICE = false;
  static constexpr bool IS_EDITOR = false;
  static constexpr bool IS_ANDROID = true;
  static constexpr bool IS_ANDROID_DEVICE = true;
  static constexpr bool IS_IOS = false;
  static constexpr bool IS_IOS_DEVICE = false;
};

template <>
struct StaticFields<Define> {
  static constexpr StaticField list[] = {
      {"IS_DEPLOY", &Define::IS_DEPLOY},
      {"IS_DEVELOP", &Define::IS_DEVELOP},
      {"IS_STANDALONE", &Define::IS_STANDALONE},
      {"IS_STANDALONE_DEVICE", &Define::IS_STANDALONE_DEVICE},
      {"IS_EDITOR", &Define::IS_EDITOR},
      {"IS_ANDROID", &Define::IS_ANDROID},
      {"IS_ANDROID_DEVICE", &Define::IS_ANDROID_DEVICE},
      {"IS_IOS", &Define::IS_IOS},
      {"IS_IOS_DEVICE", &Define::IS_IOS_DEVICE},
  };
};

}  // namespace ZarnModule::Utility
