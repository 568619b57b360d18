#pragma once
// The system's general JSON indirection: object to text and back through one registered
// serializer. Objects map to JSON through their to_json/from_json (see json_record.h).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "foundation/data/json_record.h"
#include "foundation/util/type_name.h"

class ISimpleJsonSerializer {
 public:
  virtual ~ISimpleJsonSerializer() = default;
  virtual std::string Serialize(const OrderedJson& value) = 0;
  // Throws on text that is not JSON.
  virtual OrderedJson Deserialize(const std::string& text) = 0;
};

// Compact text through nlohmann-json.
class DefaultSimpleJsonSerializer : public ISimpleJsonSerializer {
 public:
  // Load phase before the first scene: registers a default serializer when none is there.
  static void Initialize();
  std::string Serialize(const OrderedJson& value) override { return value.dump(); }
  OrderedJson Deserialize(const std::string& text) override { return OrderedJson::parse(text); }
};

class SimpleJsonConverter {
 public:
  // The registered serializer; FindSerializer's when none is registered yet.
  static std::shared_ptr<ISimpleJsonSerializer> Serializer();
  static void SetSerializer(std::shared_ptr<ISimpleJsonSerializer> serializer);
  // The serializer classes of this system: DefaultSimpleJsonSerializer is the only one.
  static std::shared_ptr<ISimpleJsonSerializer> FindSerializer();

  template <class T>
  static std::string Serialize(const T& value) {
    return Serializer()->Serialize(OrderedJson(value));
  }
  // None, with an error line, when the text is no JSON or does not fit T.
  template <class T>
  static std::optional<T> Deserialize(const std::string& text) {
    try {
      return Serializer()->Deserialize(text).template get<T>();
    } catch (const std::exception& e) {
      engine::Log::Error("SimpleJsonConverter could not read a " + foundation::TypeName<T>() + ": " + e.what());
      return std::nullopt;
    }
  }
};
