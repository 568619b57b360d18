/*
 * Keeps one JSON serializer per world and creates the default one on first use.
 */
#include "foundation/data/simple_json_converter.h"

#include "engine/core/world.h"

namespace {

struct Registration {
  std::shared_ptr<ISimpleJsonSerializer> serializer;
};

std::shared_ptr<ISimpleJsonSerializer>& Registered() {
  return engine::World::Current().Service<Registration>().serializer;
}

}  // namespace

void DefaultSimpleJsonSerializer::Initialize() {
  if (!SimpleJsonConverter::Serializer()) SimpleJsonConverter::SetSerializer(std::make_shared<DefaultSimpleJsonSerializer>());
}

std::shared_ptr<ISimpleJsonSerializer> SimpleJsonConverter::Serializer() {
  // A reference to the world's slot, so the assignment below also registers the serializer for
  // later calls.
  auto& s = Registered();
  if (!s) s = FindSerializer();
  return s;
}

void SimpleJsonConverter::SetSerializer(std::shared_ptr<ISimpleJsonSerializer> serializer) {
  // Passing null empties the slot, and the next Serializer call fills it with the default again.
  Registered() = std::move(serializer);
}

std::shared_ptr<ISimpleJsonSerializer> SimpleJsonConverter::FindSerializer() {
  return std::make_shared<DefaultSimpleJsonSerializer>();
}
