#pragma once
// JSON mapping of saved records and settings: ordered objects (members in declaration order),
// compact text, enumerations as member names. ZARN_JSON_RECORD declares the mapping of a record
// type: every listed field is written; reading keeps the initial value of a missing member and
// throws (engine::JsonMemberError, naming the member) on a member that does not fit its field:
// a bool only from true/false, an integer only from an integral number in the field's range.
// Use it next to the type (same namespace); enumerations use NLOHMANN_JSON_SERIALIZE_ENUM.
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

using OrderedJson = nlohmann::ordered_json;

#define ZARN_JSON_RECORD_TEMPLATE                                                              \
  template <class BasicJsonType,                                                               \
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, \
                                          int> = 0>

#define ZARN_JSON_RECORD(Type, ...)                                                                  \
  ZARN_JSON_RECORD_TEMPLATE                                                                          \
  inline void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                 \
    nlohmann_json_j = BasicJsonType::object();                                                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                         \
  }                                                                                                  \
  ZARN_JSON_RECORD_TEMPLATE                                                                          \
  inline void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {               \
    const Type nlohmann_json_default_obj{};                                                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZARN_JSON_FROM, __VA_ARGS__))                           \
  }

#define ZARN_JSON_FROM(v1) \
  nlohmann_json_t.v1 = engine::JsonMember(nlohmann_json_j, #v1, nlohmann_json_default_obj.v1);
