#include "foundation/data/simple_json_converter.h"

namespace {

std::shared_ptr<ISimpleJsonSerializer>& Registered() {
  static std::shared_ptr<ISimpleJsonSerializer> serializer;
  return serializer;
}

}  // namespace

void DefaultSimpleJsonSerializer::Initialize() {
  if (!SimpleJsonConverter::Serializer()) SimpleJsonConverter::SetSerializer(std::make_shared<DefaultSimpleJsonSerializer>());
}

std::shared_ptr<ISimpleJsonSerializer> SimpleJsonConverter::Serializer() {
  auto& s = Registered();
  if (!s) s = FindSerializer();
  return s;
}

void SimpleJsonConverter::SetSerializer(std::shared_ptr<ISimpleJsonSerializer> serializer) {
  Registered() = std::move(serializer);
}

std::shared_ptr<ISimpleJsonSerializer> SimpleJsonConverter::FindSerializer() {
  return std::make_shared<DefaultSimpleJsonSerializer>();
}

void SimpleJsonConverter::ResetForTest() { Registered().reset(); }
